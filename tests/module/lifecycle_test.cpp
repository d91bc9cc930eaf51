// Loading and unloading the module, the control window's start-up and the
// message protocol with the configuration application.
#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

#include "cesim/services.h"
#include "cesim/wm.h"

namespace {

const std::string OneGestureKey = RegFile(
    Binding("3") +
    Rule("3", "*", Dword("ProcessKey", 1)) +
    GestureAction("3", "*", "Click", Dword("ActionType", 1) + Sz("Path", "\\Windows\\camera.exe")));

HWND ControlWindowNow() { return FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr); }

class LifecycleTest : public ModuleTest {};

TEST_F(LifecycleTest, ControlWindowIsAHiddenPopupAndTheFirstLoadWaitsForTheTimer) {
  ImportRegistry(OneGestureKey);
  SimHost host({u"Up", u"Down", u"Left", u"Camera"});
  Load(false);
  host.Init();
  Sleep(1);
  HWND control = ControlWindowNow();
  ASSERT_NE(control, nullptr);
  // The comparison is with the whole style, so WS_VISIBLE or any other extra bit fails it.
  EXPECT_EQ((DWORD)GetWindowLongW(control, GWL_STYLE), (DWORD)WS_POPUP);
  EXPECT_EQ(host.Down(3), 1) << "nothing is loaded before the start-up timer";
  EXPECT_EQ(host.Up(3), 1);
  // Sleeps to exactly 2000 on the clock, so less than that must have passed by now. The extra
  // millisecond below lets the work of that tick finish before the key is pressed.
  Sleep(2000 - cesim::Now());
  Sleep(1);
  EXPECT_EQ(host.Down(3), 0) << "the tick at 2000 ms loaded the configuration";
  EXPECT_EQ(host.Up(3), 0);
}

TEST_F(LifecycleTest, StartupLoadWaitsForTheShellAndSettingsChangedLoadsAtOnce) {
  ImportRegistry(OneGestureKey);
  // Set before the module loads, so that the first timer tick already finds the shell not ready.
  cesim::shell::SetAPIReady(SH_SHELL, false);
  SimHost host({u"Up", u"Down", u"Left", u"Camera"});
  Load(false);
  host.Init();
  Sleep(6001);
  EXPECT_EQ(host.Down(3), 1) << "ticks while the shell is not ready load nothing";
  host.Up(3);
  ConfigApp app;
  // The shell is still not ready here: the message loads without the check that holds back the
  // timer.
  EXPECT_EQ(app.SettingsChanged(), 0);
  EXPECT_EQ(host.Down(3), 0) << "settings changed loads before it returns";
  host.Up(3);
}

TEST_F(LifecycleTest, WindowWaitsForTheWindowManager) {
  cesim::shell::SetAPIReady(SH_WMGR, false);
  Load(false);
  // Ends midway between two of the checks made once a second, so the further 1000 ms below take in
  // one whole check.
  Sleep(3500);
  EXPECT_EQ(ControlWindowNow(), nullptr);
  cesim::shell::SetAPIReady(SH_WMGR, true);
  Sleep(1000);
  EXPECT_NE(ControlWindowNow(), nullptr) << "the next check, a second later, creates it";
}

