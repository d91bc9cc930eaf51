// The power manager: the system power state (set by SetSystemPowerState,
// reported by GetSystemPowerState), the idle timer, and named devices with
// their D0..D4 states. Device names compare without regard to case.
#include "platform/cesim/src/core.h"

#include "cesim/services.h"

#include "platform/text/ascii_case.h"
#include "platform/text/power_state_name.h"

#include <map>

namespace cesim {
namespace {

// Shared by the API entries and the power:: calls through S(). A nonzero queryError is what
// GetSystemPowerState returns in place of an answer.
struct State {
  DWORD systemState = POWER_STATE_ON;
  DWORD queryError = ERROR_SUCCESS;
  uint32_t idleResets = 0;
  std::map<std::u16string, CEDEVICE_POWER_STATE> devices;  // keyed by lower-case name
};

// Built on first use, so it does not depend on the order in which static initialisers run.
State& S() {
  static State s;
  return s;
}

// The comma expression gives the constant a value; its purpose is to register the reset hook at
// start-up.
const bool registered = (core::OnReset([] { S() = State(); }), true);

std::u16string Key(const std::u16string& name) { return text::AsciiLower(name); }

// Only names are supported as device identifiers (POWER_NAME).
CEDEVICE_POWER_STATE* Device(PVOID device, DWORD flags) {
  // The result points into the map, so SetDevice can write through it. It must not be kept across
  // a reset, which replaces the map.
  if (!device || !(flags & POWER_NAME)) return nullptr;
  auto it = S().devices.find(Key(static_cast<LPCWSTR>(device)));
  return it == S().devices.end() ? nullptr : &it->second;
}

DWORD SetSystem(const core::Entry& call, LPCWSTR name, DWORD flags) {
  if (call.Fails()) return ERROR_INVALID_PARAMETER;
  if (!name && flags == 0) return ERROR_INVALID_PARAMETER;  // names no state
  // With zero flags and a name the call succeeds and the state stays as it was.
  if (flags) S().systemState = flags;
  return ERROR_SUCCESS;
}

DWORD SetDevice(const core::Entry& call, PVOID device, DWORD flags, CEDEVICE_POWER_STATE state) {
  if (call.Fails()) return ERROR_INVALID_PARAMETER;
  // The state is checked before the device is looked up, so a bad state on an unknown device gives
  // ERROR_INVALID_PARAMETER.
  if (state < D0 || state > D4) return ERROR_INVALID_PARAMETER;
  CEDEVICE_POWER_STATE* current = Device(device, flags);
  if (!current) return ERROR_FILE_NOT_FOUND;
  *current = state;
  return ERROR_SUCCESS;
}

}  // namespace

void power::SetSystemState(DWORD stateFlags) {
  core::Locked g;
  // Stores the flags as given, zero included, unlike SetSystem.
  S().systemState = stateFlags;
  core::Changed();
}

DWORD power::SystemState() {
  core::Locked g;
  return S().systemState;
}

void power::SetSystemStateError(DWORD error) {
  core::Locked g;
  // Stays in force until it is set back to ERROR_SUCCESS or a reset clears it.
  S().queryError = error;
}

uint32_t power::IdleTimerResets() {
  core::Locked g;
  return S().idleResets;
}

void power::SetDevice(const std::u16string& name, CEDEVICE_POWER_STATE state) {
  core::Locked g;
  // Adds the device if it is new. SetDevicePower never adds one: it changes those already here.
  S().devices[Key(name)] = state;
  core::Changed();
}

CEDEVICE_POWER_STATE power::DeviceState(const std::u16string& name) {
  core::Locked g;
  auto it = S().devices.find(Key(name));
  return it == S().devices.end() ? PwrDeviceUnspecified : it->second;
}

}  // namespace cesim

using namespace cesim;

DWORD SetSystemPowerState(LPCWSTR pwsSystemState, DWORD StateFlags, DWORD Options) {
  CESIM_ENTRY(call);
  DWORD error = SetSystem(call, pwsSystemState, StateFlags);
  // Traced once the result is known, so refused calls appear in the trace with their error.
  core::Trace(trace::SetSystemPowerStateLine(pwsSystemState, StateFlags, Options, error));
  core::Changed();
  return error;
}

DWORD GetSystemPowerState(LPWSTR pBuffer, DWORD dwBufChars, PDWORD pdwFlags) {
  CESIM_ENTRY(call);
  if (call.Fails()) return ERROR_INVALID_PARAMETER;
  // Comes before the argument check, so a set error wins even when pdwFlags is null.
  if (S().queryError) return S().queryError;
  if (!pdwFlags) return ERROR_INVALID_PARAMETER;
  std::u16string name = text::PowerStateName(S().systemState);
  if (pBuffer) {
    // Equality fails too, because the terminator needs a place: a name of 2 characters needs a
    // buffer of 3. On this failure neither the buffer nor the flags are written.
    if (dwBufChars <= name.size()) return ERROR_INSUFFICIENT_BUFFER;
    std::copy(name.begin(), name.end(), pBuffer);
    pBuffer[name.size()] = 0;
  }
  *pdwFlags = S().systemState;
  return ERROR_SUCCESS;
}

void SystemIdleTimerReset() {
  CESIM_ENTRY(call);
  // A failed entry is neither counted nor traced.
  if (call.Fails()) return;  // no result to report
  ++S().idleResets;
  core::Trace("SystemIdleTimerReset()");
}

DWORD SetDevicePower(PVOID pvDevice, DWORD dwDeviceFlags, CEDEVICE_POWER_STATE DeviceState) {
  CESIM_ENTRY(call);
  DWORD error = SetDevice(call, pvDevice, dwDeviceFlags, DeviceState);
  core::Trace(trace::SetDevicePowerLine(pvDevice, dwDeviceFlags, DeviceState, error));
  core::Changed();
  return error;
}

DWORD GetDevicePower(PVOID pvDevice, DWORD dwDeviceFlags, PCEDEVICE_POWER_STATE pDeviceState) {
  CESIM_ENTRY(call);
  if (call.Fails()) return ERROR_INVALID_PARAMETER;
  if (!pDeviceState) return ERROR_INVALID_PARAMETER;
  CEDEVICE_POWER_STATE* current = Device(pvDevice, dwDeviceFlags);
  if (!current) return ERROR_FILE_NOT_FOUND;
  *pDeviceState = *current;
  return ERROR_SUCCESS;
}
