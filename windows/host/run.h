// A tapmux-sim scenario (tools/scenario/script.h) run against the real
// tapmux.dll, on the real clock: the boot with the configuration imported
// by Windows' own reg import, the configuration application and the shell's
// desktop; each timed line at its script time; the wind-down and the
// unload. What cesim simulates has its counterpart here: real windows in
// processes of the image names the script gives (apps.h), the registry
// edited by another process (the configuration application), the host's
// input method and the lock as registry writes, the device state of the
// system actions in the pretend device (platform/win32/pretend_device.h),
// "bthutil.dll" built for the test.
#pragma once

#include "tools/scenario/script.h"
#include "windows/host/trace.h"

#include <string>
#include <vector>

struct RunPaths {
  std::wstring module;    // tapmux.dll
  std::wstring binDir;    // world-app.exe, the bthutil.dll variants
  std::wstring tempDir;   // this run's files
  bool keepLoaded = false;  // no wind-down and no unload: the process ends at the last line with the module loaded
};

struct RunResult {
  std::vector<TraceLine> trace;
  std::string problem;            // a fault of the run (a thread left, a window that never came)
  std::vector<LONG> lateness;     // how late each timed line ran, in ms
};

// The script's commands that have no counterpart on Windows, as a message
// naming the line; empty when every command has one.
std::string WithoutCounterpart(const sim::Script& script, const std::string& scriptName);

// `registry`: the .reg files imported before the script's registry blocks.
RunResult RunScenario(const sim::Script& script, const std::vector<std::wstring>& registry, const RunPaths& paths);
