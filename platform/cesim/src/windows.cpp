// Windows: classes, top-level windows, the desktop window, the foreground,
// and the queries the module makes about windows.
//
// Behaviour worth knowing:
// - Classes belong to the registering process; names compare ignoring case.
//   A class is forgotten when the thread that registered it ends and no
//   window of it is left, so a module loaded again never reaches the window
//   procedure of an image that was unloaded.
// - Windows are top-level only, owned by the creating thread and its process.
//   WM_CREATE is sent with lParam 0. A window destroyed by its thread ending
//   sees no more messages.
// - Z-order: live top-level windows, the most recently foreground or created
//   first. When the foreground window is destroyed, hidden or minimised, the
//   first visible, not minimised window in z-order becomes foreground, or none.
//   Creating or showing a window does not change the foreground.
// - The desktop window (class "#32769", no title, the host process) exists
//   from boot, is never found by FindWindowW nor chosen as the next
//   foreground, but SetForegroundWindow accepts it.
// - FindWindowW searches in z-order; class names and titles compare
//   ignoring case.
//
// Trace lines of the window manager (this file and messages.cpp), one for each
// call with an effect outside its caller; a failed call whose result is not
// shown ends in " = 0":
//   CreateWindowExW(0x0, "Class", "Title", 0x80000000) = <Class "Title">   (= NULL when it fails)
//   DestroyWindow(<Class "Title">)
//   SetForegroundWindow(<Class "Title">)
//   ShowWindow(<Class "Title">, 6)
//   PostMessageW(<Class "Title">, MSG, WPARAM, LPARAM)
//   SendMessageW(<Class "Title">, MSG, WPARAM, LPARAM) = RESULT
//   SendMessageW(<Class "Title">, 74, WPARAM, {dwData=0, cbData=3, lpData=55 70 01}) = RESULT
// A window prints as <Class "Title">, NULL for none, -1 for the handle -1 and
// in hex for a handle that never was a window. MSG is a registered message's
// quoted name or the number; WPARAM, LPARAM and RESULT are decimal. The
// SendMessageW line is written when the call returns, stamped with the time
// it was made. Calls made on the threads of cesim::wm's application windows
// (the simulated world) are not traced; neither are queries, the message
// loop, class and message registration, and timers.
#include "platform/cesim/src/wm_state.h"

#include "cesim/device.h"

#include <algorithm>

using namespace cesim::core;
using namespace cesim::wmstate;