TEST_F(LifecycleTest, LearningModeForwardsEveryEventButTheFnKey) {
  SimHost host({u"Up", u"FUNC", u"Left", u"Camera"});
  Load();
  host.Init();
  ConfigApp app;
  EXPECT_EQ(app.Learn(true), 1);
  EXPECT_EQ(host.Down(3), 0);
  // Event code 5 is neither a press nor a release, and it is forwarded all the same.
  EXPECT_EQ(host.Event(5, 2), 0);
  EXPECT_EQ(host.Down(1), 0) << "the FN key is swallowed";
  EXPECT_EQ(host.Up(1), 0);
  // Gives the forwarded events time to arrive before the list is read.
  Sleep(1);
  // Each pair is the event code and then the key: {1, 3} is the press of key 3. The press and
  // release of key 1, the FN key here, are missing from the list.
  EXPECT_EQ(app.KeyEvents(), (std::vector<std::pair<WPARAM, LPARAM>>{{1, 3}, {5, 2}}));
  EXPECT_EQ(app.Send(u"_KEY_LEARNING_MODE_MESSAGE_", 1, (LPARAM)0x7777), 0) << "not a window";
  EXPECT_EQ(app.Learn(false), 1);
  EXPECT_EQ(app.Learn(false), 1) << "off while off";
  // With learning off and no binding imported, the press goes back to the host.
  EXPECT_EQ(host.Down(3), 1);
}

TEST_F(LifecycleTest, KeyNamesAndFnKeyCodeAnswerOnlyOnceTheHostIsBound) {
  SimHost host({u"Up", u"FUNC1", std::nullopt});
  Load();
  ConfigApp app;
  EXPECT_EQ(app.RequestKeyNames(), 0);
  EXPECT_EQ(app.FnKeyCode(), 0);
  EXPECT_TRUE(app.CopyData().empty()) << "no list before Init";
  host.Init();
  // The result is 0 before and after Init alike, so only the copied data shows whether a list was
  // sent.
  EXPECT_EQ(app.RequestKeyNames(), 0);
  EXPECT_EQ(app.FnKeyCode(), 1);
  ASSERT_EQ(app.CopyData().size(), 1u);
  // One byte per character and 0x01 after each name: "Up" gives 55 70 01 and "FUNC1" gives 46 55
  // 4E 43 31 01. The key without a name adds no bytes after them.
  EXPECT_EQ(app.CopyData()[0],
            (std::vector<BYTE>{0x55, 0x70, 0x01, 0x46, 0x55, 0x4E, 0x43, 0x31, 0x01}));
}

TEST_F(LifecycleTest, ThreadStartCallIsMadeByTheControlAndGestureThreads) {
  Load();
  EXPECT_EQ(cesim::loader::ThreadStartCalls().size(), 2u);
  for (auto& call : cesim::loader::ThreadStartCalls()) EXPECT_EQ(call.argument, TRUE);
}

