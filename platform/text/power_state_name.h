// The name GetSystemPowerState gives the system power state: that of the
// first of its flags that names one, "" for none.
#pragma once

#include "platform/platform.h"

namespace text {

inline LPCWSTR PowerStateName(DWORD flags) {
  if (flags & POWER_STATE_ON) return TEXT("on");
  if (flags & POWER_STATE_IDLE) return TEXT("idle");
  if (flags & POWER_STATE_SUSPEND) return TEXT("suspend");
  if (flags & POWER_STATE_RESET) return TEXT("reset");
  if (flags & POWER_STATE_OFF) return TEXT("off");
  return TEXT("");
}

}  // namespace text