namespace {

constexpr DWORD kMinimizedStyle = 0x20000000;  // WS_MINIMIZE
constexpr int kShowMinimized = 2, kShowNoActivate = 4, kShowMinNoActive = 7, kShowNA = 8,
              kForceMinimize = 11;

State g_state;

void Reset() {
  g_state = State();
  g_state.nextHandle = 0x10000;
  g_state.nextAtom = 0xC000;
  g_state.nextThreadTimer = 1;
  Window desktop;
  desktop.hwnd = (HWND)g_state.nextHandle;
  desktop.cls = u"#32769";
  desktop.style = WS_POPUP;
  desktop.visible = true;
  g_state.desktop = desktop.hwnd;
  g_state.windows[g_state.nextHandle] = desktop;
}

bool HasWindows(const Class& c) {
  for (auto& [id, w] : g_state.windows)
    if (w.alive && w.fromClass && w.pid == c.pid && SameName(w.cls, c.name)) return true;
  return false;
}

bool IsAtom(LPCWSTR name) { return name && ((uintptr_t)name >> 16) == 0; }

Class* FindClass(DWORD pid, LPCWSTR name) {
  for (auto& c : g_state.classes) {
    if (c.pid != pid) continue;
    if (IsAtom(name) ? c.atom == (ATOM)(uintptr_t)name : SameName(c.name, name)) return &c;
  }
  return nullptr;
}

std::u16string Str(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

// The window that takes over when `leaving` stops being foreground.
HWND NextForeground(HWND leaving) {
  for (HWND h : g_state.zorder) {
    Window* w = Live(h);
    if (h != leaving && w && w->visible && !w->minimized) return h;
  }
  return nullptr;
}

// Removes a window from the world: z-order, foreground, messages.
void Forget(Window& w) {
  w.alive = false;
  auto& z = g_state.zorder;
  z.erase(std::remove(z.begin(), z.end(), w.hwnd), z.end());
  if (g_state.foreground == w.hwnd) MakeForeground(NextForeground(w.hwnd));
  DropMessagesOf(w.hwnd, w.tid);
  Changed();
}

// The thread's windows vanish without their procedures, its queue goes.
void ThreadEnded(DWORD tid) {
  for (auto& [id, w] : g_state.windows)
    if (w.alive && w.tid == tid) Forget(w);
  DropQueue(tid);
  auto& classes = g_state.classes;
  classes.erase(std::remove_if(classes.begin(), classes.end(),
                               [tid](const Class& c) { return c.tid == tid && !HasWindows(c); }),
                classes.end());
  g_state.world.erase(tid);
  Changed();
}

const bool g_registered = [] {
  OnReset(Reset);
  OnThreadExit(ThreadEnded);
  return true;
}();

int CopyOut(const std::u16string& text, LPWSTR buffer, int max) {
  if (!buffer || max <= 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int n = std::min((int)text.size(), max - 1);
  std::copy(text.begin(), text.begin() + n, buffer);
  buffer[n] = 0;
  return n;
}

std::string Failed(bool ok) { return ok ? "" : " = 0"; }

bool MinimizeCommand(int cmd) {
  return cmd == kShowMinimized || cmd == SW_MINIMIZE || cmd == kShowMinNoActive ||
         cmd == kForceMinimize;
}

}  // namespace

// ======================================================== shared state
namespace cesim::wmstate {

State& S() { return g_state; }

Window* Known(HWND hwnd) {
  auto it = g_state.windows.find((uintptr_t)hwnd);
  return it == g_state.windows.end() ? nullptr : &it->second;
}

Window* Live(HWND hwnd) {
  Window* w = Known(hwnd);
  return w && w->alive ? w : nullptr;
}

// Window classes and titles fold the Latin-1 letters as well as the ASCII
// ones (the window manager's fold, not the rest of the platform's, which is
// ASCII only: text/ascii_case.h).
bool SameName(const std::u16string& a, const std::u16string& b) {
  auto fold = [](char16_t c) -> char16_t {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return (char16_t)(c - 32);
    return c;
  };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

bool Traced() { return g_state.world.count(SelfId()) == 0; }

LRESULT Call(Guard& g, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Live(hwnd);
  if (!w || !w->proc) return 0;
  Procedure proc = w->proc;
  g.unlock();
  LRESULT result = CallModule([&] { return proc(hwnd, msg, wParam, lParam); });
  g.lock();
  return result;
}

HWND Create(Guard& g, const NewWindow& desc) {
  g_state.nextHandle += 0x10;
  Window w;
  w.hwnd = (HWND)g_state.nextHandle;
  w.cls = desc.cls;
  w.title = desc.title;
  w.style = desc.style;
  w.exStyle = desc.exStyle;
  w.tid = SelfId();
  w.pid = SelfProcess();
  w.proc = desc.proc;
  w.fromClass = desc.fromClass;
  w.visible = desc.visible || (desc.style & WS_VISIBLE);
  HWND hwnd = w.hwnd;
  g_state.windows[g_state.nextHandle] = std::move(w);
  g_state.zorder.insert(g_state.zorder.begin(), hwnd);
  QueueOf(SelfId());
  Changed();
  LRESULT created = Call(g, hwnd, WM_CREATE, 0, 0);
  if (!Live(hwnd)) return nullptr;
  if (created == -1) {
    Destroy(g, hwnd);
    return nullptr;
  }
  return hwnd;
}

bool Destroy(Guard& g, HWND hwnd) {
  Window* w = Live(hwnd);
  if (!w || w->destroying) return false;
  w->destroying = true;
  Call(g, hwnd, WM_DESTROY, 0, 0);
  w = Known(hwnd);
  if (w->alive) Forget(*w);
  return true;
}

void MakeForeground(HWND hwnd) {
  g_state.foreground = hwnd;
  Window* w = Live(hwnd);
  if (w && hwnd != g_state.desktop) {
    w->minimized = false;
    auto& z = g_state.zorder;
    z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
    z.insert(z.begin(), hwnd);
  }
  Changed();
}

}  // namespace cesim::wmstate

std::string cesim::core::WindowName(HWND hwnd) {
  if (!hwnd) return "NULL";
  if (hwnd == (HWND)(LONG_PTR)-1) return "-1";
  Window* w = Known(hwnd);
  if (!w) return Hex((uintptr_t)hwnd);
  return "<" + Narrow(w->cls) + " " + Quote(w->title) + ">";
}

// ============================================================ classes
ATOM RegisterClassW(const WNDCLASSW* wc) {
  CESIM_ENTRY(call);
  if (call.Fails()) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IsAtom(wc->lpszClassName) ||
      !*wc->lpszClassName) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (FindClass(SelfProcess(), wc->lpszClassName)) {
    SetError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  Class c;
  c.pid = SelfProcess();
  c.tid = SelfId();
  c.name = wc->lpszClassName;
  c.proc = wc->lpfnWndProc;
  c.atom = g_state.nextAtom++;
  g_state.classes.push_back(c);
  return c.atom;
}

BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE) {
  CESIM_ENTRY(call);
  Class* c = FindClass(SelfProcess(), lpClassName);
  if (!c) {
    SetError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (HasWindows(*c)) {
    SetError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  g_state.classes.erase(g_state.classes.begin() + (c - g_state.classes.data()));
  return TRUE;
}

// ============================================================ windows
HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int,
                     int, int, int, HWND hWndParent, HMENU, HINSTANCE, LPVOID) {
  CESIM_ENTRY(call);
  uint64_t start = Now();
  bool traced = Traced();
  std::string line = "CreateWindowExW(" + Hex(dwExStyle) + ", " +
                     (IsAtom(lpClassName) ? std::to_string((uintptr_t)lpClassName)
                                          : Quote(lpClassName)) +
                     ", " + Quote(lpWindowName) + ", " + Hex(dwStyle) + ") = ";
  HWND hwnd = nullptr;
  Class* c = nullptr;
  if (call.Fails()) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
  } else if (hWndParent) {
    SetError(ERROR_CALL_NOT_IMPLEMENTED);  // child windows are not simulated
  } else if (!(c = FindClass(SelfProcess(), lpClassName))) {
    SetError(ERROR_CANNOT_FIND_WND_CLASS);
  } else {
    NewWindow desc;
    desc.cls = c->name;
    desc.title = Str(lpWindowName);
    desc.style = dwStyle;
    desc.exStyle = dwExStyle;
    desc.proc = c->proc;
    desc.fromClass = true;
    hwnd = Create(call, desc);
  }
  if (traced) TraceAt(start, line + WindowName(hwnd));
  return hwnd;
}

namespace {

// DestroyWindow, also as DefWindowProcW's answer to WM_CLOSE.
BOOL DestroyTraced(Guard& call, HWND hWnd) {
  bool traced = Traced();
  std::string line = "DestroyWindow(" + WindowName(hWnd) + ")";
  Window* w = Live(hWnd);
  bool ok = false;
  if (!w) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
  } else if (w->tid != SelfId() || hWnd == g_state.desktop) {
    SetError(ERROR_ACCESS_DENIED);
  } else {
    ok = Destroy(call, hWnd);
  }
  if (traced) Trace(line + Failed(ok));
  return ok;
}

}  // namespace

BOOL DestroyWindow(HWND hWnd) {
  CESIM_ENTRY(call);
  return DestroyTraced(call, hWnd);
}

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM, LPARAM) {
  CESIM_ENTRY(call);
  if (Msg == WM_CLOSE) DestroyTraced(call, hWnd);
  return 0;
}

