// The shell's desktop counterpart: a row of buttons at the bottom of the
// main window in place of the soft keys. Built wherever _WIN32_WCE is not
// (the Windows build that the tests drive under Wine).
#include "settings/screens/shell.h"

#if !defined(_WIN32_WCE)

#include "settings/screens/ids.h"

namespace {

struct BarButton {
  int Id;
  const WCHAR* Text;
};
const BarButton Bar[] = {{IDC_BACK, TEXT("Back")},
                         {IDC_APPLY, TEXT("Apply")},
                         {IDC_REVERT, TEXT("Revert")},
                         {IDC_IMPORT, TEXT("Import")},
                         {IDC_EXPORT, TEXT("Export")}};
const int BarCount = sizeof Bar / sizeof Bar[0];

// The bar's height and its gaps, in dialog units.
int BarHeight(HWND main) {
  RECT units = {0, 0, 2, 14};
  MapDialogRect(main, &units);
  return units.bottom;
}

void LayoutBar(HWND main) {
  RECT client;
  GetClientRect(main, &client);
  int height = BarHeight(main), width = client.right - client.left;
  for (int i = 0; i < BarCount; i++) {
    int left = width * i / BarCount, right = width * (i + 1) / BarCount;
    MoveWindow(GetDlgItem(main, Bar[i].Id), left + 1, client.bottom - height + 1, right - left - 2, height - 2, TRUE);
  }
}

}  // namespace

bool ShellInitMain(HWND main, HINSTANCE instance) {
  HFONT font = (HFONT)SendMessageW(main, WM_GETFONT, 0, 0);
  for (int i = 0; i < BarCount; i++) {
    HWND button = CreateWindowExW(0, TEXT("BUTTON"), Bar[i].Text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                  0, 0, 10, 10, main, (HMENU)(UINT_PTR)Bar[i].Id, instance, NULL);
    if (button == NULL) return false;
    SendMessageW(button, WM_SETFONT, (WPARAM)font, 0);
  }
  LayoutBar(main);
  return true;
}

void ShellInitPicker(HWND dialog, HWND main) {
  RECT frame;
  GetWindowRect(main, &frame);
  MoveWindow(dialog, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
}

void ShellPageArea(HWND main, RECT* area) {
  GetClientRect(main, area);
  area->bottom -= BarHeight(main);
}

void ShellMessage(HWND main, UINT message, WPARAM, LPARAM) {
  if (message == WM_SIZE) LayoutBar(main);
}

const WCHAR* ShellStorageFolder() { return TEXT("\\Storage Card"); }

#endif
