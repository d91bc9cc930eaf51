// What the window-manager tests use around the calls under test: a device
// to run on, threads, a window class of the test's own, and applications in
// other processes. The `world` namespace is the only part that knows cesim
// answers the calls (applications, foreground changes, trace, failures);
// everything else is platform calls.
#pragma once

#include "cesim/ce.h"
#include "cesim/device.h"
#include "cesim/wm.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/device_fixture.h"
#include "support/known_difference.h"

namespace world {
using App = cesim::wm::AppWindow;
inline HWND Start(const App& app) { return cesim::wm::Create(app); }
inline HWND Start(const char16_t* cls, const char16_t* title, bool closesOnWmClose = true) {
  App app;
  app.cls = cls;
  app.title = title;
  app.closesOnWmClose = closesOnWmClose;
  return Start(app);
}
inline HWND ShellDesktop() { return cesim::wm::CreateShellDesktop(); }
inline void Bring(HWND hwnd) { cesim::wm::Bring(hwnd); }
inline std::vector<cesim::wm::ReceivedMessage> Received(HWND hwnd) { return cesim::wm::Received(hwnd); }
inline std::vector<std::string> Trace() { return cesim::TraceTexts(); }
inline void ClearTrace() { cesim::ClearTrace(); }
inline void FailOnce(const std::string& function) { cesim::Fail(function, 1, false); }
}  // namespace world

// A thread of the test's process running `body`.
inline DWORD WINAPI RunBody(LPVOID body) {
  std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(body));
  (*f)();
  return 0;
}
inline HANDLE RunThread(std::function<void()> body) {
  return CreateThread(nullptr, 0, RunBody, new std::function<void()>(std::move(body)), 0, nullptr);
}
inline void Join(HANDLE thread) {
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

// The test's own window class: its procedure notes every message and answers
// with the test's handler for that message, or DefWindowProc.
#define TEST_CLASS TEXT("WmTest")

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
inline std::vector<Seen>& SeenMessages() {
  static std::vector<Seen> seen;
  return seen;
}
using Answer = std::function<LRESULT(HWND, WPARAM, LPARAM)>;
inline std::map<UINT, Answer>& Answers() {
  static std::map<UINT, Answer> answers;
  return answers;
}
inline LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  SeenMessages().push_back({hwnd, msg, wParam, lParam});
  auto it = Answers().find(msg);
  if (it != Answers().end()) return it->second(hwnd, wParam, lParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
// The messages of `hwnd` the procedure saw, in order.
inline std::vector<UINT> SeenBy(HWND hwnd) {
  std::vector<UINT> msgs;
  for (auto& s : SeenMessages())
    if (s.hwnd == hwnd) msgs.push_back(s.msg);
  return msgs;
}

// Those of them that are among `msgs`, in order.
inline std::vector<UINT> SeenOf(HWND hwnd, std::initializer_list<UINT> msgs) {
  std::vector<UINT> seen;
  for (UINT msg : SeenBy(hwnd))
    if (std::find(msgs.begin(), msgs.end(), msg) != msgs.end()) seen.push_back(msg);
  return seen;
}

// Desktop Windows has its procedure see more than cesim's around creation
// and destruction.
const char* const kAroundCreate =
    "open: Windows sends WM_NCCREATE, WM_NCCALCSIZE, WM_SIZE and WM_MOVE around WM_CREATE and WM_NCDESTROY after "
    "WM_DESTROY; cesim sends WM_CREATE and WM_DESTROY alone";

class WindowTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    SeenMessages().clear();
    Answers().clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = TEST_CLASS;
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  void On(UINT msg, Answer answer) { Answers()[msg] = std::move(answer); }
  // A window of the calling thread.
  static HWND Make(const WCHAR* title, DWORD style = WS_POPUP, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, TEST_CLASS, title, style, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                           nullptr);
  }
};
