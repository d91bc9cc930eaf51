/*
 * Stands in for the platform's functions inside the executable and counts, per thread, the calls
 * that reach them. Each COUNTED entry defines a global function with the platform's own signature,
 * which makes a Call object for its duration and forwards to the next definition in load order.
 * The forwarding pointers are looked up while this file's namespace-scope objects are initialised,
 * so an entry can forward only after that. Counting starts on a thread once it has passed a map to
 * CountInto; until then its calls are forwarded uncounted.
 */
#include "counted_calls.h"

#include <cesim/ce.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Null until this thread calls CountInto, and a null pointer means its calls are not counted. The
// map is borrowed from the caller and must outlive its use here. No lock guards it, so threads
// that count at the same time each need a map of their own.
thread_local counted::Counts* t_counts;
// Kept up even while t_counts is null, so switching counting on or off cannot unbalance it. Code
// that a platform function calls back on the same thread also runs at a depth above 0, so the
// platform calls it makes are not counted.
thread_local int t_depth;  // counted calls in progress on this thread

// A function-local static is built on first use, so the vector exists before the first
// NextDefinition call adds to it, and also for a caller of Names() in another file's
// initialisation, whichever file is initialised first.
std::vector<std::string>& NameList() {
  static std::vector<std::string> names;
  return names;
}

// One call, counted when it is the outermost one: calls that cesim's
// functions make of each other are its own business.
class Call {
 public:
  explicit Call(const char* name) {
    // The increment stands first so that && cannot skip it: the destructor takes one off in every
    // case. If SetEvent were to call EventModify, SetEvent would find depth 0 and be counted,
    // EventModify would find 1 and not be, and the two destructors would bring the depth back to
    // 0.
    if (t_depth++ == 0 && t_counts != nullptr) ++(*t_counts)[name];
  }
  // Runs after the forwarded call has returned, or when an exception leaves it, so the whole of
  // that call counts as in progress.
  ~Call() { --t_depth; }
  // A copy would be destroyed without having been counted in. The depth would then drop to -1, the
  // next outermost call would fail the test for 0, and it would go uncounted.
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
};

// The definition the dynamic linker would have chosen but for ours: found
// by our own definition's symbol name, from the objects loaded after us.
void* NextDefinition(void* ours, const char* name) {
  Dl_info info;
  // Stays null when our own symbol cannot be named, so that case and a failed dlsym end in the
  // same abort below.
  void* next = nullptr;
  // The symbol name carries the C++ mangling, which the plain name lacks; it also tells overloads
  // apart, such as the two forms of wcschr. dladdr sees only dynamic symbols, so the executable
  // must export its functions or dli_sname is null. RTLD_NEXT searches the objects after the one
  // this code is in, which keeps the lookup from finding our own definition and calling it without
  // end.
  if (dladdr(ours, &info) != 0 && info.dli_sname != nullptr)
    next = dlsym(RTLD_NEXT, info.dli_sname);
  // Stopping here, during start-up, names the function at fault; a null pointer left in place
  // would crash only at the first call to it.
  if (next == nullptr) {
    std::fprintf(stderr, "call counter: no definition of %s after the executable's\n", name);
    std::abort();
  }
  // Reached once per COUNTED entry, in the order of the entries, because objects in one file are
  // initialised in the order of their definitions.
  NameList().push_back(name);
  return next;
}

}  // namespace

