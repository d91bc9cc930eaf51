// The device services that would act on the machine running the program:
// the power manager, the idle timer, the notification LEDs and the display's
// orientation. Each is a recorded no-op over the pretend device
// (pretend_device.h): it never suspends, resets, dims or rotates anything,
// keeps the state a device would have, and answers the module's queries
// from it.
#define CE_CALLS_IMPLEMENTATION
#include "platform/win32/ce_calls.h"
#include "platform/win32/pretend_device.h"
#include "platform/win32/record.h"
#include "platform/text/power_state_name.h"
#include "platform/text/trace_format.h"

#include <raserror.h>

#include <string>

using ce_calls::Record;

namespace {

// LED 1 is the vibrator.
const UINT LedCount = 2;

bool Offered(const pretend::Device& d, DWORD dmdo) {
  return dmdo == DMDO_0 || ((dmdo == DMDO_90 || dmdo == DMDO_180 || dmdo == DMDO_270) && (d.Orientations & dmdo));
}

// As the device answers: a query (CDS_TEST, or the orientations offered)
// changes nothing; DM_DISPLAYORIENTATION otherwise turns the screen.
LONG ChangeOrientation(pretend::Device& d, DEVMODEW* mode, DWORD flags) {
  if (!mode) return DISP_CHANGE_SUCCESSFUL;
  if (mode->dmSize != sizeof(DEVMODEW)) return DISP_CHANGE_BADPARAM;
  if (!(mode->dmFields & (DM_DISPLAYORIENTATION | DM_DISPLAYQUERYORIENTATION)))
    return DISP_CHANGE_BADPARAM;  // any other change would reach the real display
  if ((flags & CDS_TEST) || (mode->dmFields & DM_DISPLAYQUERYORIENTATION)) {
    if (!d.ReportsOrientations) return DISP_CHANGE_BADMODE;
    mode->dmDisplayOrientation = mode->dmFields & DM_DISPLAYQUERYORIENTATION ? d.Orientations : d.Orientation;
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (!d.ReportsOrientations || !Offered(d, mode->dmDisplayOrientation)) return DISP_CHANGE_BADMODE;
  d.Orientation = mode->dmDisplayOrientation;
  return DISP_CHANGE_SUCCESSFUL;
}

}  // namespace

// The desktop's SetSystemPowerState(suspend, force) would suspend the
// machine; the device's call takes a state by name or by flags.
DWORD MappedSetSystemPowerState(LPCWSTR pwsSystemState, DWORD StateFlags, DWORD Options) {
  pretend::Locked device;
  DWORD error = (!pwsSystemState && StateFlags == 0) ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  if (!error && StateFlags) device->SystemState = StateFlags;
  Record(trace::SetSystemPowerStateLine(pwsSystemState, StateFlags, Options, error));
  return error;
}

DWORD GetSystemPowerState(LPWSTR pBuffer, DWORD dwBufChars, PDWORD pdwFlags) {
  pretend::Locked device;
  if (!pdwFlags) return ERROR_INVALID_PARAMETER;
  if (device->SystemStateError) return device->SystemStateError;
  std::wstring name = text::PowerStateName(device->SystemState);
  if (pBuffer) {
    if (dwBufChars <= name.size()) return ERROR_INSUFFICIENT_BUFFER;
    wcscpy(pBuffer, name.c_str());
  }
  *pdwFlags = device->SystemState;
  return ERROR_SUCCESS;
}

// The desktop's idle timers are its own business; the device's would dim
// the screen.
void SystemIdleTimerReset() { Record("SystemIdleTimerReset()"); }

// Devices are known by name only (POWER_NAME); every named device is on
// (D0) until it is set.
DWORD SetDevicePower(PVOID pvDevice, DWORD dwDeviceFlags, CEDEVICE_POWER_STATE DeviceState) {
  pretend::Locked device;
  DWORD error = ERROR_SUCCESS;
  if (!pvDevice || !(dwDeviceFlags & POWER_NAME)) error = ERROR_FILE_NOT_FOUND;
  if (!error && (DeviceState < D0 || DeviceState > D4)) error = ERROR_INVALID_PARAMETER;
  if (!error && pretend::DeviceState(*device, (LPCWSTR)pvDevice) < 0) error = ERROR_FILE_NOT_FOUND;
  if (!error) pretend::SetDeviceState(*device, (LPCWSTR)pvDevice, DeviceState);
  Record(trace::SetDevicePowerLine(pvDevice, dwDeviceFlags, (int)DeviceState, error));
  return error;
}

DWORD GetDevicePower(PVOID pvDevice, DWORD dwDeviceFlags, PCEDEVICE_POWER_STATE pDeviceState) {
  pretend::Locked device;
  if (!pDeviceState) return ERROR_INVALID_PARAMETER;
  if (!pvDevice || !(dwDeviceFlags & POWER_NAME)) return ERROR_FILE_NOT_FOUND;
  LONG state = pretend::DeviceState(*device, (LPCWSTR)pvDevice);
  if (state < 0) return ERROR_FILE_NOT_FOUND;
  *pDeviceState = (CEDEVICE_POWER_STATE)state;
  return ERROR_SUCCESS;
}

// Only the orientation is answered, from the pretend display: the desktop
// would rotate the real screen, and has no query of the orientations it
// offers. Queries (CDS_TEST) are not recorded.
LONG MappedChangeDisplaySettingsEx(LPCWSTR lpszDeviceName, LPDEVMODEW lpDevMode, HWND hwnd,
                                   DWORD dwflags, LPVOID lParam) {
  pretend::Locked device;
  DEVMODEW asked = lpDevMode ? *lpDevMode : DEVMODEW{};  // as the caller set it, before a query fills it in
  LONG result = pretend::Fails(*device, "ChangeDisplaySettingsEx") ? DISP_CHANGE_FAILED
                                                                    : ChangeOrientation(*device, lpDevMode, dwflags);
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

// The desktop's RAS would end the real machine's connections; the device's
// are the pretend device's, numbered from 1.
DWORD MappedRasEnumConnections(LPRASCONN lprasconn, LPDWORD lpcb, LPDWORD lpcConnections) {
  pretend::Locked device;
  if (!lpcb || !lpcConnections) return ERROR_INVALID_PARAMETER;
  if (lprasconn && lprasconn[0].dwSize != sizeof(RASCONN)) return ERROR_INVALID_SIZE;
  DWORD count = device->ConnectionCount, needed = count * (DWORD)sizeof(RASCONN);
  DWORD capacity = lprasconn ? *lpcb : 0;
  *lpcb = needed;
  *lpcConnections = count;
  if (capacity < needed) return ERROR_BUFFER_TOO_SMALL;
  for (DWORD i = 0; i < count; i++) {
    RASCONN entry = {};
    entry.dwSize = sizeof(RASCONN);
    entry.hrasconn = (HRASCONN)(UINT_PTR)device->Connections[i];
    lstrcpynW(entry.szEntryName, L"Internet", RAS_MaxEntryName + 1);
    lprasconn[i] = entry;
  }
  return ERROR_SUCCESS;
}

DWORD MappedRasHangUp(HRASCONN hrasconn) {
  pretend::Locked device;
  DWORD number = (DWORD)(UINT_PTR)hrasconn, error = ERROR_INVALID_HANDLE;
  for (DWORD i = 0; i < device->ConnectionCount && error; i++) {
    if (device->Connections[i] != number) continue;
    for (DWORD j = i + 1; j < device->ConnectionCount; j++) device->Connections[j - 1] = device->Connections[j];
    device->ConnectionCount--;
    error = ERROR_SUCCESS;
  }
  Record("RasHangUp(" + std::to_string(number) + ")" + trace::Result(error));
  return error;
}
