// Notification LEDs: NLedSetDevice with NLED_SETTINGS_INFO_ID switches a
// LED (the vibrator is one of them) on, off or blinking.
#include "platform/cesim/src/core.h"

#include "cesim/services.h"

#include <map>

namespace cesim {
namespace {

constexpr UINT kLedCount = 2;  // 0 the notification LED, 1 the vibrator

struct State {
  std::map<UINT, INT> state;
};

State& S() {
  static State s;
  return s;
}

const bool registered = (core::OnReset([] { S() = State(); }), true);

BOOL Set(const core::Entry& call, const NLED_SETTINGS_INFO& info) {
  if (call.Fails() || info.LedNum >= kLedCount || info.OffOnBlink < 0 || info.OffOnBlink > 2) {
    core::SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  S().state[info.LedNum] = info.OffOnBlink;
  return TRUE;
}

}  // namespace

INT nled::State(UINT led) {
  core::Locked g;
  auto it = S().state.find(led);
  return it == S().state.end() ? 0 : it->second;
}

}  // namespace cesim

using namespace cesim;

BOOL NLedSetDevice(UINT nDeviceId, void* pInput) {
  CESIM_ENTRY(call);
  if (nDeviceId != NLED_SETTINGS_INFO_ID || !pInput) {
    core::SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto& info = *static_cast<const NLED_SETTINGS_INFO*>(pInput);
  BOOL ok = Set(call, info);
  core::Trace(trace::NLedSetDeviceLine(nDeviceId, info, ok));
  core::Changed();
  return ok;
}
