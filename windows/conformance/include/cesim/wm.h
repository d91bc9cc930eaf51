// cesim's window-manager face for tests, on Windows: an application window
// is a window with a thread of its own that runs its message loop. On
// Windows that thread is in the test's own process, not in a process of its
// own as on cesim; what depends on the difference (process ids, WM_COPYDATA
// copied between processes) is marked "harness:" at the check
// (support/known_difference.h).
#pragma once

#include "cesim/ce.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cesim::wm {

struct AppWindow {
  std::u16string cls, title;
  DWORD pid = 0;
  std::u16string image;
  DWORD style = 0, exStyle = 0;  // the window is shown whatever the style says
  bool closesOnWmClose = true;   // false: WM_CLOSE is ignored
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool* handled)> handler;
};

// A message the window received from others: WM_CLOSE, WM_COPYDATA, the
// keyboard's, WM_USER and later and registered ones. Windows' own
// housekeeping messages (activation, painting, sizing) are left out.
struct ReceivedMessage {
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  ULONG_PTR dwData = 0;
  std::vector<BYTE> data;
};

HWND Create(const AppWindow& app);
void Bring(HWND hwnd);
void NoForeground();
std::vector<ReceivedMessage> Received(HWND hwnd);
HWND CreateShellDesktop();

}  // namespace cesim::wm
