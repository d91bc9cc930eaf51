#include "settings/screens/controls.h"
#include "settings/screens/dialogs.h"
#include "settings/screens/ids.h"
#include "settings/screens/pickers.h"
#include "settings/screens/shell.h"

namespace {

const LONG UpEntry = -1;
const LONG FolderEntry = 1;
const LONG FileEntry = 2;

// The picker's state, for its dialog procedure: one picker at a time, on the
// UI thread, which owns it.
struct FilePicker {
  WCHAR Folder[MAX_PATH];  // without a backslash at its end; "" is the root
  const WCHAR* Extension;
  bool Save;
  WCHAR* Path;
  Layout Placed;
};
FilePicker* Picking = NULL;

bool EndsWith(const WCHAR* name, const WCHAR* extension) {
  DWORD length = (DWORD)wcslen(name), tail = (DWORD)wcslen(extension);
  return length > tail && _wcsicmp(name + length - tail, extension) == 0;
}

// `folder` + "\" + `name` into `path`; false when it does not fit.
bool Join(const WCHAR* folder, const WCHAR* name, WCHAR* path) {
  DWORD a = (DWORD)wcslen(folder), b = (DWORD)wcslen(name);
  if (a + 1 + b >= MAX_PATH) return false;
  memcpy(path, folder, a * sizeof(WCHAR));
  path[a] = '\\';
  memcpy(path + a + 1, name, (b + 1) * sizeof(WCHAR));
  return true;
}

void List(HWND dialog, FilePicker& picker) {
  ClearItems(dialog, IDC_FILE_LIST);
  SetItemText(dialog, IDC_FOLDER, picker.Folder[0] != 0 ? picker.Folder : TEXT("\\"));
  if (picker.Folder[0] != 0) AddItem(dialog, IDC_FILE_LIST, TEXT("[..]"), UpEntry);
  WCHAR pattern[MAX_PATH];
  if (!Join(picker.Folder, TEXT("*"), pattern)) return;
  // Folders first, then the files: two passes over the folder.
  for (int pass = 0; pass < 2; pass++) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      if (found.cFileName[0] == '.' || folder != (pass == 0)) continue;
      if (!folder && picker.Extension[0] != 0 && !EndsWith(found.cFileName, picker.Extension)) continue;
      Words line;
      Begin(line);
      if (folder) AddAscii(line, "[");
      Add(line, found.cFileName);
      if (folder) AddAscii(line, "]");
      AddItem(dialog, IDC_FILE_LIST, line.Text, folder ? FolderEntry : FileEntry);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
}

// The entry's name without the brackets of a folder.
void EntryName(HWND dialog, int index, WCHAR (&name)[MAX_PATH]) {
  ItemAt(dialog, IDC_FILE_LIST, index, name, MAX_PATH);
  if (name[0] != '[') return;
  DWORD length = (DWORD)wcslen(name);
  memmove(name, name + 1, (length - 2) * sizeof(WCHAR));
  name[length - 2] = 0;
}

void Open(HWND dialog, FilePicker& picker) {
  int index = SelectedIndex(dialog, IDC_FILE_LIST);
  if (index < 0) return;
  LONG kind = SelectedData(dialog, IDC_FILE_LIST, FileEntry);
  if (kind == UpEntry) {
    WCHAR* last = picker.Folder;
    for (WCHAR* c = picker.Folder; *c != 0; c++)
      if (*c == '\\') last = c;
    *last = 0;
  } else if (kind == FolderEntry) {
    WCHAR name[MAX_PATH], folder[MAX_PATH];
    EntryName(dialog, index, name);
    if (!Join(picker.Folder, name, folder)) return;
    memcpy(picker.Folder, folder, sizeof folder);
  } else {
    return;
  }
  List(dialog, picker);
}

void Chosen(HWND dialog) {
  int index = SelectedIndex(dialog, IDC_FILE_LIST);
  if (index < 0 || SelectedData(dialog, IDC_FILE_LIST, 0) != FileEntry) return;
  WCHAR name[MAX_PATH];
  EntryName(dialog, index, name);
  SetItemText(dialog, IDC_FILE_NAME, name);
}

// The name typed or chosen: a full path as it is, else in the folder shown.
bool Finish(HWND dialog, FilePicker& picker) {
  WCHAR name[MAX_PATH];
  if (ItemText(dialog, IDC_FILE_NAME, name, MAX_PATH) == 0) return false;
  if (name[0] == '\\' || (name[0] != 0 && name[1] == ':')) {
    memcpy(picker.Path, name, sizeof name);
    return true;
  }
  return Join(picker.Folder, name, picker.Path);
}

INT_PTR CALLBACK PickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Picking == NULL) return FALSE;
  FilePicker& picker = *Picking;
  switch (message) {
    case WM_INITDIALOG:
      RecordLayout(dialog, picker.Placed, true);
      SendMessageW(GetDlgItem(dialog, IDC_FILE_NAME), EM_LIMITTEXT, MAX_PATH - 1, 0);
      SetItemText(dialog, IDC_FILE_NAME, picker.Path);
      if (!picker.Save) SetWindowTextW(dialog, TEXT("Open a file"));
      if (picker.Save) SetWindowTextW(dialog, TEXT("Save as"));
      List(dialog, picker);
      ShellInitPicker(dialog, GetParent(dialog));
      return TRUE;
    case WM_SIZE: ApplyLayout(picker.Placed, LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDC_FILE_LIST && code == LBN_SELCHANGE) Chosen(dialog);
      if (id == IDC_FILE_LIST && code == LBN_DBLCLK) Open(dialog, picker);
      if (id == IDOK && Finish(dialog, picker)) EndDialog(dialog, IDOK);
      if (id == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

bool PickFile(App& app, const WCHAR* extension, bool save, const WCHAR* name, WCHAR (&path)[MAX_PATH]) {
  FilePicker* picker = (FilePicker*)LocalAlloc(LPTR, sizeof(FilePicker));
  if (picker == NULL) return false;
  const WCHAR* storage = ShellStorageFolder();
  DWORD length = (DWORD)wcslen(storage), named = (DWORD)wcslen(name);
  if (length < MAX_PATH) memcpy(picker->Folder, storage, (length + 1) * sizeof(WCHAR));
  if (named < MAX_PATH) memcpy(path, name, (named + 1) * sizeof(WCHAR));
  picker->Extension = extension;
  picker->Save = save;
  picker->Path = path;
  Picking = picker;
  INT_PTR result = RunDialog(app.Instance, IDD_PICK_FILE, app.Main, PickerProc, 0);
  Picking = NULL;
  LocalFree(picker);
  return result == IDOK;
}
