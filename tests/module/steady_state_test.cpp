// What the loaded module costs over time: nothing at all while nothing
// happens, and no memory that grows with the number of reloads.
#include "support/module_fixture.h"
#include "platform/world/sim_host.h"

#include "cesim/services.h"

#include <map>
#include <string>

namespace {

const char* const Configuration = R"(REGEDIT4
[HKEY_LOCAL_MACHINE\Software\Quorvane]
"VibrateOnAction"=dword:1
[HKEY_LOCAL_MACHINE\Software\Quorvane\WindowExceptions\Class]
"Dialog"=""
[HKEY_LOCAL_MACHINE\Software\Quorvane\Keys\2]
"Active"=dword:1
[HKEY_LOCAL_MACHINE\Software\Quorvane\Keys\2\*]
"ProcessKey"=dword:1
[HKEY_LOCAL_MACHINE\Software\Quorvane\Keys\2\*\Click]
"ActionType"=dword:3
"Text"="typed"
[HKEY_LOCAL_MACHINE\Software\Quorvane\Keys\2\notes]
"ProcessKey"=dword:1
"WindowText"="Notes"
"KeyMode"=dword:1
"KeyMapCode"=dword:41
)";

class SteadyStateTest : public ModuleTest {};

// Once the start-up load is done and every thread waits, twenty minutes of virtual
// time passes without one platform call: no thread polls or wakes.
TEST_F(SteadyStateTest, NothingRunsWhileNothingHappens) {
  ImportRegistry(Configuration);
  Load();
  SimHost host({u"Up", u"Down", u"Key2"});
  host.Init();
  EXPECT_EQ(host.Down(2), 0);
  EXPECT_EQ(host.Up(2), 0);
  Sleep(1000);  // the click and its vibration pulse are done
  std::map<std::string, uint32_t> before = cesim::CallCounts();
  Sleep(20 * 60 * 1000);
  before["Sleep"]++;  // the test's own
  EXPECT_EQ(cesim::CallCounts(), before);
}

// A thousand reloads leave the module with the memory it had after the
// first: every retired configuration is given back.
TEST_F(SteadyStateTest, MemoryStaysFlatOverAThousandReloads) {
  ImportRegistry(Configuration);
  Load();
  ConfigApp app;
  app.SettingsChanged();
  size_t blocks = cesim::mem::LocalBlocks();
  for (int i = 0; i < 1000; i++) app.SettingsChanged();
  EXPECT_EQ(cesim::mem::LocalBlocks(), blocks);
}

}  // namespace
