// Every platform call is counted once, under its own name, whoever makes it:
// each function of cesim/ce.h (and of the simulated libraries' exports)
// opens with the entry prologue, and none reaches another through its entry.
#include "platform/platform.h"
#include "support/device_fixture.h"
#include "support/source_file.h"

#include "cesim/ce.h"
#include "cesim/services.h"

#include <cctype>
#include <sstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class CallCountTest : public DeviceTest {};

// One row of the test's table: the name the call must be counted under, and the call itself. A
// name may have several rows, as wcschr does for its const and non-const forms.
struct Counted {
  const char* function;
  // Most rows capture the test's locals by reference, so what one row stores, such as a handle, is
  // what later rows use.
  std::function<void()> call;
};

// Makes no platform call, not even DefWindowProcW, so messages that reach the window during a row
// add nothing to that row's counts.
LRESULT Quiet(HWND, UINT, WPARAM, LPARAM) { return 0; }
// Makes no platform call either: anything the thread called could otherwise show up in the growth
// of whichever row was running.
DWORD Idle(LPVOID) { return 7; }

// The functions ce.h declares, by name: lines that begin with a return type
// and a name before the first parenthesis.
std::set<std::string> Declared() {
  std::istringstream in(TestFile(CESIM_CE_HEADER));
  std::set<std::string> names;
  auto word = [](char c) { return std::isalnum((unsigned char)c) || c == '_'; };
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || !word(line[0]) || line.rfind("typedef", 0) == 0) continue;
    size_t paren = line.find('(');
    if (paren == std::string::npos) continue;
    size_t start = paren;
    while (start > 0 && word(line[start - 1])) start--;
    bool typed = line.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_ *") >= start;
    if (start < paren && start > 0 && typed) names.insert(line.substr(start, paren - start));
  }
  return names;
}

// What each call added to the counts.
std::map<std::string, uint32_t> Growth(const std::function<void()>& call) {
  // A copy, not a reference, so it keeps the old numbers while the call runs. It is not const
  // because the lookup below inserts 0 for a name not counted before, which makes a first call
  // grow from 0 to 1.
  std::map<std::string, uint32_t> before = cesim::CallCounts();
  call();
  std::map<std::string, uint32_t> grown;
  // Names whose count stood still are left out, so the result can be compared whole: a count going
  // from 3 to 4 gives one entry of 1, and an unexpected second function gives a second entry.
  for (const auto& [name, count] : cesim::CallCounts())
    if (count != before[name]) grown[name] = count - before[name];
  return grown;
}

