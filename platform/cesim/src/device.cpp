// Booting and shutting down the device: every part's state starts afresh.
#include "platform/cesim/src/core.h"
#include "platform/cesim/src/schedule.h"

#include "cesim/device.h"

namespace cesim::core {
namespace {

DWORD g_hostPid = 0;

// A function-local static exists by its first use, so initialisers in other source files can
// register hooks whatever order they run in.
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

void ResetAll() {
  for (auto& reset : ResetHooks()) reset();
  ResetHandles();
  ResetTrace();
  ResetThreadsAndProcesses();
  ResetLoaderLock();
  ResetCalls();
}

}  // namespace

void OnReset(std::function<void()> reset) { ResetHooks().push_back(std::move(reset)); }

}  // namespace cesim::core

namespace cesim {

using namespace core;

void Boot(const Options& options) {
  Locked lock;
  if (g_schedule.booted) Fatal("Boot while the device is running");
  g_schedule.options = options;
  g_schedule.now = 0;
  g_schedule.realStart = std::chrono::steady_clock::now();
  g_schedule.seq = 0;
  g_schedule.rng.seed(options.seed);
  g_schedule.threads.clear();
  // Must come before NewProcess, since the reset clears the process table and would wipe out the
  // host process.
  ResetAll();
  g_hostPid = core::NewProcess(options.hostImage);
  AdoptDriver(g_hostPid);
  g_schedule.booted = true;
}

void Shutdown() {
  Locked lock;
  if (!g_schedule.booted) return;
  // Threads end before ResetAll clears the state they may still be using. A Shutdown without a
  // running device has already returned above.
  EndAllThreads(lock);
  ResetAll();
  g_schedule.running = nullptr;
  t_self = nullptr;
  g_schedule.booted = false;
}

uint64_t Now() { return core::Now(); }
DWORD HostProcess() { return g_hostPid; }

}  // namespace cesim
