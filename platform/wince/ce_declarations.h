// The Windows CE platform as the device has it, for the module built here
// with GCC (scripts/wince): the integer types, WCHAR and TEXT of Windows CE,
// the layouts and constants shared with cesim (ce_layouts.h), and every
// platform function the module calls, with C linkage under its platform name:
// coredll.dll's and toolhelp.dll's exports (their lists: coredll.def and
// toolhelp.def beside this file), and the calls that are no import on the
// device but inline code. Written from the platform's documentation. Visual
// C++ builds take the SDK's headers instead (platform/platform.h).
// C++03, no C++ library; wchar_t is 16 bits (-fshort-wchar), as on the device.
#pragma once

#include <stdarg.h>
#include <stddef.h>

// ---------------------------------------------------------------- base types
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned long DWORD;
typedef long LONG;
typedef unsigned long ULONG;
typedef short SHORT;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef wchar_t WCHAR;
typedef WCHAR TCHAR;
typedef unsigned int UINT_PTR;
typedef int INT_PTR;
typedef unsigned long ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef long LONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

// One calling convention on ARM: the platform's names for it mean nothing more.
#define WINAPI
#define CALLBACK
#define APIENTRY
#define TEXT(quote) L##quote

typedef char WCHAR_is_16_bits[sizeof(WCHAR) == 2 ? 1 : -1];
typedef char DWORD_is_32_bits[sizeof(DWORD) == 4 && sizeof(void*) == 4 ? 1 : -1];

#include "platform/wince/ce_layouts.h"

// Opaque to its users; five 32-bit words on the device.
struct CRITICAL_SECTION {
  DWORD Opaque[5];
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
typedef char CRITICAL_SECTION_has_the_devices_size[sizeof(CRITICAL_SECTION) == DeviceCriticalSectionBytes ? 1 : -1];

extern "C" {

// -------------------------------------------------------------- error codes
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD dwErrCode);

// ------------------------------------------------------------------- kernel
HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                           LPCWSTR lpName);
BOOL WINAPI EventModify(HANDLE hEvent, DWORD func);
BOOL WINAPI CloseHandle(HANDLE hObject);
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, DWORD dwStackSize,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                           LPDWORD lpThreadId);
BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
DWORD WINAPI SuspendThread(HANDLE hThread);
DWORD WINAPI ResumeThread(HANDLE hThread);
DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WINAPI WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL fWaitAll,
                                    DWORD dwMilliseconds);
void WINAPI Sleep(DWORD dwMilliseconds);
DWORD WINAPI GetTickCount(void);
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
LONG WINAPI InterlockedIncrement(LONG volatile* lpAddend);
LONG WINAPI InterlockedDecrement(LONG volatile* lpAddend);
LONG WINAPI InterlockedExchange(LONG volatile* Target, LONG Value);
LONG WINAPI InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comperand);

// ------------------------------------------------------------- wide strings
// The C library's routines, exported by coredll.dll. (swprintf and
// OutputDebugStringW serve only the explanations, which the device's
// retail build leaves out.)
void* memcpy(void* dest, const void* src, size_t count);
void* memmove(void* dest, const void* src, size_t count);
void* memset(void* dest, int c, size_t count);
int memcmp(const void* buf1, const void* buf2, size_t count);
size_t wcslen(const WCHAR* string);
int wcscmp(const WCHAR* string1, const WCHAR* string2);
int wcsncmp(const WCHAR* string1, const WCHAR* string2, size_t count);
int _wcsicmp(const WCHAR* string1, const WCHAR* string2);
int _wcsnicmp(const WCHAR* string1, const WCHAR* string2, size_t count);
WCHAR* wcscpy(WCHAR* strDestination, const WCHAR* strSource);
WCHAR* wcsncpy(WCHAR* strDest, const WCHAR* strSource, size_t count);
WCHAR* wcscat(WCHAR* strDestination, const WCHAR* strSource);
WCHAR* wcschr(const WCHAR* string, WCHAR c);
WCHAR* wcsrchr(const WCHAR* string, WCHAR c);
WCHAR* wcsstr(const WCHAR* string, const WCHAR* strCharSet);
long wcstol(const WCHAR* nptr, WCHAR** endptr, int base);
int _wtoi(const WCHAR* string);
int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...);

// ----------------------------------------------------------------- registry
LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                            REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                            LPDWORD lpdwDisposition);
LONG WINAPI RegCloseKey(HKEY hKey);
LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                             LPDWORD lpcbData);
LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                           DWORD cbData);
LONG WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcName, LPDWORD lpReserved,
                          LPWSTR lpClass, LPDWORD lpcClass, PFILETIME lpftLastWriteTime);
LONG WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcValueName,
                          LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
HANDLE WINAPI CeFindFirstRegChange(HKEY hKey, BOOL bWatchSubtree, DWORD dwNotifyFilter);
BOOL WINAPI CeFindNextRegChange(HANDLE hNotify);
BOOL WINAPI CeFindCloseRegChange(HANDLE hNotify);

