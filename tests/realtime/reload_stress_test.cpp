// Reloads against a live key path on the real clock, for ThreadSanitizer:
// the host's thread presses keys while the configuration application asks
// for reloads from its own thread and the gesture thread runs actions.
#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

#include <atomic>
#include <map>

namespace {

const std::string Configuration = RegFile(
    Binding("2") +
    Rule("2", "*", Dword("ProcessKey", 1)) +
    GestureAction("2", "*", "Click", Dword("ActionType", 11)) +
    Binding("3") +
    Rule("3", "*", Dword("ProcessKey", 1) + Dword("KeyMode", 1) + Dword("KeyMapCode", 0x41) +
        Dword("RepeatKey", 1) + Dword("KeyRepeatInterval", 1)));

class ReloadStressTest : public RealTime<ModuleTest> {};

TEST_F(ReloadStressTest, ReloadsRaceTheKeyPath) {
  ImportRegistry(Configuration);
  SimHost host({u"Up", u"Down", u"Left", u"Camera"});
  ConfigApp app;
  Load(false);
  host.Init();
  while (app.SettingsChanged() != 0) Sleep(1);  // the control window exists and loaded

  std::atomic<bool> done{false};
  std::atomic<int> reloads{0};
  HANDLE reloader = cesim::StartThread(cesim::HostProcess(), [&] {
    while (!done.load()) {
      app.SettingsChanged();
      reloads++;
    }
  });
  for (int i = 0; i < 100; i++) {
    host.Down(2);
    host.Up(2);
    host.Down(3);
    if (i % 8 == 0) Sleep(1);
    host.Up(3);
  }
  done.store(true);
  ASSERT_EQ(WaitForSingleObject(reloader, 20000), WAIT_OBJECT_0);
  CloseHandle(reloader);
  EXPECT_GT(reloads.load(), 0);
  Sleep(100);  // the last actions end

  std::map<int, bool> down;
  for (const std::string& line : cesim::TraceTexts()) {
    int vk;
    unsigned flags;
    if (sscanf(line.c_str(), "keybd_event(%d, 0, 0x%x, 0)", &vk, &flags) == 2) down[vk] = !(flags & 2);
  }
  EXPECT_FALSE(down[65]) << "the mapped key was left down";
}

}  // namespace
