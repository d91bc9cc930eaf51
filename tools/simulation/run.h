// Running a script on the simulated device and its world (platform/world):
// boot with the module, the host keyboard driver, the configuration
// application and the shell's desktop, then each command at its script time,
// the wind-down and the unload.
#pragma once

#include "tools/scenario/expect.h"
#include "tools/scenario/script.h"

#include "cesim/device.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct RegistryFile {
  std::string name, bytes;
};

// Imports `file` on the running device: a provisioning document (by its
// form) as the configuration manager applies it, all or nothing; a .reg
// file refused whole at a line Windows would skip, or `asWindows`, as
// Windows imports it, skipping such lines.
void ImportRegistryFile(const RegistryFile& file, bool asWindows);

struct RunOptions {
  std::vector<RegistryFile> registry;  // --registry files (.reg or provisioning documents), imported in order
  bool asWindows = false;              // imported as Windows imports them, skipping what it skips
  bool real = false;
  uint32_t seed = 0;
  uint32_t tickStart = 0;
  std::string modulePath;              // the shared object behind "tapmux.dll"
  std::string scriptName;              // for the run's own warnings
};

// The longest a run goes on after its last line when nothing stops it first.
constexpr uint64_t kWindDownMs = 10000;
// Script time 0 lies this long after the module was loaded: its start-up
// timer's first tick (2000 ms) has loaded the configuration.
constexpr uint64_t kBootMs = 2001;

struct Outcome {
  std::vector<TraceEntry> trace;          // boot included (negative times), in script time
  std::vector<cesim::DebugLine> module;   // what the module wrote on its debug channel
  std::vector<int64_t> ran;               // when each of the script's commands ran, in script time
};

// Runs the script on a freshly booted device and returns what it did.
// Shuts the device down. Throws std::runtime_error when the module cannot
// be loaded.
Outcome Run(const Script& script, const RunOptions& options);

// The trace so far, in script time (for a halted run).
std::vector<TraceEntry> TraceSoFar();

}  // namespace sim
