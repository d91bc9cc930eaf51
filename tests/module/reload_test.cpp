// Reloads against a live key path, in virtual time with seeded interleavings:
// reloads are posted to the control window while gesture sequences, actions
// that wait while they run, and remapped keys with auto-repeat keep flowing.
// No reader may meet a released record (ASan), no mapped key may stay down,
// and every action that started completes.
#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

#include <map>
#include <random>

namespace {

// Key 2: a Click replays the key through the host (waits 10 ms twice while it
// holds the configuration and StateLock). Key 3: remapped with auto-repeat.
const std::string Variants[2] = {
    RegFile(
        Deleted(ConfigurationRoot) +
        Binding("2") +
        Rule("2", "*", Dword("ProcessKey", 1)) +
        GestureAction("2", "*", "Click", Dword("ActionType", 11)) +
        Binding("3") +
        Rule("3", "*", Dword("ProcessKey", 1) + Dword("KeyMode", 1) + Dword("KeyMapCode", 0x41) +
            Dword("RepeatKey", 1) + Dword("KeyRepeatInterval", 20))),
    RegFile(
        Deleted(ConfigurationRoot) +
        Binding("3") +
        Rule("3", "*", Dword("ProcessKey", 1) + Dword("KeyMode", 1) + Dword("KeyMapCode", 0x42)))};

// Virtual keys the trace leaves pressed: a key-down not followed by its key-up.
std::vector<int> KeysLeftDown() {
  std::map<int, bool> down;
  for (const std::string& line : cesim::TraceTexts()) {
    int vk;
    unsigned flags;
    if (sscanf(line.c_str(), "keybd_event(%d, 0, 0x%x, 0)", &vk, &flags) == 2) down[vk] = !(flags & 2);
  }
  std::vector<int> left;
  for (auto [vk, isDown] : down)
    if (isDown) left.push_back(vk);
  return left;
}

// An auto-repeat: a key-down of `vk` while it is already down.
bool Repeated(int vk) {
  bool down = false;
  for (const std::string& line : cesim::TraceTexts()) {
    int key;
    unsigned flags;
    if (sscanf(line.c_str(), "keybd_event(%d, 0, 0x%x, 0)", &key, &flags) != 2 || key != vk) continue;
    if (down && !(flags & 2)) return true;
    down = !(flags & 2);
  }
  return false;
}

size_t Lines(const std::string& prefix) {
  size_t n = 0;
  for (const std::string& line : cesim::TraceTexts()) n += line.rfind(prefix, 0) == 0;
  return n;
}

class ReloadTest : public ModuleTest, public ::testing::WithParamInterface<uint32_t> {
  cesim::Options Options() override {
    cesim::Options o;
    o.seed = GetParam();
    return o;
  }
};

TEST_P(ReloadTest, KeysKeepFlowingWhileReloadsRun) {
  ImportRegistry(Variants[0]);
  SimHost host({u"Up", u"Down", u"Left", u"Camera"});
  Load();
  host.Init();
  HWND control = FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr);
  UINT settingsChanged = RegisterWindowMessageW(u"_TAPMUX_SETTINGS_CHANGED_MESSAGE_");
  std::mt19937 random(GetParam());
  auto pause = [&](int most) { Sleep(random() % most); };
  auto reload = [&] {
    ImportRegistry(Variants[random() % 2]);
    ASSERT_TRUE(PostMessageW(control, settingsChanged, 0, 0));
  };
  // A reload posted right after a release meets the Click's action or the
  // gesture scan; one posted after a remapped key-down meets the held key.
  for (int i = 0; i < 60; i++) {
    host.Down(2);
    pause(15);
    host.Up(2);
    if (random() % 2) reload();
    pause(40);
    host.Down(3);
    if (random() % 3 == 0) reload();
    pause(400);
    host.Up(3);
    pause(15);
  }
  Sleep(1000);
  EXPECT_EQ(KeysLeftDown(), std::vector<int>{});
  size_t replays = Lines("HostKeyDown(2,");
  EXPECT_GT(replays, 0u);
  EXPECT_EQ(Lines("HostKeyUp(2,"), replays) << "an action cut short";
  EXPECT_TRUE(Repeated(65));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReloadTest, ::testing::Range(1u, 9u));

}  // namespace
