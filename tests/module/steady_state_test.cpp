// What the loaded module costs over time: nothing at all while nothing
// happens, and no memory that grows with the number of reloads.
#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

#include "cesim/services.h"

#include <map>
#include <string>

namespace {

const std::string Configuration = RegFile(
    Settings(Dword("VibrateOnAction", 1)) +
    Exceptions("Class", Sz("Dialog", "")) +
    Binding("2") +
    Rule("2", "*", Dword("ProcessKey", 1)) +
    GestureAction("2", "*", "Click", Dword("ActionType", 3) + Sz("Text", "typed")) +
    Rule("2", "notes", Dword("ProcessKey", 1) + Sz("WindowText", "Notes") + Dword("KeyMode", 1) +
        Dword("KeyMapCode", 0x41)));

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