TEST_F(CallCountTest, EveryPlatformCallCountsOnceUnderItsOwnName) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = Quiet;
  wc.lpszClassName = u"Counted";
  HWND window = nullptr;
  HANDLE event = nullptr, thread = nullptr, watch = nullptr, snapshot = nullptr, file = nullptr;
  HKEY key = nullptr;
  HMODULE bthutil = nullptr;
  HLOCAL block = nullptr;
  CRITICAL_SECTION cs;
  LONG volatile number = 0;
  WCHAR buffer[64] = u"text";
  DWORD word = 0, size = sizeof word;
  MSG msg;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_DISPLAYORIENTATION;
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  info.lpFile = u"\\Windows\\notes.exe";
  NLED_SETTINGS_INFO led{1, 0, 0, 0, 0, 0, 0};
  CEDEVICE_POWER_STATE power;
  MEMORY_BASIC_INFORMATION region;
  static char image[16];
  cesim::mem::AddImage(image, sizeof image);
  cesim::power::SetDevice(u"WLAN1", D0);
  HRASCONN connection = (HRASCONN)(uintptr_t)cesim::ras::Add(u"Internet");
  char ansi[8];
  const std::vector<Counted> calls = {
      {"GetLastError", [] { GetLastError(); }},
      {"SetLastError", [] { SetLastError(0); }},
      {"CreateEventW", [&] { event = CreateEventW(nullptr, FALSE, FALSE, nullptr); }},
      {"EventModify", [&] { EventModify(event, EVENT_SET); }},
      {"SetEvent", [&] { SetEvent(event); }},
      {"ResetEvent", [&] { ResetEvent(event); }},
      {"PulseEvent", [&] { PulseEvent(event); }},
      {"WaitForSingleObject", [&] { WaitForSingleObject(event, 0); }},
      {"WaitForMultipleObjects", [&] { WaitForMultipleObjects(1, &event, FALSE, 0); }},
      {"CloseHandle", [&] { CloseHandle(event); }},
      {"CreateThread", [&] { thread = CreateThread(nullptr, 0, Idle, nullptr, 0, nullptr); }},
      {"Sleep", [] { Sleep(1); }},
      {"GetExitCodeThread", [&] { GetExitCodeThread(thread, &word); }},
      {"SuspendThread", [&] { SuspendThread(thread); }},
      {"ResumeThread", [&] { ResumeThread(thread); }},
      {"GetTickCount", [] { GetTickCount(); }},
      {"InitializeCriticalSection", [&] { InitializeCriticalSection(&cs); }},
      {"EnterCriticalSection", [&] { EnterCriticalSection(&cs); }},
      {"LeaveCriticalSection", [&] { LeaveCriticalSection(&cs); }},
      {"DeleteCriticalSection", [&] { DeleteCriticalSection(&cs); }},
      {"GetCurrentThreadId", [] { GetCurrentThreadId(); }},
      {"OutputDebugStringW", [] { OutputDebugStringW(u"note"); }},
      {"GetCurrentProcessId", [] { GetCurrentProcessId(); }},
      {"InterlockedIncrement", [&] { InterlockedIncrement(&number); }},
      {"InterlockedDecrement", [&] { InterlockedDecrement(&number); }},
      {"InterlockedExchange", [&] { InterlockedExchange(&number, 3); }},
      {"InterlockedCompareExchange", [&] { InterlockedCompareExchange(&number, 4, 3); }},
      {"wcslen", [&] { wcslen(buffer); }},
      {"wcscmp", [&] { wcscmp(buffer, u"text"); }},
      {"wcsncmp", [&] { wcsncmp(buffer, u"te", 2); }},
      {"_wcsicmp", [&] { _wcsicmp(buffer, u"TEXT"); }},
      {"_wcsnicmp", [&] { _wcsnicmp(buffer, u"TE", 2); }},
      {"wcscpy", [&] { wcscpy(buffer, u"te"); }},
      {"wcsncpy", [&] { wcsncpy(buffer, u"text", 5); }},
      {"wcscat", [&] { wcscat(buffer, u"s"); }},
      {"wcschr", [&] { wcschr(buffer, u'x'); }},
      {"wcschr", [&] { wcschr((const WCHAR*)buffer, u'x'); }},
      {"wcsrchr", [&] { wcsrchr(buffer, u't'); }},
      {"wcsrchr", [&] { wcsrchr((const WCHAR*)buffer, u't'); }},
      {"wcsstr", [&] { wcsstr(buffer, u"xt"); }},
      {"wcsstr", [&] { wcsstr((const WCHAR*)buffer, u"xt"); }},
      {"wcstol", [] { wcstol(u"12", nullptr, 10); }},
      {"_wtoi", [] { _wtoi(u"12"); }},
      {"swprintf", [&] { swprintf(buffer, 64, u"%d", 5); }},
      {"wsprintfW", [&] { wsprintfW(buffer, u"%d", 5); }},
      {"RegCreateKeyExW", [&] { RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Counted", 0, nullptr, 0, 0, nullptr, &key, nullptr); }},
      {"RegCloseKey", [&] { RegCloseKey(key); }},
      {"RegOpenKeyExW", [&] { RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Counted", 0, 0, &key); }},
      {"CeFindFirstRegChange", [&] { watch = CeFindFirstRegChange(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET); }},
      {"RegSetValueExW", [&] { RegSetValueExW(key, u"v", 0, REG_DWORD, (const BYTE*)&word, sizeof word); }},
      {"RegQueryValueExW", [&] { RegQueryValueExW(key, u"v", nullptr, nullptr, (LPBYTE)&word, &size); }},
      {"RegEnumValueW", [&] { DWORD n = 64; RegEnumValueW(key, 0, buffer, &n, nullptr, nullptr, nullptr, nullptr); }},
      {"RegEnumKeyExW", [&] { DWORD n = 64; RegEnumKeyExW(key, 0, buffer, &n, nullptr, nullptr, nullptr, nullptr); }},
      {"RegDeleteValueW", [&] { RegDeleteValueW(key, u"v"); }},
      {"RegFlushKey", [&] { RegFlushKey(key); }},
      {"CeFindNextRegChange", [&] { CeFindNextRegChange(watch); }},
      {"CeFindCloseRegChange", [&] { CeFindCloseRegChange(watch); }},
      {"RegDeleteKeyW", [&] { RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Counted"); }},
      {"RegisterClassW", [&] { RegisterClassW(&wc); }},
      {"CreateWindowExW", [&] { window = CreateWindowExW(0, u"Counted", u"Title", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr); }},
      {"IsWindow", [&] { IsWindow(window); }},
      {"RegisterWindowMessageW", [] { RegisterWindowMessageW(u"Counted"); }},
      {"PostMessageW", [&] { PostMessageW(window, WM_USER, 0, 0); }},
      {"PeekMessageW", [&] { PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); }},
      {"GetMessageW", [&] { GetMessageW(&msg, nullptr, 0, 0); }},
      {"TranslateMessage", [&] { TranslateMessage(&msg); }},
      {"DispatchMessageW", [&] { DispatchMessageW(&msg); }},
      {"SendMessageW", [&] { SendMessageW(window, WM_USER, 0, 0); }},
      {"DefWindowProcW", [&] { DefWindowProcW(window, WM_USER, 0, 0); }},
      {"SetTimer", [&] { SetTimer(window, 1, 100, nullptr); }},
      {"KillTimer", [&] { KillTimer(window, 1); }},
      {"FindWindowW", [] { FindWindowW(u"Counted", nullptr); }},
      {"GetForegroundWindow", [] { GetForegroundWindow(); }},
      {"SetForegroundWindow", [&] { SetForegroundWindow(window); }},
      {"GetDesktopWindow", [] { GetDesktopWindow(); }},
      {"GetClassNameW", [&] { GetClassNameW(window, buffer, 64); }},
      {"GetWindowTextW", [&] { GetWindowTextW(window, buffer, 64); }},
      {"GetWindowLongW", [&] { GetWindowLongW(window, GWL_STYLE); }},
      {"ShowWindow", [&] { ShowWindow(window, SW_SHOW); }},
      {"GetWindowThreadProcessId", [&] { GetWindowThreadProcessId(window, &word); }},
      {"DestroyWindow", [&] { DestroyWindow(window); }},
      {"UnregisterClassW", [] { UnregisterClassW(u"Counted", nullptr); }},
      {"PostQuitMessage", [] { PostQuitMessage(0); }},
      {"keybd_event", [] { keybd_event(65, 0, 0, 0); }},
      {"PostKeybdMessage", [] { UINT s = 0x80, c = 97; PostKeybdMessage((HWND)-1, 65, 0x80, 1, &s, &c); }},
      {"SetSystemPowerState", [] { SetSystemPowerState(nullptr, POWER_STATE_ON, 0); }},
      {"GetSystemPowerState", [&] { GetSystemPowerState(nullptr, 0, &word); }},
      {"SystemIdleTimerReset", [] { SystemIdleTimerReset(); }},
      {"SetDevicePower", [] { SetDevicePower((PVOID)u"WLAN1", POWER_NAME, D0); }},
      {"GetDevicePower", [&] { GetDevicePower((PVOID)u"WLAN1", POWER_NAME, &power); }},
      {"ChangeDisplaySettingsEx", [&] { ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr); }},
      {"ShellExecuteEx", [&] { ShellExecuteEx(&info); }},
      {"OpenClipboard", [] { OpenClipboard(nullptr); }},
      {"EmptyClipboard", [] { EmptyClipboard(); }},
      {"LocalAlloc", [&] { block = LocalAlloc(LMEM_FIXED, 4); }},
      {"SetClipboardData", [&] { SetClipboardData(CF_UNICODETEXT, block); }},
      {"GetClipboardData", [] { GetClipboardData(CF_UNICODETEXT); }},
      {"CloseClipboard", [] { CloseClipboard(); }},
      {"LocalAlloc", [&] { block = LocalAlloc(LMEM_FIXED, 4); }},
      {"LocalFree", [&] { LocalFree(block); }},
      {"NLedSetDevice", [&] { NLedSetDevice(NLED_SETTINGS_INFO_ID, &led); }},
      {"RasEnumConnections", [&] { size = 0; RasEnumConnections(nullptr, &size, &word); }},
      {"RasHangUp", [&] { RasHangUp(connection); }},
      {"CreateToolhelp32Snapshot", [&] { snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0); }},
      {"Process32First", [&] { Process32First(snapshot, &entry); }},
      {"Process32Next", [&] { Process32Next(snapshot, &entry); }},
      {"CloseToolhelp32Snapshot", [&] { CloseToolhelp32Snapshot(snapshot); }},
      {"VirtualQuery", [&] { VirtualQuery(image, &region, sizeof region); }},
      {"WideCharToMultiByte", [&] { WideCharToMultiByte(CP_ACP, 0, u"a", 1, ansi, 8, nullptr, nullptr); }},
      {"MultiByteToWideChar", [&] { MultiByteToWideChar(CP_ACP, 0, "a", 1, buffer, 64); }},
      {"CreateFileW", [&] { file = CreateFileW(u"\\counted.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr); }},
      {"WriteFile", [&] { WriteFile(file, "a", 1, &word, nullptr); }},
      {"GetFileSize", [&] { GetFileSize(file, nullptr); }},
      {"ReadFile", [&] { ReadFile(file, ansi, 1, &word, nullptr); }},
      {"LoadLibraryW", [&] { bthutil = LoadLibraryW(u"bthutil.dll"); }},
      {"GetModuleHandleW", [] { GetModuleHandleW(u"coredll.dll"); }},
      {"GetProcAddressW", [&] { GetProcAddressW(bthutil, u"BthGetMode"); }},
      {"BthGetMode", [&] { GetProcAddressAs<BthGetModeProc>(bthutil, u"BthGetMode")(&word); }},
      {"BthSetMode", [&] { GetProcAddressAs<BthSetModeProc>(bthutil, u"BthSetMode")(BTH_CONNECTABLE); }},
      {"IsAPIReady", [] { GetProcAddressAs<IsAPIReadyProc>(GetModuleHandleW(u"coredll.dll"), u"IsAPIReady")(SH_SHELL); }},
      {"FreeLibrary", [&] { FreeLibrary(bthutil); }},
  };
  std::set<std::string> tried;
  for (const Counted& c : calls) {
    std::map<std::string, uint32_t> grown = Growth(c.call);
    // Reaching an export takes its look-ups, counted under their own names.
    if (c.function == std::string("BthGetMode") || c.function == std::string("BthSetMode") ||
        c.function == std::string("IsAPIReady")) {
      grown.erase("GetProcAddressW");
      grown.erase("GetModuleHandleW");
    }
    EXPECT_EQ(grown, (std::map<std::string, uint32_t>{{c.function, 1}})) << c.function;
    tried.insert(c.function);
  }
  std::set<std::string> declared = Declared();
  ASSERT_FALSE(declared.empty()) << CESIM_CE_HEADER;
  for (const std::string& name : declared) EXPECT_EQ(tried.count(name), 1u) << name << " is not tried";
  CloseHandle(thread);
}

}  // namespace
