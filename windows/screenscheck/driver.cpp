/*
 * Finds the app's windows by process, class and content, and works them with window messages. App
 * holds the one process being driven: Start or WaitForMain fills it, and WaitForDialog and
 * WaitForExit depend on it. Selections and check marks are set on the control first and then
 * reported to its dialog with WM_COMMAND, because setting them by message raises no notification.
 */
#include "windows/screenscheck/driver.h"

#include "settings/screens/ids.h"

namespace drive {
namespace {

// A null hProcess means no process is held; a dwProcessId of 0 lets FindMain accept a window of
// any process.
PROCESS_INFORMATION App = {};

// What an EnumWindows callback looks for and, in window, what it found; main and title matter to
// FindDialog alone.
struct Found {
  DWORD process;
  HWND main;
  const std::wstring* title;
  HWND window;
};

bool IsDialog(HWND window) {
  wchar_t name[16];
  return GetClassNameW(window, name, 16) > 0 && std::wstring(name) == L"#32770";
}

BOOL CALLBACK FindMain(HWND window, LPARAM context) {
  Found& found = *reinterpret_cast<Found*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // The page list tells the main window from the app's other dialogs. Returning FALSE ends the
  // enumeration at the first match.
  if ((found.process == 0 || process == found.process) && IsDialog(window) &&
      GetDlgItem(window, IDC_PAGE_LIST) != nullptr && IsWindowVisible(window)) {
    found.window = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindDialog(HWND window, LPARAM context) {
  Found& found = *reinterpret_cast<Found*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // The title is compared last because Text sends a message: only visible dialogs of the app are
  // asked, so a hung window of another program can't block the search.
  if (window != found.main && process == found.process && IsDialog(window) && IsWindowVisible(window) &&
      Text(window) == *found.title) {
    found.window = window;
    return FALSE;
  }
  return TRUE;
}

void Notify(HWND dialog, int id, int code) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dialog, id));
}

bool IsCombo(HWND control) {
  wchar_t name[16];
  return GetClassNameW(control, name, 16) > 0 && std::wstring(name) == L"ComboBox";
}

}  // namespace

bool Start(const std::wstring& exe, const std::wstring& folder) {
  std::wstring line = L"\"" + exe + L"\"";
  // CreateProcessW may write into its command line, so it gets a buffer of its own, ended by a
  // zero.
  std::vector<wchar_t> text(line.begin(), line.end());
  text.push_back(0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  if (App.hProcess != nullptr) CloseHandle(App.hProcess);
  App = {};
  if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &App))
    return false;
  CloseHandle(App.hThread);
  return true;
}

HANDLE Process() { return App.hProcess; }

void Forget() {
  if (App.hProcess != nullptr) CloseHandle(App.hProcess);
  App = {};
}

HWND WaitForMain(DWORD ms) {
  Found found = {App.dwProcessId, nullptr, nullptr, nullptr};
  Until([&] {
    EnumWindows(FindMain, (LPARAM)&found);
    return found.window != nullptr;
  }, ms);
  // After Forget the window may belong to any process, so its owner is taken over here.
  // SYNCHRONIZE is what WaitForExit needs to wait on the handle.
  if (found.window != nullptr && App.hProcess == nullptr) {
    DWORD process = 0;
    GetWindowThreadProcessId(found.window, &process);
    App.dwProcessId = process;
    App.hProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, process);
  }
  return found.window;
}

bool WaitForExit(DWORD ms) { return App.hProcess != nullptr && WaitForSingleObject(App.hProcess, ms) == WAIT_OBJECT_0; }

HWND ShownPage(HWND main) {
  for (HWND child = GetWindow(main, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if (IsDialog(child) && IsWindowVisible(child)) return child;
  return nullptr;
}

HWND WaitForDialog(HWND main, const std::wstring& title, DWORD ms) {
  // The process must be known by now: unlike FindMain, FindDialog does not treat 0 as any process.
  Found found = {App.dwProcessId, main, &title, nullptr};
  Until([&] {
    EnumWindows(FindDialog, (LPARAM)&found);
    return found.window != nullptr;
  }, ms);
  return found.window;
}

std::wstring BoxText(HWND box) {
  std::wstring text;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[16];
    GetClassNameW(child, name, 16);
    if (std::wstring(name) == L"Static" && !Text(child).empty()) text += Text(child);
  }
  return text;
}

std::wstring Text(HWND window) {
  wchar_t text[1024] = {};
  // WM_GETTEXT is sent because GetWindowTextW can't read a control of another process. Text beyond
  // 1023 characters is cut.
  SendMessageW(window, WM_GETTEXT, 1024, (LPARAM)text);
  return text;
}

std::wstring ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

void Press(HWND dialog, int id) { Notify(dialog, id, BN_CLICKED); }
void PressLater(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

void Checked(HWND dialog, int id, bool on) {
  // The mark is set before the click is reported, so a handler that reads the button sees the new
  // state.
  SendMessageW(GetDlgItem(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  Notify(dialog, id, BN_CLICKED);
}

void Type(HWND dialog, int id, const std::wstring& text) {
  // No Notify here: a single-line edit control reports the change to its parent by itself on
  // WM_SETTEXT.
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, (LPARAM)text.c_str());
}

std::vector<std::wstring> Items(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // List boxes and combo boxes use different message numbers for the same request, so the class
  // decides. An error count of -1 leaves the list empty.
  bool combo = IsCombo(control);
  int count = (int)SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  std::vector<std::wstring> items;
  for (int i = 0; i < count; i++) {
    wchar_t text[1024] = {};
    SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, i, (LPARAM)text);
    items.push_back(text);
  }
  return items;
}

// The index from 0, or -1 when nothing is selected, for both kinds of list.
int Selected(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return (int)SendMessageW(control, IsCombo(control) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
}

bool SelectItem(HWND dialog, int id, const std::wstring& part) {
  std::vector<std::wstring> items = Items(dialog, id);
  HWND control = GetDlgItem(dialog, id);
  bool combo = IsCombo(control);
  for (size_t i = 0; i < items.size(); i++) {
    // The first item holding the part wins, with case respected, so the part must be distinct
    // enough within its list.
    if (items[i].find(part) == std::wstring::npos) continue;
    SendMessageW(control, combo ? CB_SETCURSEL : LB_SETCURSEL, i, 0);
    Notify(dialog, id, combo ? CBN_SELCHANGE : LBN_SELCHANGE);
    return true;
  }
  return false;
}

bool Choose(HWND dialog, int id, LONG data) {
  HWND control = GetDlgItem(dialog, id);
  int count = (int)SendMessageW(control, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; i++) {
    // Matches the number stored with the item, not its text or position. It speaks to combo boxes
    // only.
    if ((LONG)SendMessageW(control, CB_GETITEMDATA, i, 0) != data) continue;
    SendMessageW(control, CB_SETCURSEL, i, 0);
    Notify(dialog, id, CBN_SELCHANGE);
    return true;
  }
  return false;
}

}  // namespace drive
