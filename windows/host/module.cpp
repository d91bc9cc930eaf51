/*
 * Keeps one loaded module in file-level state: LoadModule fills Module, Init and KeyTrap,
 * BindModule hands the host's binding values to Init, TrapKey forwards key events, and
 * UnloadModule clears the pointers again. The thread ids noted just before loading are the
 * baseline for the unload check. A thread that appears later counts as the module's, even one the
 * host starts, so lasting host threads must exist before LoadModule.
 */
#include "windows/host/module.h"

#include "windows/host/keyboard.h"

#include <tlhelp32.h>

#include <mutex>
#include <set>

namespace {

typedef void(__cdecl* InitProc)(DWORD_PTR, DWORD, DWORD, DWORD, DWORD, DWORD);
typedef int(__cdecl* KeyTrapProc)(int, int);

HMODULE Module;
InitProc Init;
KeyTrapProc KeyTrap;

std::mutex ThreadsLock;
std::set<DWORD> ThreadsBeforeLoad;

std::set<DWORD> ThreadsOfThisProcess() {
  std::set<DWORD> threads;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  // A thread snapshot covers the whole system whatever process id is passed, hence the filter on
  // the owner.
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.insert(entry.th32ThreadID);
  CloseHandle(snapshot);
  return threads;
}

// Threads that came with the module and are still there.
std::set<DWORD> ModuleThreadsLeft() {
  std::set<DWORD> left;
  std::lock_guard<std::mutex> hold(ThreadsLock);
  for (DWORD id : ThreadsOfThisProcess())
    if (!ThreadsBeforeLoad.count(id)) left.insert(id);
  return left;
}

template <class F>
F Export(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(Module, name)));
}

}  // namespace

bool LoadModule(const std::wstring& path) {
  {
    std::lock_guard<std::mutex> hold(ThreadsLock);
    // Must come before LoadLibraryW, or threads started during the load would count as the host's
    // own.
    ThreadsBeforeLoad = ThreadsOfThisProcess();
  }
  Module = LoadLibraryW(path.c_str());
  if (!Module) return false;
  Init = Export<InitProc>("Init");
  KeyTrap = Export<KeyTrapProc>("KeyTrap");
  return Init && KeyTrap;
}

bool BindModule() {
  if (!Init) return false;
  HostBindingOffsets o = BindingOffsets();
  Init(o.AddressInsideHost, o.RvaKeyDown, o.RvaKeyUp, o.RvaKeyHold, o.RvaKeyTablePointer, o.KeyCount);
  return true;
}

// -1 means no module is bound to ask, distinct from the module's own 0 (taken) and 1 (passed).
int TrapKey(int eventType, int keyIndex) { return KeyTrap ? KeyTrap(eventType, keyIndex) : -1; }

// The module's threads end inside FreeLibrary's unload steps; their exit
// passes through the loader lock, so they are gone only shortly after.
bool UnloadModule(DWORD timeoutMs, std::string* problem) {
  if (!Module) {
    *problem = "the module is not loaded";
    return false;
  }
  // The check below could not fail if the threads were not seen at all.
  if (ModuleThreadsLeft().empty()) {
    *problem = "no thread of the module is seen before unloading";
    return false;
  }
  FreeLibrary(Module);
  Module = NULL;
  Init = NULL;
  KeyTrap = NULL;
  DWORD start = GetTickCount();
  std::set<DWORD> left;
  while (!(left = ModuleThreadsLeft()).empty() && GetTickCount() - start < timeoutMs) Sleep(20);
  if (left.empty()) return true;
  *problem = std::to_string(left.size()) + " thread(s) of the module still running";
  return false;
}