// The ## operator pastes its operands unexpanded. The second macro adds a step in which the
// arguments are expanded first, so a line passed as 50 gives Next50 and not Nextline.
#define COUNTED_CONCAT2(a, b) a##b
#define COUNTED_CONCAT(a, b) COUNTED_CONCAT2(a, b)
// Expands __LINE__ once and hands the result on, so all names within one entry agree. The number,
// unlike the function's name, differs between overloads, but two entries must not share a source
// line. Name is expanded here too, so if it is a macro, the text recorded is what it expands to.
#define COUNTED(Ret, Name, Params, Args) COUNTED_AT(__LINE__, Ret, Name, Params, Args)
// The static_cast picks the overload whose type matches and fails to compile if the header
// declares none, so a wrong signature cannot quietly add a new function. The pointer and its type
// stay local to this file, while the function itself is global so that the dynamic linker can bind
// callers to it. Returning the forwarded call directly also works where Ret is void. Params and
// Args keep their parentheses, which protect their commas and let them serve as parameter list and
// call.
#define COUNTED_AT(line, Ret, Name, Params, Args)                                               \
  namespace {                                                                                   \
  typedef Ret(*COUNTED_CONCAT(Proc, line)) Params;                                              \
  const COUNTED_CONCAT(Proc, line)                                                              \
      COUNTED_CONCAT(Next, line) = reinterpret_cast<COUNTED_CONCAT(Proc, line)>(NextDefinition( \
          reinterpret_cast<void*>(static_cast<COUNTED_CONCAT(Proc, line)>(&::Name)), #Name));   \
  }                                                                                             \
  Ret Name Params {                                                                             \
    Call call(#Name);                                                                           \
    return COUNTED_CONCAT(Next, line) Args;                                                     \
  }

// Affects the calling thread alone. The map is not cleared, so new counts add to what it holds;
// passing null stops the counting, which must happen before the map is destroyed.
void counted::CountInto(Counts* counts) { t_counts = counts; }
// Returns the list itself, not a copy, complete once this file is initialised. wcschr, wcsrchr and
// wcsstr appear twice, once for each overload.
const std::vector<std::string>& counted::Names() { return NameList(); }

// Every function of cesim/ce.h but swprintf and wsprintfW, in its order.
COUNTED(DWORD, GetLastError, (), ())
COUNTED(void, SetLastError, (DWORD error), (error))
COUNTED(HANDLE, CreateEventW,
        (LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
         LPCWSTR lpName),
        (lpEventAttributes, bManualReset, bInitialState, lpName))
COUNTED(BOOL, EventModify, (HANDLE hEvent, DWORD func), (hEvent, func))
COUNTED(BOOL, SetEvent, (HANDLE hEvent), (hEvent))
COUNTED(BOOL, ResetEvent, (HANDLE hEvent), (hEvent))
COUNTED(BOOL, PulseEvent, (HANDLE hEvent), (hEvent))
COUNTED(BOOL, CloseHandle, (HANDLE hObject), (hObject))
COUNTED(HANDLE, CreateThread,
        (LPSECURITY_ATTRIBUTES lpThreadAttributes, DWORD dwStackSize,
         LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
         LPDWORD lpThreadId),
        (lpThreadAttributes, dwStackSize, lpStartAddress, lpParameter, dwCreationFlags, lpThreadId))
COUNTED(BOOL, GetExitCodeThread, (HANDLE hThread, LPDWORD lpExitCode), (hThread, lpExitCode))
COUNTED(DWORD, WaitForSingleObject, (HANDLE hHandle, DWORD dwMilliseconds),
        (hHandle, dwMilliseconds))
COUNTED(DWORD, WaitForMultipleObjects,
        (DWORD nCount, const HANDLE* lpHandles, BOOL fWaitAll, DWORD dwMilliseconds),
        (nCount, lpHandles, fWaitAll, dwMilliseconds))
COUNTED(void, Sleep, (DWORD dwMilliseconds), (dwMilliseconds))
COUNTED(DWORD, GetTickCount, (), ())
COUNTED(void, InitializeCriticalSection, (LPCRITICAL_SECTION lpCriticalSection),
        (lpCriticalSection))
COUNTED(void, DeleteCriticalSection, (LPCRITICAL_SECTION lpCriticalSection), (lpCriticalSection))
COUNTED(void, EnterCriticalSection, (LPCRITICAL_SECTION lpCriticalSection), (lpCriticalSection))
COUNTED(void, LeaveCriticalSection, (LPCRITICAL_SECTION lpCriticalSection), (lpCriticalSection))
COUNTED(DWORD, GetCurrentThreadId, (), ())
COUNTED(DWORD, GetCurrentProcessId, (), ())
COUNTED(LONG, InterlockedIncrement, (LONG volatile * lpAddend), (lpAddend))
COUNTED(LONG, InterlockedDecrement, (LONG volatile * lpAddend), (lpAddend))
COUNTED(LONG, InterlockedExchange, (LONG volatile * Target, LONG Value), (Target, Value))
COUNTED(LONG, InterlockedCompareExchange,
        (LONG volatile * Destination, LONG Exchange, LONG Comperand),
        (Destination, Exchange, Comperand))
COUNTED(size_t, wcslen, (const WCHAR* s), (s))
COUNTED(int, wcscmp, (const WCHAR* a, const WCHAR* b), (a, b))
COUNTED(int, wcsncmp, (const WCHAR* a, const WCHAR* b, size_t n), (a, b, n))
COUNTED(int, _wcsicmp, (const WCHAR* a, const WCHAR* b), (a, b))
COUNTED(int, _wcsnicmp, (const WCHAR* a, const WCHAR* b, size_t n), (a, b, n))
COUNTED(WCHAR*, wcscpy, (WCHAR * dst, const WCHAR* src), (dst, src))
COUNTED(WCHAR*, wcsncpy, (WCHAR * dst, const WCHAR* src, size_t n), (dst, src, n))
COUNTED(WCHAR*, wcscat, (WCHAR * dst, const WCHAR* src), (dst, src))
COUNTED(WCHAR*, wcschr, (WCHAR * s, WCHAR c), (s, c))
COUNTED(const WCHAR*, wcschr, (const WCHAR* s, WCHAR c), (s, c))
COUNTED(WCHAR*, wcsrchr, (WCHAR * s, WCHAR c), (s, c))
COUNTED(const WCHAR*, wcsrchr, (const WCHAR* s, WCHAR c), (s, c))
COUNTED(WCHAR*, wcsstr, (WCHAR * s, const WCHAR* find), (s, find))
COUNTED(const WCHAR*, wcsstr, (const WCHAR* s, const WCHAR* find), (s, find))
COUNTED(long, wcstol, (const WCHAR* s, WCHAR** end, int base), (s, end, base))
COUNTED(int, _wtoi, (const WCHAR* s), (s))
COUNTED(LONG, RegOpenKeyExW,
        (HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult),
        (hKey, lpSubKey, ulOptions, samDesired, phkResult))
COUNTED(LONG, RegCreateKeyExW,
        (HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
         REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
         LPDWORD lpdwDisposition),
        (hKey, lpSubKey, Reserved, lpClass, dwOptions, samDesired, lpSecurityAttributes, phkResult,
         lpdwDisposition))
COUNTED(LONG, RegCloseKey, (HKEY hKey), (hKey))
COUNTED(LONG, RegQueryValueExW,
        (HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
         LPDWORD lpcbData),
        (hKey, lpValueName, lpReserved, lpType, lpData, lpcbData))
COUNTED(LONG, RegSetValueExW,
        (HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
         DWORD cbData),
        (hKey, lpValueName, Reserved, dwType, lpData, cbData))
COUNTED(LONG, RegEnumKeyExW,
        (HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcName, LPDWORD lpReserved,
         LPWSTR lpClass, LPDWORD lpcClass, PFILETIME lpftLastWriteTime),
        (hKey, dwIndex, lpName, lpcName, lpReserved, lpClass, lpcClass, lpftLastWriteTime))
COUNTED(LONG, RegEnumValueW,
        (HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcValueName, LPDWORD lpReserved,
         LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData),
        (hKey, dwIndex, lpValueName, lpcValueName, lpReserved, lpType, lpData, lpcbData))
COUNTED(LONG, RegDeleteKeyW, (HKEY hKey, LPCWSTR lpSubKey), (hKey, lpSubKey))
COUNTED(LONG, RegDeleteValueW, (HKEY hKey, LPCWSTR lpValueName), (hKey, lpValueName))
COUNTED(HANDLE, CeFindFirstRegChange, (HKEY hKey, BOOL bWatchSubtree, DWORD dwNotifyFilter),
        (hKey, bWatchSubtree, dwNotifyFilter))
COUNTED(BOOL, CeFindNextRegChange, (HANDLE hNotify), (hNotify))
COUNTED(BOOL, CeFindCloseRegChange, (HANDLE hNotify), (hNotify))
COUNTED(ATOM, RegisterClassW, (const WNDCLASSW* lpWndClass), (lpWndClass))
COUNTED(BOOL, UnregisterClassW, (LPCWSTR lpClassName, HINSTANCE hInstance),
        (lpClassName, hInstance))
COUNTED(HWND, CreateWindowExW,
        (DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
         int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
         LPVOID lpParam),
        (dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu,
         hInstance, lpParam))
COUNTED(BOOL, DestroyWindow, (HWND hWnd), (hWnd))
COUNTED(LRESULT, DefWindowProcW, (HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam),
        (hWnd, Msg, wParam, lParam))
COUNTED(BOOL, IsWindow, (HWND hWnd), (hWnd))
COUNTED(BOOL, GetMessageW, (LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax),
        (lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax))
COUNTED(BOOL, PeekMessageW,
        (LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg),
        (lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg))
COUNTED(BOOL, TranslateMessage, (const MSG* lpMsg), (lpMsg))
COUNTED(LRESULT, DispatchMessageW, (const MSG* lpMsg), (lpMsg))
COUNTED(BOOL, PostMessageW, (HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam),
        (hWnd, Msg, wParam, lParam))
COUNTED(void, PostQuitMessage, (int nExitCode), (nExitCode))
COUNTED(LRESULT, SendMessageW, (HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam),
        (hWnd, Msg, wParam, lParam))
COUNTED(UINT, RegisterWindowMessageW, (LPCWSTR lpString), (lpString))
COUNTED(UINT_PTR, SetTimer, (HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc),
        (hWnd, nIDEvent, uElapse, lpTimerFunc))
COUNTED(BOOL, KillTimer, (HWND hWnd, UINT_PTR uIDEvent), (hWnd, uIDEvent))
COUNTED(HWND, FindWindowW, (LPCWSTR lpClassName, LPCWSTR lpWindowName), (lpClassName, lpWindowName))
COUNTED(HWND, GetForegroundWindow, (), ())
COUNTED(BOOL, SetForegroundWindow, (HWND hWnd), (hWnd))
COUNTED(HWND, GetDesktopWindow, (), ())
COUNTED(int, GetClassNameW, (HWND hWnd, LPWSTR lpClassName, int nMaxCount),
        (hWnd, lpClassName, nMaxCount))
COUNTED(int, GetWindowTextW, (HWND hWnd, LPWSTR lpString, int nMaxCount),
        (hWnd, lpString, nMaxCount))
COUNTED(LONG, GetWindowLongW, (HWND hWnd, int nIndex), (hWnd, nIndex))
COUNTED(BOOL, ShowWindow, (HWND hWnd, int nCmdShow), (hWnd, nCmdShow))
COUNTED(DWORD, GetWindowThreadProcessId, (HWND hWnd, LPDWORD lpdwProcessId), (hWnd, lpdwProcessId))
COUNTED(void, keybd_event, (BYTE bVk, BYTE bScan, DWORD dwFlags, DWORD dwExtraInfo),
        (bVk, bScan, dwFlags, dwExtraInfo))
COUNTED(BOOL, PostKeybdMessage,
        (HWND hwnd, UINT VKey, KEY_STATE_FLAGS KeyStateFlags, UINT cCharacters,
         UINT* pShiftStateBuffer, UINT* pCharacterBuffer),
        (hwnd, VKey, KeyStateFlags, cCharacters, pShiftStateBuffer, pCharacterBuffer))
COUNTED(DWORD, SetSystemPowerState, (LPCWSTR pwsSystemState, DWORD StateFlags, DWORD Options),
        (pwsSystemState, StateFlags, Options))
COUNTED(DWORD, GetSystemPowerState, (LPWSTR pBuffer, DWORD dwBufChars, PDWORD pdwFlags),
        (pBuffer, dwBufChars, pdwFlags))
COUNTED(void, SystemIdleTimerReset, (), ())
COUNTED(DWORD, SetDevicePower,
        (PVOID pvDevice, DWORD dwDeviceFlags, CEDEVICE_POWER_STATE DeviceState),
        (pvDevice, dwDeviceFlags, DeviceState))
COUNTED(DWORD, GetDevicePower,
        (PVOID pvDevice, DWORD dwDeviceFlags, PCEDEVICE_POWER_STATE pDeviceState),
        (pvDevice, dwDeviceFlags, pDeviceState))
COUNTED(LONG, ChangeDisplaySettingsEx,
        (LPCWSTR lpszDeviceName, LPDEVMODEW lpDevMode, HWND hwnd, DWORD dwflags, LPVOID lParam),
        (lpszDeviceName, lpDevMode, hwnd, dwflags, lParam))
COUNTED(BOOL, ShellExecuteEx, (LPSHELLEXECUTEINFO lpExecInfo), (lpExecInfo))
COUNTED(BOOL, OpenClipboard, (HWND hWndNewOwner), (hWndNewOwner))
COUNTED(BOOL, EmptyClipboard, (), ())
COUNTED(HANDLE, SetClipboardData, (UINT uFormat, HANDLE hMem), (uFormat, hMem))
COUNTED(HANDLE, GetClipboardData, (UINT uFormat), (uFormat))
COUNTED(BOOL, CloseClipboard, (), ())
COUNTED(HLOCAL, LocalAlloc, (UINT uFlags, size_t uBytes), (uFlags, uBytes))
COUNTED(HLOCAL, LocalFree, (HLOCAL hMem), (hMem))
COUNTED(BOOL, NLedSetDevice, (UINT nDeviceId, void* pInput), (nDeviceId, pInput))
COUNTED(DWORD, RasEnumConnections, (LPRASCONN lprasconn, LPDWORD lpcb, LPDWORD lpcConnections),
        (lprasconn, lpcb, lpcConnections))
COUNTED(DWORD, RasHangUp, (HRASCONN hrasconn), (hrasconn))
COUNTED(HANDLE, CreateToolhelp32Snapshot, (DWORD dwFlags, DWORD th32ProcessID),
        (dwFlags, th32ProcessID))
COUNTED(BOOL, Process32First, (HANDLE hSnapshot, LPPROCESSENTRY32 lppe), (hSnapshot, lppe))
COUNTED(BOOL, Process32Next, (HANDLE hSnapshot, LPPROCESSENTRY32 lppe), (hSnapshot, lppe))
COUNTED(BOOL, CloseToolhelp32Snapshot, (HANDLE hSnapshot), (hSnapshot))
COUNTED(size_t, VirtualQuery,
        (LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, size_t dwLength),
        (lpAddress, lpBuffer, dwLength))
COUNTED(int, WideCharToMultiByte,
        (UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
         int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar),
        (CodePage, dwFlags, lpWideCharStr, cchWideChar, lpMultiByteStr, cbMultiByte, lpDefaultChar,
         lpUsedDefaultChar))
COUNTED(HMODULE, LoadLibraryW, (LPCWSTR lpLibFileName), (lpLibFileName))
COUNTED(BOOL, FreeLibrary, (HMODULE hLibModule), (hLibModule))
COUNTED(HMODULE, GetModuleHandleW, (LPCWSTR lpModuleName), (lpModuleName))
COUNTED(FARPROC, GetProcAddressW, (HMODULE hModule, LPCWSTR lpProcName), (hModule, lpProcName))
