// Keyboard injection: keybd_event and PostKeybdMessage, recorded with all
// their arguments, and the set of keys keybd_event left pressed.
#include "platform/cesim/src/core.h"

#include "cesim/services.h"

#include <set>

namespace cesim {
namespace {

std::set<BYTE>& Down() {
  static std::set<BYTE> keys;
  return keys;
}

const bool registered = (core::OnReset([] { Down().clear(); }), true);

std::string Target(HWND hwnd) {
  return hwnd == reinterpret_cast<HWND>(INT_PTR{-1}) ? "-1" : core::WindowName(hwnd);
}

}  // namespace

std::vector<BYTE> kbd::KeysDown() {
  core::Locked g;
  return {Down().begin(), Down().end()};
}

}  // namespace cesim

using namespace cesim;

void keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, DWORD dwExtraInfo) {
  CESIM_ENTRY(call);
  if (call.Fails()) return;  // the event is lost; the call has no result
  if (dwFlags & KEYEVENTF_KEYUP)
    Down().erase(bVk);
  else
    Down().insert(bVk);
  core::Trace(trace::KeybdEventLine(bVk, bScan, dwFlags, dwExtraInfo));
  core::Changed();
}

BOOL PostKeybdMessage(HWND hwnd, UINT VKey, KEY_STATE_FLAGS KeyStateFlags, UINT cCharacters,
                      UINT* pShiftStateBuffer, UINT* pCharacterBuffer) {
  CESIM_ENTRY(call);
  BOOL ok = !call.Fails();
  core::Trace(trace::PostKeybdMessageLine(Target(hwnd), VKey, KeyStateFlags, cCharacters, pShiftStateBuffer,
                                      pCharacterBuffer, ok));
  if (!ok) core::SetError(ERROR_INVALID_PARAMETER);
  core::Changed();
  return ok;
}
