#include "platform/cesim/src/pe_bindings.h"

#include "platform/cesim/src/module_calls.h"
#include "platform/cesim/src/schedule.h"

#include "cesim/ce.h"

#include <cctype>
#include <cstring>
#include <exception>
#include <map>

namespace cesim::pe {
namespace {

// The gate of platform function F: F's own signature, on cesim's side of the
// module's frames. A thread ended inside F leaves through it.
template <auto F>
struct Gate;
template <class R, class... A, R (*F)(A...)>
struct Gate<F> {
  static R Call(A... a) {
    try {
      return F(a...);
    } catch (const core::ThreadKilled&) {
    } catch (const std::exception& e) {
      core::Fatal(std::string("an exception would leave cesim into a PE module's frames: ") + e.what());
    } catch (...) {
      core::Fatal("an exception would leave cesim into a PE module's frames");
    }
    core::LeaveModuleFrames();  // outside the handler, which has ended
  }
};

template <auto F>
uintptr_t Gated() {
  return reinterpret_cast<uintptr_t>(&Gate<F>::Call);
}
template <class F>
uintptr_t Plain(F* f) {
  return reinterpret_cast<uintptr_t>(f);
}

using Table = std::map<std::string, uintptr_t>;

#define GATED(name) {#name, Gated<&::name>()}
// A name the C library declares too, for wchar_t: cesim's 2-byte one by its type.
#define WIDE(name, type) {#name, Gated<static_cast<type>(&::name)>()}

// coredll.dll's exports that cesim implements. Not here: SetEvent,
// ResetEvent, PulseEvent (EventModify on the device), GetCurrentThreadId and
// GetCurrentProcessId (the kernel data page), all inline on the device; and
// swprintf, whose coredll form takes no buffer size.
const Table& Coredll() {
  static const Table table = {
      GATED(GetLastError), GATED(SetLastError),
      // kernel
      GATED(CreateEventW), GATED(EventModify), GATED(CloseHandle), GATED(CreateThread), GATED(GetExitCodeThread),
      GATED(SuspendThread), GATED(ResumeThread), GATED(WaitForSingleObject), GATED(WaitForMultipleObjects),
      GATED(Sleep), GATED(GetTickCount), GATED(InitializeCriticalSection), GATED(DeleteCriticalSection),
      GATED(EnterCriticalSection), GATED(LeaveCriticalSection), GATED(InterlockedIncrement),
      GATED(InterlockedDecrement), GATED(InterlockedExchange), GATED(InterlockedCompareExchange),
      GATED(OutputDebugStringW),
      // the C library: the 2-byte wide-string routines are cesim's; the byte routines the C library's
      WIDE(wcslen, size_t (*)(const WCHAR*)), WIDE(wcscmp, int (*)(const WCHAR*, const WCHAR*)),
      WIDE(wcsncmp, int (*)(const WCHAR*, const WCHAR*, size_t)), GATED(_wcsicmp), GATED(_wcsnicmp),
      WIDE(wcscpy, WCHAR* (*)(WCHAR*, const WCHAR*)), WIDE(wcsncpy, WCHAR* (*)(WCHAR*, const WCHAR*, size_t)),
      WIDE(wcscat, WCHAR* (*)(WCHAR*, const WCHAR*)), WIDE(wcschr, const WCHAR* (*)(const WCHAR*, WCHAR)),
      WIDE(wcsrchr, const WCHAR* (*)(const WCHAR*, WCHAR)),
      WIDE(wcsstr, const WCHAR* (*)(const WCHAR*, const WCHAR*)),
      WIDE(wcstol, long (*)(const WCHAR*, WCHAR**, int)), GATED(_wtoi),
      {"wsprintfW", Plain(&::wsprintfW)},  // variadic: no gate, and it never waits
      {"memcpy", Plain(&std::memcpy)}, {"memmove", Plain(&std::memmove)}, {"memset", Plain(&std::memset)},
      {"memcmp", Plain(&std::memcmp)},
      // registry
      GATED(RegOpenKeyExW), GATED(RegCreateKeyExW), GATED(RegCloseKey), GATED(RegQueryValueExW),
      GATED(RegSetValueExW), GATED(RegEnumKeyExW), GATED(RegEnumValueW), GATED(RegDeleteKeyW),
      GATED(RegDeleteValueW), GATED(CeFindFirstRegChange), GATED(CeFindNextRegChange),
      GATED(CeFindCloseRegChange),
      // windows and messages
      GATED(RegisterClassW), GATED(UnregisterClassW), GATED(CreateWindowExW), GATED(DestroyWindow),
      GATED(DefWindowProcW), GATED(IsWindow), GATED(GetMessageW), GATED(PeekMessageW), GATED(TranslateMessage),
      GATED(DispatchMessageW), GATED(PostMessageW), GATED(PostQuitMessage), GATED(SendMessageW),
      GATED(RegisterWindowMessageW), GATED(SetTimer), GATED(KillTimer), GATED(FindWindowW),
      GATED(GetForegroundWindow), GATED(SetForegroundWindow), GATED(GetDesktopWindow), GATED(GetClassNameW),
      GATED(GetWindowTextW), GATED(GetWindowLongW), GATED(ShowWindow), GATED(GetWindowThreadProcessId),
      // keyboard, power, display, shell
      GATED(keybd_event), GATED(PostKeybdMessage), GATED(SetSystemPowerState), GATED(GetSystemPowerState),
      GATED(SystemIdleTimerReset), GATED(SetDevicePower), GATED(GetDevicePower), GATED(ChangeDisplaySettingsEx),
      GATED(ShellExecuteEx),
      // clipboard and memory
      GATED(OpenClipboard), GATED(EmptyClipboard), GATED(SetClipboardData), GATED(GetClipboardData),
      GATED(CloseClipboard), GATED(LocalAlloc), GATED(LocalFree), GATED(VirtualQuery),
      // LEDs, remote access, conversion, libraries
      GATED(NLedSetDevice), GATED(RasEnumConnections), GATED(RasHangUp), GATED(WideCharToMultiByte),
      GATED(LoadLibraryW), GATED(FreeLibrary), GATED(GetModuleHandleW), GATED(GetProcAddressW),
  };
  return table;
}

const Table& Toolhelp() {
  static const Table table = {
      GATED(CreateToolhelp32Snapshot),
      GATED(Process32First),
      GATED(Process32Next),
      GATED(CloseToolhelp32Snapshot),
  };
  return table;
}

#undef GATED
#undef WIDE

const Table* TableOf(std::string name) {
  for (char& c : name) c = (char)std::tolower((unsigned char)c);
  if (name == "coredll.dll") return &Coredll();
  if (name == "toolhelp.dll") return &Toolhelp();
  return nullptr;
}

}  // namespace

uintptr_t Binding(const std::string& dll, const std::string& name) {
  const Table* table = TableOf(dll);
  if (!table) return 0;
  auto it = table->find(name);
  return it == table->end() ? 0 : it->second;
}

bool ProvidesDll(const std::string& dll) { return TableOf(dll) != nullptr; }

std::vector<std::string> BoundNames(const std::string& dll) {
  std::vector<std::string> names;
  if (const Table* table = TableOf(dll))
    for (auto& [name, address] : *table) names.push_back(name);
  return names;
}

}  // namespace cesim::pe
