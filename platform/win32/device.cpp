// The device services that would act on the machine running the program:
// the power manager, the idle timer, the notification LEDs and the display's
// orientation. Each is a recorded no-op over a pretend device: it never
// suspends, resets, dims or rotates anything, keeps the state a device would
// have, and answers the module's queries from it.
#define CE_CALLS_IMPLEMENTATION
#include "platform/win32/ce_calls.h"
#include "platform/win32/record.h"
#include <text/ascii_case.h>
#include <text/trace_format.h>

#include <map>
#include <string>

using ce_calls::Record;

namespace {

// LED 1 is the vibrator.
const UINT LedCount = 2;

struct PretendDevice {
  DWORD SystemState = POWER_STATE_ON;
  std::map<std::wstring, CEDEVICE_POWER_STATE> Devices;  // by upper-case name; D0 until set
  DWORD Orientation = DMDO_0;
  DWORD Supported = DMDO_90 | DMDO_180 | DMDO_270;
};

SRWLOCK DeviceLock = SRWLOCK_INIT;

PretendDevice& Device() {
  static PretendDevice device;
  return device;
}

class Locked {
 public:
  Locked() { AcquireSRWLockExclusive(&DeviceLock); }
  ~Locked() { ReleaseSRWLockExclusive(&DeviceLock); }
};

std::wstring DeviceKey(PVOID device) {
  std::wstring name = (LPCWSTR)device;
  for (auto& c : name) c = text::AsciiUpper(c);
  return name;
}

const WCHAR* StateName(DWORD flags) {
  if (flags & POWER_STATE_ON) return L"on";
  if (flags & POWER_STATE_IDLE) return L"idle";
  if (flags & POWER_STATE_SUSPEND) return L"suspend";
  if (flags & POWER_STATE_RESET) return L"reset";
  if (flags & POWER_STATE_OFF) return L"off";
  return L"";
}

bool Offered(DWORD dmdo) {
  return dmdo == DMDO_0 ||
         ((dmdo == DMDO_90 || dmdo == DMDO_180 || dmdo == DMDO_270) && (Device().Supported & dmdo));
}

LONG ChangeOrientation(DEVMODEW* mode, DWORD flags) {
  if (!mode) return DISP_CHANGE_SUCCESSFUL;
  if (mode->dmSize != sizeof(DEVMODEW)) return DISP_CHANGE_BADPARAM;
  if (!(mode->dmFields & (DM_DISPLAYORIENTATION | DM_DISPLAYQUERYORIENTATION)))
    return DISP_CHANGE_BADPARAM;  // any other change would reach the real display
  if (mode->dmFields & DM_DISPLAYQUERYORIENTATION) {
    mode->dmDisplayOrientation = Device().Supported;
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (flags & CDS_TEST) {
    mode->dmDisplayOrientation = Device().Orientation;
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (!Offered(mode->dmDisplayOrientation)) return DISP_CHANGE_BADMODE;
  Device().Orientation = mode->dmDisplayOrientation;
  return DISP_CHANGE_SUCCESSFUL;
}

}  // namespace

// The desktop's SetSystemPowerState(suspend, force) would suspend the
// machine; the device's call takes a state by name or by flags.
DWORD MappedSetSystemPowerState(LPCWSTR pwsSystemState, DWORD StateFlags, DWORD Options) {
  Locked lock;
  DWORD error = (!pwsSystemState && StateFlags == 0) ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  if (!error && StateFlags) Device().SystemState = StateFlags;
  Record(trace::SetSystemPowerStateLine(pwsSystemState, StateFlags, Options, error));
  return error;
}

DWORD GetSystemPowerState(LPWSTR pBuffer, DWORD dwBufChars, PDWORD pdwFlags) {
  Locked lock;
  if (!pdwFlags) return ERROR_INVALID_PARAMETER;
  std::wstring name = StateName(Device().SystemState);
  if (pBuffer) {
    if (dwBufChars <= name.size()) return ERROR_INSUFFICIENT_BUFFER;
    wcscpy(pBuffer, name.c_str());
  }
  *pdwFlags = Device().SystemState;
  return ERROR_SUCCESS;
}

// The desktop's idle timers are its own business; the device's would dim
// the screen.
void SystemIdleTimerReset() { Record("SystemIdleTimerReset()"); }

// Devices are known by name only (POWER_NAME); every named device is on
// (D0) until it is set.
DWORD SetDevicePower(PVOID pvDevice, DWORD dwDeviceFlags, CEDEVICE_POWER_STATE DeviceState) {
  Locked lock;
  DWORD error = ERROR_SUCCESS;
  if (!pvDevice || !(dwDeviceFlags & POWER_NAME)) error = ERROR_FILE_NOT_FOUND;
  if (!error && (DeviceState < D0 || DeviceState > D4)) error = ERROR_INVALID_PARAMETER;
  if (!error) Device().Devices[DeviceKey(pvDevice)] = DeviceState;
  Record(trace::SetDevicePowerLine(pvDevice, dwDeviceFlags, (int)DeviceState, error));
  return error;
}

DWORD GetDevicePower(PVOID pvDevice, DWORD dwDeviceFlags, PCEDEVICE_POWER_STATE pDeviceState) {
  Locked lock;
  if (!pDeviceState) return ERROR_INVALID_PARAMETER;
  if (!pvDevice || !(dwDeviceFlags & POWER_NAME)) return ERROR_FILE_NOT_FOUND;
  auto it = Device().Devices.find(DeviceKey(pvDevice));
  *pDeviceState = it == Device().Devices.end() ? D0 : it->second;
  return ERROR_SUCCESS;
}

// Only the orientation is answered, from the pretend display: the desktop
// would rotate the real screen, and has no query of the orientations it
// offers. Queries (CDS_TEST) are not recorded.
LONG MappedChangeDisplaySettingsEx(LPCWSTR lpszDeviceName, LPDEVMODEW lpDevMode, HWND hwnd,
                                   DWORD dwflags, LPVOID lParam) {
  Locked lock;
  DEVMODEW asked = lpDevMode ? *lpDevMode : DEVMODEW{};  // as the caller set it, before a query fills it in
  LONG result = ChangeOrientation(lpDevMode, dwflags);
  std::string window = hwnd ? trace::Hex((DWORD_PTR)hwnd) : "NULL";
  if (!(dwflags & CDS_TEST))
    Record(trace::ChangeDisplaySettingsExLine(lpszDeviceName, lpDevMode ? &asked : NULL, window, dwflags, lParam, result));
  return result;
}

// The desktop has no notification LEDs; the device's LED 1 is its vibrator.
BOOL NLedSetDevice(UINT nDeviceId, void* pInput) {
  if (nDeviceId != NLED_SETTINGS_INFO_ID || !pInput) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const NLED_SETTINGS_INFO& info = *(const NLED_SETTINGS_INFO*)pInput;
  BOOL ok = info.LedNum < LedCount && info.OffOnBlink >= 0 && info.OffOnBlink <= 2;
  Record(trace::NLedSetDeviceLine(nDeviceId, info, ok));
  if (!ok) SetLastError(ERROR_INVALID_PARAMETER);
  return ok;
}
