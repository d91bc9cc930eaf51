// The shell of Windows Mobile: full-screen dialogs (SHInitDialog), the soft
// keys from a menu (SHCreateMenuBar), and the input panel, whose going up
// and down the shell answers by resizing the window
// (SHHandleWMActivate, SHHandleWMSettingChange). Declared by the SDK's
// aygshell.h for Visual C++, by settings/screens/shell_calls.h for the
// device's binary built here.
#include "settings/screens/shell.h"

#if defined(_WIN32_WCE)

#if defined(_MSC_VER)
#include <aygshell.h>
#else
#include "settings/screens/shell_calls.h"
#endif
#include "settings/screens/ids.h"

namespace {

// The input panel's state as the shell keeps it for the main window; the
// UI thread's.
SHACTIVATEINFO Activation;

}  // namespace

bool ShellInitMain(HWND main, HINSTANCE instance) {
  SHINITDLGINFO dialog;
  memset(&dialog, 0, sizeof dialog);
  dialog.dwMask = SHIDIM_FLAGS;
  dialog.hDlg = main;
  dialog.dwFlags = SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
  SHInitDialog(&dialog);
  SHMENUBARINFO bar;
  memset(&bar, 0, sizeof bar);
  bar.cbSize = sizeof bar;
  bar.hwndParent = main;
  bar.dwFlags = SHCMBF_HMENU;
  bar.nToolBarId = IDR_SOFTKEYS;
  bar.hInstRes = instance;
  memset(&Activation, 0, sizeof Activation);
  Activation.cbSize = sizeof Activation;
  return SHCreateMenuBar(&bar) != FALSE;
}

void ShellInitPicker(HWND dialog, HWND) {
  SHINITDLGINFO info;
  memset(&info, 0, sizeof info);
  info.dwMask = SHIDIM_FLAGS;
  info.hDlg = dialog;
  info.dwFlags = SHIDIF_SIZEDLGFULLSCREEN;
  SHInitDialog(&info);
}

void ShellPageArea(HWND main, RECT* area) { GetClientRect(main, area); }

void ShellMessage(HWND main, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE) SHHandleWMActivate(main, wParam, lParam, &Activation, 0);
  if (message == WM_SETTINGCHANGE) SHHandleWMSettingChange(main, wParam, lParam, &Activation);
}

const WCHAR* ShellStorageFolder() { return TEXT("\\Storage Card"); }

#endif
