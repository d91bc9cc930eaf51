// Application windows on Windows: each with a thread of its own running its
// message loop, in the test's process.
#include "cesim/wm.h"

#include <map>
#include <memory>
#include <mutex>

namespace cesim::wm {
namespace {

struct App {
  AppWindow Desc;
  HWND Window = NULL;
  HANDLE Created = NULL;
  std::vector<ReceivedMessage> Received;
};

std::mutex Lock;
std::map<HWND, std::shared_ptr<App>> Apps;
thread_local App* ThreadApp;  // the app whose thread this is

// Asks an application's own thread to bring its window to the front, as an
// application does when the user switches to it.
const UINT BringMessage = WM_APP + 0x3E7;

void BringHere(HWND hwnd) {
  if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
  SetForegroundWindow(hwnd);
  SetFocus(hwnd);
}

const wchar_t* AsWchar(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

bool FromOthers(UINT msg) {
  return msg == WM_CLOSE || msg == WM_COPYDATA || (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) ||
         (msg >= WM_USER && msg != BringMessage);
}

void Note(App& app, UINT msg, WPARAM wParam, LPARAM lParam) {
  ReceivedMessage m;
  m.msg = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  if (msg == WM_COPYDATA && lParam) {
    auto* record = (const COPYDATASTRUCT*)lParam;
    m.dwData = record->dwData;
    m.data.assign((const BYTE*)record->lpData, (const BYTE*)record->lpData + record->cbData);
  }
  std::lock_guard<std::mutex> hold(Lock);
  app.Received.push_back(m);
}

LRESULT CALLBACK AppProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  App& app = *ThreadApp;
  if (msg == BringMessage) {
    BringHere(hwnd);
    return 0;
  }
  if (FromOthers(msg)) Note(app, msg, wParam, lParam);
  if (app.Desc.handler) {
    bool handled = false;
    LRESULT result = app.Desc.handler(hwnd, msg, wParam, lParam, &handled);
    if (handled) {
      if (msg == WM_DESTROY) PostQuitMessage(0);
      return result;
    }
  }
  if (msg == WM_CLOSE && !app.Desc.closesOnWmClose) return 0;
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

DWORD WINAPI AppThread(LPVOID parameter) {
  App& app = *static_cast<App*>(parameter);
  ThreadApp = &app;
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = AppProc;
  windowClass.lpszClassName = AsWchar(app.Desc.cls);
  RegisterClassW(&windowClass);
  app.Window = CreateWindowExW(app.Desc.exStyle, AsWchar(app.Desc.cls), AsWchar(app.Desc.title), app.Desc.style, 0, 0,
                               240, 320, NULL, NULL, NULL, NULL);
  // Shown without taking the foreground: as on cesim, the test brings a
  // window to the front when it wants it there.
  if (app.Window) ShowWindow(app.Window, SW_SHOWNOACTIVATE);
  SetEvent(app.Created);
  if (!app.Window) return 0;
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

}  // namespace

HWND Create(const AppWindow& desc) {
  auto app = std::make_shared<App>();
  app->Desc = desc;
  app->Created = CreateEventW(NULL, TRUE, FALSE, NULL);
  HANDLE thread = CreateThread(NULL, 0, AppThread, app.get(), 0, NULL);
  if (!thread) return NULL;
  WaitForSingleObject(app->Created, INFINITE);
  CloseHandle(thread);
  if (!app->Window) return NULL;
  std::lock_guard<std::mutex> hold(Lock);
  Apps[app->Window] = app;  // kept for the process's life: its thread may still run
  return app->Window;
}

void Bring(HWND hwnd) {
  bool isApp;
  {
    std::lock_guard<std::mutex> hold(Lock);
    isApp = Apps.count(hwnd) != 0;
  }
  if (isApp)
    SendMessageW(hwnd, BringMessage, 0, 0);
  else
    BringHere(hwnd);
}

void NoForeground() { SetForegroundWindow(GetDesktopWindow()); }

std::vector<ReceivedMessage> Received(HWND hwnd) {
  std::lock_guard<std::mutex> hold(Lock);
  auto it = Apps.find(hwnd);
  return it == Apps.end() ? std::vector<ReceivedMessage>() : it->second->Received;
}

HWND CreateShellDesktop() {
  AppWindow desktop;
  desktop.cls = u"DesktopExplorerWindow";
  desktop.title = u"Desktop";
  HWND window = Create(desktop);
  HWND front = GetForegroundWindow();
  if (window && (!front || front == GetDesktopWindow() || front == window)) Bring(window);
  return window;
}

}  // namespace cesim::wm
