// The configuration application: a process of its own with a window
// <TapmuxLearner "Learn">; it finds the control window by class and sends
// it the registered messages with SendMessageW from a thread of its own.
#pragma once

#include "cesim/ce.h"

#include <functional>
#include <utility>
#include <vector>

class ConfigApp {
 public:
  ConfigApp();
  HWND Window() const { return window_; }

  // -1 when there is no control window to send to.
  LRESULT Send(const char16_t* messageName, WPARAM wParam, LPARAM lParam);
  LRESULT SettingsChanged() { return Send(u"_TAPMUX_SETTINGS_CHANGED_MESSAGE_", 0, 0); }
  LRESULT Learn(bool on) { return Send(u"_KEY_LEARNING_MODE_MESSAGE_", on, (LPARAM)window_); }
  LRESULT RequestKeyNames() { return Send(u"_TAPMUX_REQUEST_KEY_NAMES_", 0, (LPARAM)window_); }
  LRESULT FnKeyCode() { return Send(u"_TAPMUX_GET_FN_KEY_CODE_", 0, 0); }
  // WM_CLOSE to the control window; false when there was none.
  bool CloseControlWindow();
  // The bytes of each WM_COPYDATA the window received.
  std::vector<std::vector<BYTE>> CopyData() const;
  // "_KEY_EVENT_MESSAGE_" posts the window received, as {wParam, lParam}.
  std::vector<std::pair<WPARAM, LPARAM>> KeyEvents() const;

 private:
  LRESULT OnItsThread(std::function<LRESULT()> call);
  DWORD pid_ = 0;
  HWND window_ = nullptr;
};
