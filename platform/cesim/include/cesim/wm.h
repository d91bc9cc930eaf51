// cesim's window-manager face for tests and tools: windows that behave like
// the applications of a real device, and the world's foreground changes.
// The module never includes this.
//
// An application window gets a thread of its own in its process that runs
// a message loop. Its calls are the world's, not the module's: none of them
// go into the trace. Ending its process or shutting the device down ends it.
#pragma once

#include "cesim/ce.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cesim::wm {

struct AppWindow {
  std::u16string cls, title;
  DWORD pid = 0;          // 0: a new process
  std::u16string image;   // image path of the new process (default \Windows\app.exe)
  DWORD style = 0, exStyle = 0;  // the window is shown whatever the style says
  bool closesOnWmClose = true;   // false: WM_CLOSE is ignored, the window stays (in front)
  // Sees each message first, on the window's thread; setting *handled makes
  // its result the answer. WM_DESTROY always ends the loop afterwards.
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool* handled)> handler;
};

// A message the window procedure saw (WM_CREATE and WM_DESTROY are left out).
struct ReceivedMessage {
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  ULONG_PTR dwData = 0;       // WM_COPYDATA: the record's dwData
  std::vector<BYTE> data;     // WM_COPYDATA: the bytes as they were during the call
};

// Starts the application and returns once its window exists; null when its
// handler answered WM_CREATE with -1.
HWND Create(const AppWindow& app);
// Makes a window the foreground one (restoring it if minimised), or none.
void Bring(HWND hwnd);
void NoForeground();
// What the window has received so far, also after it was destroyed.
std::vector<ReceivedMessage> Received(HWND hwnd);
// The shell's desktop: a "DesktopExplorerWindow" window titled "Desktop" of a
// new \Windows\shell32.exe process; it becomes foreground when none is.
HWND CreateShellDesktop();

}  // namespace cesim::wm
