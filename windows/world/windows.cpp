// The windows of an application of the world, on the thread that runs their
// message loop: ordinary windows that close on WM_CLOSE or ignore it, and
// the Bluetooth stack's tray window, which answers its registered messages.
#include "windows/world/world.h"

#include "windows/host/text.h"

#include <cstdlib>
#include <set>

namespace {

// The window thread's own. The reader thread reads First only after the
// window command that set it has answered (SendMessageW orders the two).
std::set<HWND> IgnoringClose;
HWND First;
HWND Tray;
LONG_PTR TrayStatus;
UINT GetStackStatus, SetStackConfig;

// Keys arrive here as at any window; a menu mode on Alt would hold the
// thread, and Alt+F4 would close the window, which on cesim no injected key
// does: the system commands of the keyboard are ignored.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == Tray && message == GetStackStatus && message) return TrayStatus;
  if (window == Tray && message == SetStackConfig && message) {
    TrayStatus = wParam ? 1 : 0;
    return 0;
  }
  if (window != Tray) world::Observe(window, message, wParam, lParam);
  if (message == WM_CLOSE && IgnoringClose.count(window)) return 0;
  if (message == WM_SYSCOMMAND && ((wParam & 0xFFF0) == SC_KEYMENU || (wParam & 0xFFF0) == SC_CLOSE)) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterClassNamed(const std::wstring& name) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(NULL);
  windowClass.lpszClassName = name.c_str();
  return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void Front(HWND window) {
  SetForegroundWindow(window);
  SetActiveWindow(window);
  SetFocus(window);
}

HWND Make(const std::wstring& cls, const std::wstring& title, DWORD style, DWORD exStyle) {
  if (!RegisterClassNamed(cls)) return NULL;
  HWND window = CreateWindowExW(exStyle, cls.c_str(), title.c_str(), style, 0, 0, 240, 320, NULL, NULL,
                                GetModuleHandleW(NULL), NULL);
  if (window && !First) First = window;
  return window;
}

std::string OpenWindow(const std::vector<std::string>& c) {
  if (c.size() != 6) return "0";
  DWORD style = (DWORD)std::strtoul(c[3].c_str(), NULL, 0), exStyle = (DWORD)std::strtoul(c[4].c_str(), NULL, 0);
  HWND window = Make(Widen(c[1]), Widen(c[2]), style | WS_VISIBLE, exStyle);
  if (!window) return "0";
  if (c[5] == "0") IgnoringClose.insert(window);
  Front(window);
  return std::to_string((unsigned long long)(UINT_PTR)window);
}

// Made hidden, as the stack's tray window is never shown.
std::string OpenTray(const std::vector<std::string>& c) {
  if (c.size() != 2) return "no status";
  GetStackStatus = RegisterWindowMessageW(L"WIDCOMM_WM_GETSTACKSTATUS");
  SetStackConfig = RegisterWindowMessageW(L"WIDCOMM_WM_SETSTACKCONFIG");
  TrayStatus = std::strtol(c[1].c_str(), NULL, 0);
  if (!Tray) Tray = Make(L"WCE_BTTRAY", L"", 0, 0);
  return Tray ? "ok" : "no tray window";
}

}  // namespace

namespace world {

std::string OnWindowThread(const std::vector<std::string>& c) {
  if (c[0] == "window") return OpenWindow(c);
  if (c[0] == "front" && c.size() == 2) {
    Front((HWND)(UINT_PTR)std::strtoull(c[1].c_str(), NULL, 10));
    return "ok";
  }
  if (c[0] == "none") {
    SetForegroundWindow(GetDesktopWindow());
    return "ok";
  }
  if (c[0] == "tray") return OpenTray(c);
  return "unknown command " + c[0];
}

HWND FirstWindow() { return First; }

}  // namespace world
