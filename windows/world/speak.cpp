// The configuration application's side of the control protocol, from the
// reader thread while the window thread takes the answers (the key names'
// WM_COPYDATA, learning mode's posts): it finds the control window by its
// class and sends it one message, and answers with the call's trace line.
#include "windows/world/world.h"

#include "windows/host/text.h"

#include "windows/ctl/protocol.h"
#include "platform/win32/names.h"
#include "platform/win32/record.h"

#include <cstdlib>

namespace {

std::string Stamped(DWORD tick, const std::string& line) { return std::to_string(tick) + " " + line; }

std::string NoControlWindow(DWORD tick) {
  return Stamped(tick, "FindWindowW(\"_TAPMUX_EVENTS_WND_CLASS_\", NULL) = NULL");
}

std::string SendTraced(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD start = ce_calls::Now();
  std::string arguments = ce_calls::MessageArguments(control, message, wParam, lParam);
  LRESULT result = SendMessageW(control, message, wParam, lParam);
  return Stamped(start, "SendMessageW(" + arguments + ") = " + std::to_string((long long)result));
}

}  // namespace

namespace world {

std::string Speak(const std::vector<std::string>& c) {
  DWORD start = ce_calls::Now();
  HWND control = FindControlWindow(0);
  if (!control) return NoControlWindow(start);
  if (c[0] == "close-control") return SendTraced(control, WM_CLOSE, 0, 0);
  if (c.size() != 4) return "send takes MESSAGE WPARAM LPARAM";
  WPARAM wParam = (WPARAM)std::strtoull(c[2].c_str(), NULL, 0);
  LPARAM lParam = c[3] == "window" ? (LPARAM)FirstWindow() : (LPARAM)std::strtoll(c[3].c_str(), NULL, 0);
  return SendTraced(control, RegisterWindowMessageW(Widen(c[1]).c_str()), wParam, lParam);
}

}  // namespace world
