// cesim's face for tests, on Windows: the clock, threads and handles of the
// test's own process; the simulation's trace and failure injection fail the
// test that asks for them.
#include "cesim/device.h"
#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <set>

namespace cesim {
namespace {

DWORD BootTick;
std::set<DWORD> ThreadsAtBoot;

// The snapshot holds the threads of the whole system, hence the check of the owner. If it cannot
// be taken the set is empty, and LiveThreads then gives 0.
std::set<DWORD> ThreadsOfThisProcess() {
  std::set<DWORD> threads;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 entry = {};
  // Thread32First fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.insert(entry.th32ThreadID);
  CloseHandle(snapshot);
  return threads;
}

// ADD_FAILURE does not end the test, so callers still go on to return an empty value.
void SimulationOnly(const char* what) { ADD_FAILURE() << what << " is cesim's own: Windows has none"; }

}  // namespace

void Boot(const Options&) {
  BootTick = GetTickCount();
  ThreadsAtBoot = ThreadsOfThisProcess();
}

void Shutdown() {}

// The subtraction is done in 32 bits, so it survives a wrap of the tick count: from 0xFFFFFFF0 to
// 0x10 is 32 ms.
uint64_t Now() { return GetTickCount() - BootTick; }

DWORD HostProcess() { return GetCurrentProcessId(); }

size_t LiveThreads() {
  size_t live = 0;
  // With threads 1 and 2 at boot and 2 and 3 now, the result is 1.
  for (DWORD id : ThreadsOfThisProcess()) live += ThreadsAtBoot.count(id) ? 0 : 1;
  return live;
}

size_t OpenHandles() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return count;
}

std::vector<TraceLine> TraceLines() {
  SimulationOnly("the trace");
  return {};
}

std::vector<std::string> TraceTexts() {
  SimulationOnly("the trace");
  return {};
}

std::string TraceDump() {
  SimulationOnly("the trace");
  return std::string();
}

// Does nothing and, unlike reading the trace, does not fail the test.
void ClearTrace() {}
void Record(const std::string&) {}

void Fail(const std::string& function, uint32_t, bool) { SimulationOnly(("failure injection (" + function + ")").c_str()); }
void ClearFailures() {}

uint32_t CallCount(const std::string&) {
  SimulationOnly("the call count");
  return 0;
}

}  // namespace cesim

std::vector<std::string> TraceFrom(const std::string&) { return cesim::TraceTexts(); }
