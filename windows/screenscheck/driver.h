// tapmux-settings.exe's windows driven from another process, as a user's
// taps would drive them: commands, list and choice selections, check boxes
// and typed text sent as the controls' own notifications, and the windows
// found by what they hold. Every wait is bounded.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace drive {

// The app's process, started in `folder` with no command line (its screens).
bool Start(const std::wstring& exe, const std::wstring& folder);
// The app's main window, once it is up (it holds the page list); null after `ms`.
HWND WaitForMain(DWORD ms);
// Its process ends within `ms`; false when it is still running.
bool WaitForExit(DWORD ms);
HANDLE Process();
// The process forgotten: WaitForMain then finds the next main window of any process.
void Forget();

// The page showing in the main window: its visible child dialog.
HWND ShownPage(HWND main);
// A dialog of the app's other than `main` (a message box, a picker) with
// this title, or null after `ms`.
HWND WaitForDialog(HWND main, const std::wstring& title, DWORD ms);
// A message box's text.
std::wstring BoxText(HWND box);

std::wstring Text(HWND window);
std::wstring ItemText(HWND dialog, int id);
bool Visible(HWND dialog, int id);

// WM_COMMAND of a button, sent (it returns once handled) or posted (for a
// command that opens a modal window).
void Press(HWND dialog, int id);
void PressLater(HWND dialog, int id);
void Checked(HWND dialog, int id, bool on);
void Type(HWND dialog, int id, const std::wstring& text);
// The item whose text holds `part` selected, with the list's notification;
// false when no item holds it.
bool SelectItem(HWND dialog, int id, const std::wstring& part);
// The item of a choice list whose number is `data`.
bool Choose(HWND dialog, int id, LONG data);
std::vector<std::wstring> Items(HWND dialog, int id);
int Selected(HWND dialog, int id);

// Waits until `done` holds, up to `ms`.
template <class F>
bool Until(F done, DWORD ms) {
  for (DWORD waited = 0;; waited += 20) {
    if (done()) return true;
    if (waited >= ms) return false;
    Sleep(20);
  }
}

}  // namespace drive
