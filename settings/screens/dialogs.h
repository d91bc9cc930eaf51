// A dialog made from its template among the program's resources: a page or
// the main window (modeless), or a picker (modal). The template is found and
// loaded, then given to the Indirect calls, as Windows CE's own
// CreateDialogParam and DialogBoxParam do.
#pragma once

#include "settings/platform_calls.h"

HWND OpenDialog(HINSTANCE instance, int id, HWND parent, DLGPROC procedure, LPARAM parameter);
// The result EndDialog gave it; -1 when it could not be made.
INT_PTR RunDialog(HINSTANCE instance, int id, HWND parent, DLGPROC procedure, LPARAM parameter);
