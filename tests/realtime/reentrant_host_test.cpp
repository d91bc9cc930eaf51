// A host whose entry points offer another key to KeyTrap, on the real clock:
// the module calls the entry points from the gesture thread when it replays
// a key, so KeyTrap runs on the gesture thread while the host's own thread
// floods it and the configuration reloads every few milliseconds. Each call holds
// the configuration in a slot of its own and keeps its own FN flags and view
// of the foreground: ThreadSanitizer finds no race, AddressSanitizer no
// configuration freed under a reader, and nothing is left behind.
#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

#include "cesim/services.h"
#include "cesim/wm.h"

#include <atomic>
#include <string>

namespace {

// Key -1 replays itself through the host; as a key of index -1 it never
// counts as held, so other keys going down leave its Click to the gesture
// thread. Key 4, which the host offers from its entry points, has a process
// rule and a class rule to match.
const std::string Configuration = RegFile(
    Settings(Dword("KeyPressTimeout", 20) + Dword("DoubleClickTimeout", 20)) +
    Binding("-1") +
    Rule("-1", "*", Dword("ProcessKey", 1)) +
    GestureAction("-1", "*", "Click", Dword("ActionType", 11)) +
    Binding("4") +
    Rule("4", "*", Dword("ProcessKey", 1)) +
    GestureAction("4", "*", "Click", Dword("ActionType", 1) + Sz("Path", "\\Windows\\four.exe")) +
    Rule("4", "notes", Dword("ProcessKey", 1) + Dword("MatchType", 2) + Sz("WindowText", "notes.exe")) +
    GestureAction("4", "notes", "Click", Dword("ActionType", 1) + Sz("Path", "\\Windows\\notes4.exe")) +
    Rule("4", "other", Dword("MatchType", 0) + Sz("WindowText", "Other")));

class ReentrantHostTest : public RealTime<ModuleTest> {};

TEST_F(ReentrantHostTest, KeyTrapOnTheGestureThreadBesideTheHostsOwn) {
  ImportRegistry(Configuration);
  cesim::wm::AppWindow notes, other;
  notes.cls = u"Notes";
  notes.image = u"\\Windows\\notes.exe";
  other.cls = u"Other";
  HWND windows[] = {cesim::wm::Create(notes), cesim::wm::Create(other)};
  ConfigApp app;
  SimHost::Options hostOptions;
  hostOptions.offerKey = 4;
  SimHost host({u"Up", u"FUNC", u"Key2", u"Key3", u"Key4"}, hostOptions);
  Load(false);
  host.Init();
  while (!FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr)) Sleep(1);

  std::atomic<bool> stop{false};
  std::atomic<int> reloads{0};
  DWORD appProcess = 0;
  GetWindowThreadProcessId(app.Window(), &appProcess);
  HANDLE reloader = cesim::StartThread(appProcess, [&] {
    HWND control = FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr);
    UINT changed = RegisterWindowMessageW(u"_TAPMUX_SETTINGS_CHANGED_MESSAGE_");
    for (int i = 0; !stop.load(); i++) {
      SendMessageW(control, changed, 0, 0);
      cesim::wm::Bring(windows[i % 2]);
      reloads++;
      Sleep(20);
    }
  });

  // Mostly an unbound key at full speed, so that the host's calls overlap
  // the gesture thread's; every 30 ms a replay, an FN chord and the
  // offered key.
  uint64_t until = cesim::Now() + 1000, next = 0;
  while (cesim::Now() < until) {
    host.Down(0);
    host.Up(0);
    if (cesim::Now() < next) continue;
    next = cesim::Now() + 30;
    for (INT key : {-1, 1, 4}) {
      host.Down(key);
      if (key != 1) host.Up(key);
    }
    host.Up(1);
  }
  ASSERT_TRUE(FreeLibrary(module_));
  module_ = nullptr;
  stop.store(true);
  EXPECT_EQ(WaitForSingleObject(reloader, 20000), WAIT_OBJECT_0);
  CloseHandle(reloader);

  EXPECT_GT(reloads.load(), 20);
  size_t replays = 0;
  for (const std::string& line : cesim::TraceTexts())
    if (line.rfind("HostKeyDown(4294967295, ", 0) == 0) replays++;
  EXPECT_GE(replays, 5u) << "the gesture thread offered key 4 from inside its replays";
  EXPECT_EQ(cesim::LiveThreadsOf(cesim::HostProcess()), 0u) << "a module thread is left";
  EXPECT_TRUE(cesim::kbd::KeysDown().empty()) << "a key is left down";
}

}  // namespace
