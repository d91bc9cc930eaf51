#include "settings/screens/dialogs.h"

namespace {

LPCDLGTEMPLATEW Template(HINSTANCE instance, int id) {
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_DIALOG);
  HGLOBAL loaded = found != NULL ? LoadResource(instance, found) : NULL;
  return loaded != NULL ? (LPCDLGTEMPLATEW)LockResource(loaded) : NULL;
}

}  // namespace

HWND OpenDialog(HINSTANCE instance, int id, HWND parent, DLGPROC procedure, LPARAM parameter) {
  LPCDLGTEMPLATEW dialog = Template(instance, id);
  return dialog != NULL ? CreateDialogIndirectParamW(instance, dialog, parent, procedure, parameter) : NULL;
}

INT_PTR RunDialog(HINSTANCE instance, int id, HWND parent, DLGPROC procedure, LPARAM parameter) {
  LPCDLGTEMPLATEW dialog = Template(instance, id);
  return dialog != NULL ? DialogBoxIndirectParamW(instance, dialog, parent, procedure, parameter) : -1;
}
