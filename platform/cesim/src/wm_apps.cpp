// The world's application windows (cesim::wm): each runs its own message
// loop on its own thread and records what its window procedure saw.
#include "cesim/wm.h"

#include "platform/cesim/src/wm_state.h"

using namespace cesim;
using namespace cesim::core;

namespace {

// Shared by the window's thread, its procedure and g_apps, so it outlives whichever of them ends
// first.
struct App {
  wm::AppWindow desc;
  HWND hwnd = nullptr;
  bool started = false;
  std::vector<wm::ReceivedMessage> received;
};

// By window handle. Entries stay when a window is destroyed, so Received still answers for it
// until the next reset.
std::map<uintptr_t, std::shared_ptr<App>> g_apps;

const bool g_registered = [] {
  OnReset([] { g_apps.clear(); });
  return true;
}();

// Takes the lock itself, because wmstate::Call runs window procedures with it released. The bytes
// of WM_COPYDATA are copied here, while the message is being handled, as the pointer in lParam
// need not stay valid afterwards.
void Note(App& app, UINT msg, WPARAM wParam, LPARAM lParam) {
  Locked g;
  wm::ReceivedMessage m;
  m.msg = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  if (msg == WM_COPYDATA && lParam) {
    auto* data = (const COPYDATASTRUCT*)lParam;
    m.dwData = data->dwData;
    if (data->lpData) m.data.assign((const BYTE*)data->lpData, (const BYTE*)data->lpData + data->cbData);
  }
  app.received.push_back(std::move(m));
}

LRESULT AppProcedure(App& app, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Creation and destruction reach the handler but are not recorded.
  if (msg != WM_CREATE && msg != WM_DESTROY) Note(app, msg, wParam, lParam);
  bool handled = false;
  LRESULT result = 0;
  if (app.desc.handler) result = app.desc.handler(hwnd, msg, wParam, lParam, &handled);
  // Comes before the `handled` check, so the thread's message loop ends even when the handler
  // answers WM_DESTROY itself.
  if (msg == WM_DESTROY) PostQuitMessage(0);
  if (handled) return result;
  if (msg == WM_CLOSE) {
    if (app.desc.closesOnWmClose) DestroyWindow(hwnd);
    // A window that does not close on WM_CLOSE must stop here: DefWindowProcW would destroy it.
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

DWORD AppThread(std::shared_ptr<App> app) {
  {
    Locked g;
    // Before the window is made, so that calls from its WM_CREATE handler already stay out of the
    // trace.
    wmstate::S().world.insert(SelfId());
    wmstate::NewWindow desc;
    desc.cls = app->desc.cls;
    desc.title = app->desc.title;
    desc.style = app->desc.style;
    desc.exStyle = app->desc.exStyle;
    desc.visible = true;
    desc.proc = [app](HWND h, UINT m, WPARAM w, LPARAM l) { return AppProcedure(*app, h, m, w, l); };
    app->hwnd = wmstate::Create(g, desc);
    if (app->hwnd) g_apps[(uintptr_t)app->hwnd] = app;
    // Set on failure too, since Create waits for this flag and not for a handle.
    app->started = true;
    Changed();
    if (!app->hwnd) return 0;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace

namespace cesim::wm {

HWND Create(const AppWindow& desc) {
  Locked g;
  auto app = std::make_shared<App>();
  app->desc = desc;
  DWORD pid = desc.pid ? desc.pid : core::NewProcess(desc.image.empty() ? u"\\Windows\\app.exe" : desc.image);
  HANDLE thread = core::StartThread(pid, [app] { return AppThread(app); }, "window " + Narrow(desc.cls));
  RemoveHandle(thread);
  // The new thread makes the window, so its handle is known only after WM_CREATE was answered. It
  // is null when the answer was -1.
  WaitUntil(g, [app] { return app->started; }, kForever, "an application window's creation");
  return app->hwnd;
}

void Bring(HWND hwnd) {
  Locked g;
  if (wmstate::Live(hwnd)) wmstate::MakeForeground(hwnd);
}

void NoForeground() {
  Locked g;
  wmstate::MakeForeground(nullptr);
}

std::vector<ReceivedMessage> Received(HWND hwnd) {
  Locked g;
  auto it = g_apps.find((uintptr_t)hwnd);
  return it == g_apps.end() ? std::vector<ReceivedMessage>() : it->second->received;
}

HWND CreateShellDesktop() {
  AppWindow desktop;
  desktop.cls = u"DesktopExplorerWindow";
  desktop.title = u"Desktop";
  desktop.image = u"\\Windows\\shell32.exe";
  HWND hwnd = Create(desktop);
  Locked g;
  // The desktop takes the foreground only when no live window holds it.
  if (!wmstate::Live(wmstate::S().foreground)) wmstate::MakeForeground(hwnd);
  return hwnd;
}

}  // namespace cesim::wm