TEST_F(LifecycleTest, UnloadCompletesInEveryState) {
  struct Case {
    const char* name;
    std::function<void()> before;
    bool settle;
  };
  std::vector<Case> cases = {
      {"idle", [] {}, true},
      {"window manager not ready", [] { cesim::shell::SetAPIReady(SH_WMGR, false); }, false},
      {"no IsAPIReady", [] { cesim::loader::SetCoredll(false); }, false},
      {"vibration on",
       [] { ImportRegistry(RegFile(Settings(Dword("VibrateOnAction", 1)))); },
       true},
      {"no worker thread could be created", [] { cesim::Fail("CreateThread"); }, false},
      {"no stop event", [] { cesim::Fail("CreateEventW"); }, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    Load(c.settle);
    Sleep(50);
    uint64_t start = cesim::Now();
    Unload();
    EXPECT_LE(cesim::Now() - start, 1100u);
    cesim::ClearFailures();
    cesim::loader::SetCoredll(true);
    cesim::shell::SetAPIReady(SH_WMGR, true);
  }
}

TEST_F(LifecycleTest, ClosedControlChannelStaysClosedAndUnloadStillCompletes) {
  Load();
  ConfigApp app;
  EXPECT_TRUE(app.CloseControlWindow());
  // Long enough for several of the control thread's one-second checks, had it gone on making them.
  Sleep(3000);
  EXPECT_EQ(ControlWindowNow(), nullptr) << "the control thread never makes another";
  Unload();
}

TEST_F(LifecycleTest, LoadAgainAfterUnloadStartsFresh) {
  SimHost host({u"Up", u"FUNC1"});
  Load();
  host.Init();
  ConfigApp app;
  EXPECT_EQ(app.FnKeyCode(), 1);
  Unload();
  Load();
  // The host object is still alive, but its Init() ran against the earlier load and is not
  // repeated.
  EXPECT_EQ(app.FnKeyCode(), 0) << "a new load knows no host";
  EXPECT_NE(ControlWindowNow(), nullptr) << "the class was registered anew";
  Unload();
  Load();
  Unload();
}

// The application's reload starts the vibration thread, and the host's
// unload takes the loader lock before that thread has had its first turn:
// it can never start while the unload runs, so the unload must not wait for
// it; the thread stays suspended, never to run the unloaded module's code.
// Whether the unload meets the thread before its start is the schedule's
// choice: with seeds 4 and 63 it does (one thread is left, suspended), with
// first-in-first-out it does not.
struct RaceCase {
  uint32_t seed;
  size_t suspendedThreads;
};

class UnloadRaceTest : public ModuleTest, public ::testing::WithParamInterface<RaceCase> {
  cesim::Options Options() override {
    cesim::Options o;
    // The seed selects the order in which the threads get their turns, which decides the race.
    o.seed = GetParam().seed;
    o.timeBoundMs = 60000;
    return o;
  }
};

TEST_P(UnloadRaceTest, UnloadRightAfterAReloadStartedTheVibrationThread) {
  Load();
  ImportRegistry(RegFile(Settings(Dword("VibrateOnKeyPress", 1))));
  DWORD pid = cesim::NewProcess(u"\\Windows\\tapmuxcfg.exe");
  CloseHandle(cesim::StartThread(pid, [] {
    Sleep(5);
    SendMessageW(FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr),
                 RegisterWindowMessageW(u"_TAPMUX_SETTINGS_CHANGED_MESSAGE_"), 0, 0);
  }));
  Sleep(0);
  Sleep(5);
  uint64_t start = cesim::Now();
  ASSERT_TRUE(FreeLibrary(module_));
  module_ = nullptr;
  EXPECT_LE(cesim::Now() - start, 1000u);
  Sleep(10);  // the module's threads leave through the loader lock
  EXPECT_EQ(cesim::LiveThreadsOf(cesim::HostProcess()), GetParam().suspendedThreads);
  EXPECT_EQ(cesim::SuspendedBeforeStartOf(cesim::HostProcess()), GetParam().suspendedThreads);
}

INSTANTIATE_TEST_SUITE_P(Seeds, UnloadRaceTest,
                         ::testing::Values(RaceCase{0, 0}, RaceCase{4, 1}, RaceCase{63, 1}),
                         [](const ::testing::TestParamInfo<RaceCase>& info) {
                           // Test names may hold only letters, digits and underscores, so the seed
                           // is joined on without a separator.
                           return "seed" + std::to_string(info.param.seed);
                         });

// At process exit the detach waits for no thread and calls no other
// library: a remapped key still held is not released then.
TEST_F(LifecycleTest, ProcessExitDetachWaitsForNoThreadAndReleasesNoKey) {
  ImportRegistry(RegFile(
    Binding("1") +
    Rule("1", "*", Dword("ProcessKey", 1) + Dword("KeyMode", 1) + Dword("KeyMapCode", 0x41))));
  Load();
  SimHost host({u"Up", u"Down"});
  host.Init();
  EXPECT_EQ(host.Down(1), 0);
  ASSERT_EQ(cesim::kbd::KeysDown(), std::vector<BYTE>{0x41});
  cesim::ClearTrace();
  uint64_t start = cesim::Now();
  cesim::ExitProcess(cesim::HostProcess());
  module_ = nullptr;
  EXPECT_LE(cesim::Now() - start, 10u);
  for (const std::string& line : cesim::TraceTexts())
    EXPECT_EQ(line.rfind("keybd_event(", 0), std::string::npos) << line;
}

}  // namespace
