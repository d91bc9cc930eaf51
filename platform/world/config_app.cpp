/*
 * Gives the configuration application a window and process and makes its calls to the control
 * window synchronous: each runs on a new thread of that process while the caller waits for the
 * result. Replies are not collected here; CopyData and KeyEvents filter the simulator's record of
 * what the window received.
 */
#include "platform/world/config_app.h"

#include "cesim/device.h"
#include "cesim/wm.h"

ConfigApp::ConfigApp() {
  cesim::wm::AppWindow desc;
  desc.cls = u"TapmuxLearner";
  desc.title = u"Learn";
  desc.image = u"\\Windows\\tapmuxcfg.exe";
  window_ = cesim::wm::Create(desc);
  GetWindowThreadProcessId(window_, &pid_);
}

LRESULT ConfigApp::OnItsThread(std::function<LRESULT()> call) {
  LRESULT result = 0;
  HANDLE thread = cesim::StartThread(pid_, [&] { result = call(); }, "configuration application");
  // The thread writes result and uses call by reference, so this frame must outlive it; the wait
  // has no time limit for that reason.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return result;
}

LRESULT ConfigApp::Send(const char16_t* messageName, WPARAM wParam, LPARAM lParam) {
  return OnItsThread([=] {
    HWND control = FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr);
    if (!control) return (LRESULT)-1;
    return SendMessageW(control, RegisterWindowMessageW(messageName), wParam, lParam);
  });
}

bool ConfigApp::CloseControlWindow() {
  return OnItsThread([] {
    HWND control = FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr);
    if (!control) return (LRESULT)0;
    SendMessageW(control, WM_CLOSE, 0, 0);
    return (LRESULT)1;
  });
}

std::vector<std::vector<BYTE>> ConfigApp::CopyData() const {
  std::vector<std::vector<BYTE>> blocks;
  for (auto& m : cesim::wm::Received(window_))
    if (m.msg == WM_COPYDATA) blocks.push_back(m.data);
  return blocks;
}

std::vector<std::pair<WPARAM, LPARAM>> ConfigApp::KeyEvents() const {
  // Registering the same string again yields the same number, so this id matches the sender's.
  UINT id = RegisterWindowMessageW(u"_KEY_EVENT_MESSAGE_");
  std::vector<std::pair<WPARAM, LPARAM>> events;
  for (auto& m : cesim::wm::Received(window_))
    if (m.msg == id) events.emplace_back(m.wParam, m.lParam);
  return events;
}
