// The key path end to end: "tapmux.dll" loaded on the simulated device with a
// registry configuration given inline, a simulated host bound to it, and the
// trace of what each key event did.
//
// Gestures run RunProgram actions whose paths name them ("\click.exe"), so a
// gesture shows as a ShellExecuteEx line at the virtual time it ran.
#pragma once

#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

#include "cesim/registry.h"
#include "cesim/services.h"
#include "cesim/wm.h"

#include <memory>
#include <string>
#include <vector>

namespace hook {

typedef std::vector<std::string> Lines;

inline std::string Press(int vk) { return "keybd_event(" + std::to_string(vk) + ", 0, 0x4, 0)"; }
inline std::string Release(int vk) { return "keybd_event(" + std::to_string(vk) + ", 0, 0x6, 0)"; }

// A ShellExecuteEx line as the trace shows it for "\<program>".
inline std::string Launch(const std::string& program) {
  return "ShellExecuteEx({lpVerb=\"Open\", lpFile=\"\\" + program +
         "\", lpParameters=NULL, nShow=1})";
}
const char KeepAwake1[] = "SetSystemPowerState(NULL, 0x10000, 0x1000)";
const char KeepAwake2[] = "SystemIdleTimerReset()";

// Host keys named Key0, Key1, ...
inline SimHost::KeyNames Names(size_t count) {
  SimHost::KeyNames names;
  for (size_t i = 0; i < count; ++i) names.push_back(u"Key" + std::u16string(1, u'0' + i % 10));
  return names;
}

class HookTest : public ModuleTest {
 protected:

  // Imports `reg`, loads the module (which loads it) and binds a host.
  void Start(const std::string& reg, const SimHost::KeyNames& names = Names(8),
             const SimHost::Options& options = SimHost::Options()) {
    ImportRegistry(RegFile(reg));
    Load();
    host_.reset(new SimHost(names, options));
    host_->Init();
    origin_ = cesim::Now();
  }
  void TearDown() override {
    host_.reset();
    ModuleTest::TearDown();
  }

  // Milliseconds since Start, the time base of the trace.
  int64_t Time() const { return (int64_t)(cesim::Now() - origin_); }

  // Trace lines containing `part`, with their times.
  std::vector<cesim::TraceLine> Find(const std::string& part) const {
    std::vector<cesim::TraceLine> found;
    for (const cesim::TraceLine& line : cesim::TraceLines())
      if (line.text.find(part) != std::string::npos) found.push_back(line);
    return found;
  }
  // Times of the program's launches.
  std::vector<int64_t> Launches(const std::string& program) const {
    std::vector<int64_t> times;
    for (const cesim::TraceLine& line : Find(Launch(program))) times.push_back(line.time);
    return times;
  }
  size_t AllLaunches() const { return Find("ShellExecuteEx(").size(); }

  std::unique_ptr<SimHost> host_;
  uint64_t origin_ = 0;
};

}  // namespace hook
