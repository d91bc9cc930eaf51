// cesim's face for tests, on Windows. The process the test runs in is the
// device: each test runs in a process of its own (scripts/wine/run-wine-tests
// starts one per test), so booting has nothing to reset. What only a
// simulation has (its trace, failure injection, virtual time) is not here:
// the checks that use it are marked CESIM_ONLY (support/known_difference.h),
// and one that is not fails.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cesim {

struct Options {
  bool real = false;
  uint32_t seed = 0;
  DWORD tickStart = 0;
  uint64_t timeBoundMs = 30 * 60 * 1000;
  std::u16string hostImage = u"\\Windows\\device.exe";
};

// Sets the origin of Now().
void Boot(const Options& options = Options());
void Shutdown();

// Milliseconds since Boot, on the real clock.
uint64_t Now();

DWORD HostProcess();
// Threads of this process started since Boot and still running.
size_t LiveThreads();
// Kernel handles this process holds (GetProcessHandleCount).
size_t OpenHandles();

// A simulation's trace: Windows writes none, so these are always empty.
struct TraceLine {
  int64_t time;
  std::string text;
};
std::vector<TraceLine> TraceLines();
std::vector<std::string> TraceTexts();
std::string TraceDump();
void ClearTrace();
void Record(const std::string& text);

// Failure injection does not exist on Windows: a test that asks for it fails here.
void Fail(const std::string& function, uint32_t from = 1, bool always = true);
void ClearFailures();
uint32_t CallCount(const std::string& function);

}  // namespace cesim