BOOL IsWindow(HWND hWnd) {
  CESIM_ENTRY(call);
  return Live(hWnd) != nullptr;
}

// ============================================================ foreground
HWND GetForegroundWindow() {
  CESIM_ENTRY(call);
  return Live(g_state.foreground) ? g_state.foreground : nullptr;
}

BOOL SetForegroundWindow(HWND hWnd) {
  CESIM_ENTRY(call);
  bool ok = false;
  if (call.Fails()) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
  } else if (!Live(hWnd)) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
  } else {
    MakeForeground(hWnd);
    ok = true;
  }
  if (Traced()) Trace("SetForegroundWindow(" + WindowName(hWnd) + ")" + Failed(ok));
  return ok;
}

HWND GetDesktopWindow() {
  CESIM_ENTRY(call);
  return g_state.desktop;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  CESIM_ENTRY(call);
  if (Traced()) Trace("ShowWindow(" + WindowName(hWnd) + ", " + std::to_string(nCmdShow) + ")");
  Window* w = Live(hWnd);
  if (!w) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool wasVisible = w->visible;
  if (nCmdShow == SW_HIDE) {
    w->visible = false;
  } else if (MinimizeCommand(nCmdShow)) {
    w->visible = true;
    w->minimized = true;
  } else {
    w->visible = true;
    if (nCmdShow != SW_SHOW && nCmdShow != kShowNA && nCmdShow != kShowNoActivate)
      w->minimized = false;
  }
  if (g_state.foreground == hWnd && (!w->visible || w->minimized))
    MakeForeground(NextForeground(hWnd));
  Changed();
  return wasVisible;
}

// ============================================================ queries
HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  CESIM_ENTRY(call);
  if (call.Fails()) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  for (HWND h : g_state.zorder) {
    Window* w = Live(h);
    if (!w) continue;
    if (lpClassName && (IsAtom(lpClassName) || !SameName(w->cls, lpClassName))) continue;
    if (lpWindowName && !SameName(w->title, lpWindowName)) continue;
    return h;
  }
  return nullptr;
}

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  CESIM_ENTRY(call);
  Window* w = call.Fails() ? nullptr : Live(hWnd);
  if (!w) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CopyOut(w->cls, lpClassName, nMaxCount);
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  CESIM_ENTRY(call);
  Window* w = call.Fails() ? nullptr : Live(hWnd);
  if (!w) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CopyOut(w->title, lpString, nMaxCount);
}

LONG GetWindowLongW(HWND hWnd, int nIndex) {
  CESIM_ENTRY(call);
  Window* w = Live(hWnd);
  if (!w) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (nIndex == GWL_EXSTYLE) return (LONG)w->exStyle;
  if (nIndex != GWL_STYLE) {
    SetError(ERROR_INVALID_INDEX);
    return 0;
  }
  DWORD style = w->style & ~(DWORD)(WS_VISIBLE | kMinimizedStyle);
  if (w->visible) style |= WS_VISIBLE;
  if (w->minimized) style |= kMinimizedStyle;
  return (LONG)style;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  CESIM_ENTRY(call);
  Window* w = call.Fails() ? nullptr : Live(hWnd);
  if (!w) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  DWORD pid = hWnd == g_state.desktop ? cesim::HostProcess() : w->pid;
  if (lpdwProcessId) *lpdwProcessId = pid;
  return w->tid;
}
