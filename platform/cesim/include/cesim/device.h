// cesim's face for tests and tools: booting a simulated device, its
// processes and threads, the clock, the trace and failure injection.
// The module never includes this; it sees only the platform calls of ce.h.
#pragma once

#include "cesim/ce.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cesim {

struct Options {
  bool real = false;         // OS threads on the monotonic clock instead of virtual time
  uint32_t seed = 0;         // 0: first-in-first-out scheduling; else seeded pseudo-random
  DWORD tickStart = 0;       // GetTickCount at boot
  uint64_t timeBoundMs = 30 * 60 * 1000;  // virtual time after which the run is stopped
  std::u16string hostImage = u"\\Windows\\device.exe";  // process of the booting thread
};

// Boots the device; the calling thread becomes its driving thread, in the
// host process. Shutdown ends every other simulated thread and forgets all.
void Boot(const Options& options = Options());
void Shutdown();

// Milliseconds since boot (virtual or real).
uint64_t Now();

// Processes and threads.
DWORD HostProcess();
DWORD NewProcess(const std::u16string& image);
// A thread of process `pid` running `body`; returns its open handle.
HANDLE StartThread(DWORD pid, std::function<void()> body, const std::string& name = "");
size_t LiveThreads();   // simulated threads other than the driving thread
size_t LiveThreadsOf(DWORD pid);  // the same, of one process
// Threads of one process suspended before their start, which never ran.
size_t SuspendedBeforeStartOf(DWORD pid);
size_t OpenHandles();   // kernel objects, registry keys and snapshots
// Virtual mode: every simulated thread but the caller waits with no deadline,
// so nothing happens until the caller acts.
bool Quiescent();
// Ends process `pid`: its threads are gone, then the DLLs it loaded see
// DLL_PROCESS_DETACH with a non-null reserved pointer.
void ExitProcess(DWORD pid);

// The trace: one line per call with an effect outside the module.
struct TraceLine {
  int64_t time;  // milliseconds relative to the trace origin
  std::string text;
};
std::vector<TraceLine> TraceLines();
std::vector<std::string> TraceTexts();  // the texts without times
std::string TraceDump();                // "TIME TEXT\n" lines
void ClearTrace();
void SetTraceOrigin(uint64_t now);      // time 0 of the printed trace
void Record(const std::string& text);   // a line of a tool or simulated peer, at Now()
void RecordAt(uint64_t time, const std::string& text);

// What was written to the debug channel (OutputDebugStringW), apart from the
// trace: each text with its time, the thread that wrote it and the number of
// trace lines written before it, so that a tool can show it among them.
struct DebugLine {
  int64_t time;  // milliseconds relative to the trace origin
  size_t after;  // trace lines written before it
  DWORD thread;
  std::string text;
};
std::vector<DebugLine> DebugLines();

// Failure injection: from the `from`-th call on (always) or at that call
// only, counted from this Fail. Calls that have no way to fail ignore it.
void Fail(const std::string& function, uint32_t from = 1, bool always = true);
void ClearFailures();
// Calls of a platform function since Boot, or since Fail named it last (the
// count Fail's `from` refers to). Every platform call is counted, whoever
// makes it; cesim's services do not reach one another through their entries.
uint32_t CallCount(const std::string& function);
// Every platform function called since Boot (or its last Fail), with its count.
std::map<std::string, uint32_t> CallCounts();

// What happens when the run stops on a deadlock or its time bound: by
// default the report goes to stderr and the process exits with code 3.
// The handler runs without the state lock (it may read the trace); if it
// returns, the default follows.
void SetHaltHandler(std::function<void(const std::string& report)> handler);

}  // namespace cesim