// ---------------------------------------------------------- window manager
ATOM WINAPI RegisterClassW(const WNDCLASSW* lpWndClass);
BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance);
HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X,
                            int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam);
BOOL WINAPI DestroyWindow(HWND hWnd);
LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI IsWindow(HWND hWnd);
BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL WINAPI TranslateMessage(const MSG* lpMsg);
LRESULT WINAPI DispatchMessageW(const MSG* lpMsg);
BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int nExitCode);
LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
UINT WINAPI RegisterWindowMessageW(LPCWSTR lpString);
UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent);
HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName);
HWND WINAPI GetForegroundWindow(void);
BOOL WINAPI SetForegroundWindow(HWND hWnd);
HWND WINAPI GetDesktopWindow(void);
int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex);
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);

// -------------------------------------------------------------- keyboard
void WINAPI keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, DWORD dwExtraInfo);
BOOL WINAPI PostKeybdMessage(HWND hwnd, UINT VKey, KEY_STATE_FLAGS KeyStateFlags, UINT cCharacters,
                             UINT* pShiftStateBuffer, UINT* pCharacterBuffer);

// ----------------------------------------------------------------- power
DWORD WINAPI SetSystemPowerState(LPCWSTR pwsSystemState, DWORD StateFlags, DWORD Options);
DWORD WINAPI GetSystemPowerState(LPWSTR pBuffer, DWORD dwBufChars, PDWORD pdwFlags);
void WINAPI SystemIdleTimerReset(void);
DWORD WINAPI SetDevicePower(PVOID pvDevice, DWORD dwDeviceFlags, CEDEVICE_POWER_STATE DeviceState);
DWORD WINAPI GetDevicePower(PVOID pvDevice, DWORD dwDeviceFlags, PCEDEVICE_POWER_STATE pDeviceState);

// --------------------------------------------------------------- display
LONG WINAPI ChangeDisplaySettingsEx(LPCWSTR lpszDeviceName, LPDEVMODEW lpDevMode, HWND hwnd, DWORD dwflags,
                                    LPVOID lParam);

// ----------------------------------------------------------------- shell
BOOL WINAPI ShellExecuteEx(LPSHELLEXECUTEINFO lpExecInfo);

// ------------------------------------------------------------- clipboard
BOOL WINAPI OpenClipboard(HWND hWndNewOwner);
BOOL WINAPI EmptyClipboard(void);
HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem);
HANDLE WINAPI GetClipboardData(UINT uFormat);
BOOL WINAPI CloseClipboard(void);
HLOCAL WINAPI LocalAlloc(UINT uFlags, UINT uBytes);
HLOCAL WINAPI LocalFree(HLOCAL hMem);

// ------------------------------------------------------ notification LEDs
BOOL WINAPI NLedSetDevice(UINT nDeviceId, void* pInput);

// ------------------------------------------------------- remote access
DWORD WINAPI RasEnumConnections(LPRASCONN lprasconn, LPDWORD lpcb, LPDWORD lpcConnections);
DWORD WINAPI RasHangUp(HRASCONN hrasconn);

// ---------------------------------------------------------------- tool help
HANDLE WINAPI CreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID);
BOOL WINAPI Process32First(HANDLE hSnapshot, LPPROCESSENTRY32 lppe);
BOOL WINAPI Process32Next(HANDLE hSnapshot, LPPROCESSENTRY32 lppe);
BOOL WINAPI CloseToolhelp32Snapshot(HANDLE hSnapshot);

// ---------------------------------------------------------------- memory
DWORD WINAPI VirtualQuery(LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, DWORD dwLength);

// ------------------------------------------------------------ conversion
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar);

// ------------------------------------------------------------- libraries
HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
FARPROC WINAPI GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName);

}  // extern "C"

// ------------------------------------------------ inline on the device
// No import on the device: the current thread's and process's identifiers
// are words of the kernel data page that every process sees at the same
// address, and SetEvent, ResetEvent and PulseEvent are EventModify.
// Whatever runs this code outside a device must map that page.
enum {
  KernelDataPage = 0xFFFFC800u,
  KernelHandlesOffset = 0x004,
  KernelCurrentThreadSlot = 1,
  KernelCurrentProcessSlot = 2
};
inline DWORD KernelHandleWord(int slot) {
  return reinterpret_cast<const volatile DWORD*>(KernelDataPage + KernelHandlesOffset)[slot];
}
inline DWORD GetCurrentThreadId() { return KernelHandleWord(KernelCurrentThreadSlot); }
inline DWORD GetCurrentProcessId() { return KernelHandleWord(KernelCurrentProcessSlot); }
inline BOOL SetEvent(HANDLE hEvent) { return EventModify(hEvent, EVENT_SET); }
inline BOOL ResetEvent(HANDLE hEvent) { return EventModify(hEvent, EVENT_RESET); }
inline BOOL PulseEvent(HANDLE hEvent) { return EventModify(hEvent, EVENT_PULSE); }
