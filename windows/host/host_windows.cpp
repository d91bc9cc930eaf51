/*
 * Keeps a set of test windows on a thread of their own and reports the keys, characters and close
 * requests they get through Observe. Callers on other threads have windows opened or raised by
 * sending private messages to the main window, whose procedure does the work on the window thread.
 * StartWindows must have succeeded first, because the main window is the target of those messages.
 */
#include "host_windows.h"

#include "observations.h"
#include "text.h"

#include <set>

namespace {

const UINT OpenMessage = WM_APP + 1;
const UINT FrontMessage = WM_APP + 2;

// Travels as a pointer in lParam. The sender's local object stays valid because SendMessageW
// returns after the request has been handled.
struct OpenRequest {
  std::wstring Class;
  std::wstring Title;
  bool Stubborn;
  bool Maximizable;
};

HWND MainWindow;
HANDLE Ready;
UINT KeyEventMessage;  // "_KEY_EVENT_MESSAGE_", when the host's window is the learning window
std::set<HWND> StubbornWindows;  // touched on the window thread only

std::string TitleOf(HWND window) {
  WCHAR title[128] = {0};
  GetWindowTextW(window, title, 128);
  return Narrow(title);
}

void Note(HWND window, const char* message, WPARAM code) {
  std::string line = TitleOf(window) + " " + message;
  // (WPARAM)-1 marks a message without a code: "Main WM_KEYDOWN 38", but plain "Main WM_CLOSE".
  if (code != (WPARAM)-1) line += " " + std::to_string(code);
  Observe(WindowChannel, line);
}

void Front(HWND window) {
  SetForegroundWindow(window);
  SetActiveWindow(window);
  SetFocus(window);
}

// Must run on the window thread: a window's messages go to the thread that made it, and that
// thread alone may destroy it.
HWND Open(const OpenRequest& request) {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  if (request.Maximizable) style |= WS_MAXIMIZEBOX;
  HWND window = CreateWindowExW(0, request.Class.c_str(), request.Title.c_str(), style, 0, 0, 240, 320,
                                NULL, NULL, GetModuleHandleW(NULL), NULL);
  if (!window) return NULL;
  if (request.Stubborn) StubbornWindows.insert(window);
  Front(window);
  return window;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The number is 0 until it is registered, and WM_NULL must not be taken for a key event.
  if (message == KeyEventMessage && message != 0) {
    Observe(WindowChannel, TitleOf(window) + " _KEY_EVENT_MESSAGE_ " + std::to_string((long)wParam) + " " +
                               std::to_string((long)lParam));
    return 0;
  }
  switch (message) {
    case WM_KEYDOWN: Note(window, "WM_KEYDOWN", wParam); return 0;
    case WM_KEYUP: Note(window, "WM_KEYUP", wParam); return 0;
    case WM_SYSKEYDOWN: Note(window, "WM_SYSKEYDOWN", wParam); return 0;
    case WM_SYSKEYUP: Note(window, "WM_SYSKEYUP", wParam); return 0;
    case WM_CHAR: Note(window, "WM_CHAR", wParam); return 0;
    case WM_SYSCHAR: Note(window, "WM_SYSCHAR", wParam); return 0;
    case WM_CLOSE:
      Note(window, "WM_CLOSE", (WPARAM)-1);
      // A stubborn window records the request and stays open. Closing a window posts no quit, so
      // the thread goes on serving the others.
      if (!StubbornWindows.count(window)) DestroyWindow(window);
      return 0;
    case OpenMessage: return (LRESULT)Open(*(const OpenRequest*)lParam);
    case FrontMessage:
      Front((HWND)lParam);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterClassNamed(const std::wstring& name) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(NULL);
  windowClass.lpszClassName = name.c_str();
  // A class that is already there counts as success, so several windows can share one class name.
  return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

DWORD WINAPI WindowThread(LPVOID) {
  KeyEventMessage = RegisterWindowMessageW(L"_KEY_EVENT_MESSAGE_");
  if (RegisterClassNamed(HOST_WINDOW_CLASS)) MainWindow = Open({HOST_WINDOW_CLASS, L"Main", false, false});
  // Signalled even when the main window could not be made; otherwise StartWindows would wait
  // forever. MainWindow is set before this, so the waiting thread reads its final value.
  SetEvent(Ready);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    // Produces the WM_CHAR and WM_SYSCHAR messages from key presses; without it keys typed into
    // the queue would be recorded as key codes alone.
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace

bool StartWindows() {
  // Has to exist before the thread starts, as the thread signals it.
  Ready = CreateEventW(NULL, TRUE, FALSE, NULL);
  HANDLE thread = CreateThread(NULL, 0, WindowThread, NULL, 0, NULL);
  if (!thread) return false;
  CloseHandle(thread);
  WaitForSingleObject(Ready, INFINITE);
  return MainWindow != NULL;
}

// The class is registered on the window thread's behalf; windows are made
// by that thread, which owns them.
bool OpenWindow(const std::wstring& windowClass, const std::wstring& title, bool stubborn, bool maximizable) {
  if (!RegisterClassNamed(windowClass)) return false;
  OpenRequest request = {windowClass, title, stubborn, maximizable};
  return SendMessageW(MainWindow, OpenMessage, 0, (LPARAM)&request) != 0;
}

// Searches top-level windows by title, whichever process owns them. True means a window was found
// and the request sent, not that it reached the front.
bool BringToFront(const std::wstring& title) {
  HWND window = FindWindowW(NULL, title.c_str());
  if (!window) return false;
  SendMessageW(MainWindow, FrontMessage, 0, (LPARAM)window);
  return true;
}

HWND MainWindowHandle() { return MainWindow; }

// Empty when no window is in front or it has no title; longer titles are cut to 127 characters.
std::wstring ForegroundTitle() {
  HWND window = GetForegroundWindow();
  WCHAR title[128] = {0};
  if (window) GetWindowTextW(window, title, 128);
  return title;
}
