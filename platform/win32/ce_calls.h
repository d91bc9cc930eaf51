// The Windows CE calls the module makes that desktop Windows lacks, or has
// with another meaning, for the Windows build: each is mapped to its nearest
// desktop form in this folder. Included by platform/platform.h after
// <windows.h>; the build defines UNICODE, so the platform's generic names
// (SHELLEXECUTEINFO, ShellExecuteEx, PROCESSENTRY32, RASCONN) are the wide ones.
//
// Calls that exist on the desktop under the same name but mean something
// else there (keybd_event's flag 4, registry access 0, SetSystemPowerState's
// arguments, ...) are renamed to their mapping below; the files that
// implement a mapping define CE_CALLS_IMPLEMENTATION to reach the real call.
//
// Whatever could touch the machine running the program (power, LEDs, the
// display, the idle timer, data connections) is a recorded no-op over a
// pretend device (pretend_device.h): the call is written, in the trace's
// format, to the file named by the environment variable TAPMUX_WIN32_LOG,
// or to the debugger output when it is not set. The desktop calls with an
// effect outside the module are traced too (traced_calls.h).
#pragma once

#include <windows.h>
#include <ras.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cwchar>

// ------------------------------------------------------------ wide strings
int MappedSwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...);

// ------------------------------------------------------------------ kernel
#define EVENT_PULSE 1
#define EVENT_RESET 2
#define EVENT_SET 3
BOOL EventModify(HANDLE hEvent, DWORD func);

// ---------------------------------------------------------------- registry
HANDLE CeFindFirstRegChange(HKEY hKey, BOOL bWatchSubtree, DWORD dwNotifyFilter);
BOOL CeFindNextRegChange(HANDLE hNotify);
BOOL CeFindCloseRegChange(HANDLE hNotify);
LONG MappedRegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                         PHKEY phkResult);
LONG MappedRegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                           DWORD dwOptions, REGSAM samDesired,
                           LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                           LPDWORD lpdwDisposition);

// ---------------------------------------------------------------- keyboard
// On Windows CE flag 4 silences the key click; on the desktop it is
// KEYEVENTF_UNICODE.
#define KEYEVENTF_SILENT 0x0004
#define KeyStateDownFlag 0x0080
#define KeyShiftDeadFlag 0x20000
typedef UINT KEY_STATE_FLAGS;
void MappedKeybdEvent(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo);
BOOL PostKeybdMessage(HWND hwnd, UINT VKey, KEY_STATE_FLAGS KeyStateFlags, UINT cCharacters,
                      UINT* pShiftStateBuffer, UINT* pCharacterBuffer);

// --------------------------------------------------------------- windows
#define WS_EX_CAPTIONOKBTN 0x80000000L

// ------------------------------------------------------------------- power
#define POWER_NAME 0x00000001
#define POWER_FORCE 0x00001000
#define POWER_STATE_ON 0x00010000
#define POWER_STATE_OFF 0x00020000
#define POWER_STATE_CRITICAL 0x00040000
#define POWER_STATE_BOOT 0x00080000
#define POWER_STATE_IDLE 0x00100000
#define POWER_STATE_SUSPEND 0x00200000
#define POWER_STATE_RESET 0x00800000
enum CEDEVICE_POWER_STATE { PwrDeviceUnspecified = -1, D0 = 0, D1 = 1, D2 = 2, D3 = 3, D4 = 4 };
typedef CEDEVICE_POWER_STATE* PCEDEVICE_POWER_STATE;

DWORD MappedSetSystemPowerState(LPCWSTR pwsSystemState, DWORD StateFlags, DWORD Options);
DWORD GetSystemPowerState(LPWSTR pBuffer, DWORD dwBufChars, PDWORD pdwFlags);
void SystemIdleTimerReset();
DWORD SetDevicePower(PVOID pvDevice, DWORD dwDeviceFlags, CEDEVICE_POWER_STATE DeviceState);
DWORD GetDevicePower(PVOID pvDevice, DWORD dwDeviceFlags, PCEDEVICE_POWER_STATE pDeviceState);

// ----------------------------------------------------------------- display
// The module asks the display in Windows CE's terms; only the mapping sees
// them, so the Windows CE values stand (the desktop has DM_DISPLAYORIENTATION
// at 0x80 and DMDO_270 at 3, and no orientation query).
#undef DM_DISPLAYORIENTATION
#define DM_DISPLAYORIENTATION 0x00800000L
#define DM_DISPLAYQUERYORIENTATION 0x01000000L
#undef DMDO_270
#define DMDO_0 0
#define DMDO_270 4
LONG MappedChangeDisplaySettingsEx(LPCWSTR lpszDeviceName, LPDEVMODEW lpDevMode, HWND hwnd,
                                   DWORD dwflags, LPVOID lParam);

// --------------------------------------------------------------- the shell
#define SH_WMGR 17
#define SH_SHELL 21
// IsAPIReady is reached through GetProcAddressW on "coredll.dll", as on the device.
typedef BOOL (*IsAPIReadyProc)(DWORD hAPI);

// ------------------------------------------------------ notification LEDs
#define NLED_COUNT_INFO_ID 0
#define NLED_SUPPORTS_INFO_ID 1
#define NLED_SETTINGS_INFO_ID 2
struct NLED_SETTINGS_INFO {
  UINT LedNum;
  INT OffOnBlink;
  LONG TotalCycleTime;
  LONG OnTime;
  LONG OffTime;
  INT MetaCycleOn;
  INT MetaCycleOff;
};
BOOL NLedSetDevice(UINT nDeviceId, void* pInput);

// ------------------------------------------------------ data connections
DWORD MappedRasEnumConnections(LPRASCONN lprasconn, LPDWORD lpcb, LPDWORD lpcConnections);
DWORD MappedRasHangUp(HRASCONN hrasconn);

// --------------------------------------------------------------- tool help
#define TH32CS_SNAPNOHEAPS 0x40000000
HANDLE MappedCreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID);
BOOL CloseToolhelp32Snapshot(HANDLE hSnapshot);

// --------------------------------------------------------------- libraries
// "coredll.dll", the device's core library, answered by the mapping.
HMODULE MappedGetModuleHandleW(LPCWSTR lpModuleName);
FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName);

// Bluetooth utility library "bthutil.dll", reached through GetProcAddressW.
#define BTH_POWER_OFF 0
#define BTH_CONNECTABLE 1
#define BTH_DISCOVERABLE 2
typedef int (*BthGetModeProc)(DWORD* pdwMode);
typedef int (*BthSetModeProc)(DWORD dwMode);

// ------------------------------------------------------------- the mappings
#if !defined(CE_CALLS_IMPLEMENTATION)
#define RegOpenKeyExW MappedRegOpenKeyExW
#define RegCreateKeyExW MappedRegCreateKeyExW
#define keybd_event MappedKeybdEvent
#define SetSystemPowerState MappedSetSystemPowerState
#undef ChangeDisplaySettingsEx
#define ChangeDisplaySettingsEx MappedChangeDisplaySettingsEx
#define CreateToolhelp32Snapshot MappedCreateToolhelp32Snapshot
#define GetModuleHandleW MappedGetModuleHandleW
#define swprintf MappedSwprintf
#undef RasEnumConnections
#define RasEnumConnections MappedRasEnumConnections
#undef RasHangUp
#define RasHangUp MappedRasHangUp
#endif

#include "platform/win32/traced_calls.h"
