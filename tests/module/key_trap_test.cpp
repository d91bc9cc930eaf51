// KeyTrap end to end: the host's events through the loaded module, what it
// answers, and what the trace shows it did.
#include "tests/module/hook_harness.h"

namespace hook {
namespace {

const INT Fn = 1;  // the host's FN key ("FUNC")

// Puts the FN name at index 1, where Init finds it by its text; FnHost has to name the same index
// for the simulated host to agree.
SimHost::KeyNames NamesWithFn() {
  SimHost::KeyNames names = Names(8);
  names[Fn] = u"FUNC";
  return names;
}

// With reenter set, the host calls KeyTrap again from inside its own entry points.
SimHost::Options FnHost(bool reenter = false) {
  SimHost::Options options;
  options.fnKey = Fn;
  options.reenter = reenter;
  return options;
}

// Returns void because ASSERT_EQ leaves the function with a plain return; on a failed open nothing
// is written.
void SetLock(DWORD value) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\State", 0, NULL, 0, 0, NULL, &key, NULL),
            ERROR_SUCCESS);
  RegSetValueExW(key, u"Lock", 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
  RegCloseKey(key);
}

// The trace text of a host call for the FN key: Tick("HostKeyUp", 500) is "HostKeyUp(1, 500)".
std::string Tick(const char* entry, DWORD tick) {
  return std::string(entry) + "(" + std::to_string(Fn) + ", " + std::to_string(tick) + ")";
}

// Type 4 is REG_DWORD, the next 0 is the value written, and the last 0 is the success code.
const char ImeOff[] = "RegSetValueExW(HKEY_LOCAL_MACHINE\\Software\\XT9 Input Method, \"IMEmode\", 4, 0) = 0";

class KeyTrapTest : public HookTest {
 protected:
  // Class and title are the same text, so one window can serve both an exception on the class and
  // a rule on WindowText.
  HWND Show(const std::u16string& cls) {
    cesim::wm::AppWindow app;
    app.cls = cls;
    app.title = cls;
    HWND window = cesim::wm::Create(app);
    cesim::wm::Bring(window);
    return window;
  }
};

TEST_F(KeyTrapTest, UntouchedKeyPassesWithNoPlatformCall) {
  Start(GestureKey("3"));
  EXPECT_EQ(host_->Down(7), 1);
  EXPECT_EQ(host_->Up(7), 1);
  EXPECT_EQ(host_->Down(3), 0);
  EXPECT_EQ(host_->Up(3), 0);
  // An answer of 1 lets the host handle the key, 0 swallows it. Only the swallowed key has the
  // keep-awake calls, and they come before the answer.
  EXPECT_EQ(cesim::TraceTexts(),
            (Lines{"KeyTrap(1, 7) = 1", "KeyTrap(2, 7) = 1", KeepAwake1, KeepAwake2,
                   "KeyTrap(1, 3) = 0", KeepAwake1, KeepAwake2, "KeyTrap(2, 3) = 0"}));
  EXPECT_EQ(cesim::CallCount("GetClassNameW"), 0u) << "no list or rule needs the foreground";
  EXPECT_EQ(cesim::CallCount("GetWindowTextW"), 0u);
  EXPECT_EQ(cesim::CallCount("CreateToolhelp32Snapshot"), 0u);
}

TEST_F(KeyTrapTest, EveryKeyDownVibratesWhenAsked) {
  Start(Settings(Dword("VibrateOnKeyPress", 1)) + GestureKey("3"));
  host_->Down(7);  // unbound
  host_->Up(7);
  host_->Down(Fn);
  host_->Up(Fn);
  host_->Down(3);
  host_->Up(3);
  Sleep(1000);
  // Three key-downs give three pulses: the key-ups add none, and neither being unbound nor being
  // the FN key matters.
  EXPECT_EQ(Find("OffOnBlink=1}").size(), 3u) << cesim::TraceDump();
}

TEST_F(KeyTrapTest, AnotherKeyDownEndsTheOpenSequenceAsAClick) {
  struct Case {
    const char* name;
    bool released;  // waiting for a second press, or held towards a LongPress
  };
  for (const Case& c : {Case{"released", true}, Case{"held", false}}) {
    SCOPED_TRACE(c.name);
    Start(GestureKey("3"));
    host_->Down(3);
    Sleep(50);
    if (c.released) host_->Up(3);
    Sleep(100);
    // Taken just before the other key goes down. The Click must carry this very time, which shows
    // that it does not wait for a timer.
    int64_t closed = Time();
    EXPECT_EQ(host_->Down(7), 1);
    // In the held case key 3 stays down through this wait, so a LongPress still pending would run
    // and raise the launch count above one.
    Sleep(1000);
    if (!c.released) host_->Up(3);
    Sleep(1000);
    EXPECT_EQ(Launches("click.exe"), std::vector<int64_t>{closed});
    EXPECT_EQ(AllLaunches(), 1u) << cesim::TraceDump();
    Lines from = TraceFrom(Launch("click.exe"));
    ASSERT_GE(from.size(), 2u);
    EXPECT_EQ(from[1], "KeyTrap(1, 7) = 1") << "the Click runs inside the other key's call";
    // The host goes before the module it calls into, and the next case then starts from a fresh
    // load.
    host_.reset();
    Unload();
  }
}

TEST_F(KeyTrapTest, AnotherKeyDownStopsTheRepeatAndLeavesTheKeyDown) {
  Start(RemapKey("3", 65, true, 100));
  host_->Down(3);
  Sleep(450);
  host_->Down(7);
  // Counted after key 7 is down, so a repeat that came earlier is allowed and any later one
  // changes the number.
  size_t repeats = Find(Press(65)).size();
  Sleep(1000);
  EXPECT_EQ(Find(Press(65)).size(), repeats) << "no repeat after the other key";
  // Stopping the repeat does not release the mapped key; that waits for the key-up of key 3.
  EXPECT_EQ(cesim::kbd::KeysDown(), std::vector<BYTE>{65});
  host_->Up(3);
  EXPECT_TRUE(cesim::kbd::KeysDown().empty());
}

// A remapped key without auto-repeat leaves its record at rest; the rule of
// an earlier gesture sequence stays in the record but opens nothing.
TEST_F(KeyTrapTest, AnotherKeyDownRunsNoClickForARemappedKey) {
  Start(GestureKey("3", true, false, false) +
        Rule("3", "remap",
             Dword("ProcessKey", 1) + Dword("MatchType", 0) + Sz("WindowText", "Remap") +
                 Dword("KeyMode", 1) + Dword("KeyMapCode", 65)));
  // This window does not match "Remap", so the first press runs the gesture rule and leaves that
  // rule in the record before the window changes.
  Show(u"Other");
  host_->Down(3);
  host_->Up(3);
  Sleep(100);
  ASSERT_EQ(Launches("click.exe").size(), 1u);
  Show(u"Remap");
  host_->Down(3);
  host_->Down(7);
  host_->Up(3);
  Sleep(1000);
  EXPECT_EQ(AllLaunches(), 1u) << cesim::TraceDump();
  // One press and one release: key 7 neither repeats the mapped key nor releases it a second time.
  EXPECT_EQ(Find(Press(65)).size(), 1u);
  EXPECT_EQ(Find(Release(65)).size(), 1u);
}

TEST_F(KeyTrapTest, FnChordIsResolvedThroughTheHostAtTheFnRelease) {
  Start(GestureKey("FN+3", true, false, false), NamesWithFn(), FnHost());
  EXPECT_EQ(host_->Down(Fn), 1);
  Sleep(20);  // the input method is on FN for one key; the module's watcher sees it
  EXPECT_EQ(host_->Down(3), 0);
  Sleep(20);
  EXPECT_EQ(host_->Up(3), 0);
  Sleep(20);
  EXPECT_EQ(Launches("click.exe").size(), 1u) << "the chord's key ran on the FN layer";
  cesim::ClearTrace();
  // The simulated clock moves only with Sleep, so the ticks in the expected trace can be exact.
  DWORD tick = GetTickCount();
  EXPECT_EQ(host_->Up(Fn), 0);
  // The host first gets the release it is owed for the real FN press. One more press and release
  // follow, with IMEmode written as 0 between them, the release one tick later. The module has
  // then delivered the key-up itself, so it answers 0.
  EXPECT_EQ(cesim::TraceTexts(),
            (Lines{Tick("HostKeyUp", tick), Tick("HostKeyDown", tick), ImeOff,
                   Tick("HostKeyUp", tick + 1), KeepAwake1, KeepAwake2, "KeyTrap(2, 1) = 0"}));
  EXPECT_EQ(SimHost::ImeMode(), 0u);
}

TEST_F(KeyTrapTest, FnReleaseWithoutAChordPasses) {
  Start(GestureKey("FN+3"), NamesWithFn(), FnHost());
  EXPECT_EQ(host_->Down(Fn), 1);
  EXPECT_EQ(host_->Up(Fn), 1);
  // Other event kinds of the FN key pass as well when no chord was made.
  EXPECT_EQ(host_->Event(3, Fn), 1);
  EXPECT_TRUE(Find("HostKey").empty());
  EXPECT_TRUE(Find(KeepAwake1).empty());
}

TEST_F(KeyTrapTest, KeyDownOnTheFnLayerResetsItFirst) {
  struct Case {
    DWORD mode;
    int presses;
  };
  // The number of FN presses depends on the mode: one from mode 2, two from 5 or 6. Each press
  // needs its own release, so both counts are checked.
  for (const Case& c : {Case{2, 1}, Case{5, 2}, Case{6, 2}}) {
    SCOPED_TRACE("IMEmode " + std::to_string(c.mode));
    // Key FN+3 is bound but does not process: it passes, after the reset.
    Start(Binding("FN+3") + Rule("FN+3", "*", Dword("ProcessKey", 0)), NamesWithFn(), FnHost());
    SimHost::SetImeMode(c.mode);
    // Gives the module's watcher time to see the new mode; the trace is cleared afterwards so that
    // only the key-down's own calls are counted.
    Sleep(20);
    cesim::ClearTrace();
    EXPECT_EQ(host_->Down(3), 1);
    EXPECT_EQ(Find("HostKeyDown(1, ").size(), (size_t)c.presses);
    EXPECT_EQ(Find("HostKeyUp(1, ").size(), (size_t)c.presses);
    EXPECT_EQ(cesim::TraceTexts().back(), "KeyTrap(1, 3) = 1");
    EXPECT_EQ(SimHost::ImeMode(), 0u);
    host_.reset();
    Unload();
  }
}

TEST_F(KeyTrapTest, FnLayerKeyKeepsItsLayerWhilePending) {
  Start(GestureKey("FN+3"), NamesWithFn(), FnHost());
  SimHost::SetImeMode(2);
  Sleep(20);
  EXPECT_EQ(host_->Down(3), 0);  // taken as FN+3, and the FN layer is reset
  Sleep(50);
  EXPECT_EQ(host_->Up(3), 0);
  Sleep(50);
  EXPECT_EQ(host_->Down(3), 0);  // the layer is off by now, but the key is still FN+3's
  Sleep(50);
  // The DoubleClick cleared the pending key, and plain key 3 is unbound; but
  // the host never saw the key-down, so the key-up is taken too.
  EXPECT_EQ(host_->Up(3), 0);
  Sleep(1000);
  EXPECT_EQ(Launches("double.exe").size(), 1u) << cesim::TraceDump();
  EXPECT_EQ(AllLaunches(), 1u);
}

TEST_F(KeyTrapTest, HostThatReentersKeyTrapFromItsEntryPoints) {
  Start(GestureKey("FN+3", true, false, false), NamesWithFn(), FnHost(true));
  host_->Down(Fn);
  Sleep(20);
  host_->Down(3);
  host_->Up(3);
  Sleep(20);
  EXPECT_EQ(host_->Up(Fn), 0);
  EXPECT_EQ(SimHost::ImeMode(), 0u);
  // One is the real FN press, the other the press the module sends at the FN release, which comes
  // back through KeyTrap. Both must pass, and the nested call must not start another reset.
  EXPECT_EQ(Find("KeyTrap(1, 1) = 1").size(), 2u) << cesim::TraceDump();
}

TEST_F(KeyTrapTest, LearningModeForwardsRawEventsOnly) {
  Start(Settings(Dword("VibrateOnKeyPress", 1)) + GestureKey("3"), NamesWithFn(), FnHost());
  ConfigApp app;
  ASSERT_EQ(app.Learn(true), 1);
  cesim::ClearTrace();
  // The FN key is in the middle to show that it is swallowed like the others, yet reported to
  // nobody.
  for (INT key : {3, Fn, 7}) {
    EXPECT_EQ(host_->Down(key), 0);
    EXPECT_EQ(host_->Up(key), 0);
  }
  Sleep(1000);
  // Each pair is the event kind, 1 for down and 2 for up, and the key. FN is absent here, while
  // the keep-awake count below includes it: three keys with two events each make 6.
  EXPECT_EQ(app.KeyEvents(), (std::vector<std::pair<WPARAM, LPARAM>>{{1, 3}, {2, 3}, {1, 7}, {2, 7}}));
  EXPECT_EQ(Find(KeepAwake1).size(), 6u);
  EXPECT_EQ(Find("PostMessageW(<TapmuxLearner \"Learn\">, \"_KEY_EVENT_MESSAGE_\", 1, 3)").size(), 1u);
  EXPECT_TRUE(Find("NLedSetDevice").empty()) << "no vibration while learning";
  EXPECT_EQ(AllLaunches(), 0u) << "nothing recorded";
  EXPECT_EQ(SimHost::ImeMode(), 0u) << "the FN key was not passed to the host";
}

TEST_F(KeyTrapTest, LockedDevicePassesKeysUnlessProcessOnLock) {
  for (DWORD processOnLock : {0u, 1u}) {
    SCOPED_TRACE("ProcessOnLock " + std::to_string(processOnLock));
    Start(Settings(Dword("ProcessOnLock", processOnLock)) + GestureKey("3", true, false, false));
    SetLock(1);
    // The lock state is not read from the registry inside the key event, so the module needs a
    // moment to notice the change.
    Sleep(20);
    INT expected = processOnLock ? 0 : 1;
    EXPECT_EQ(host_->Down(3), expected);
    EXPECT_EQ(host_->Up(3), expected);
    Sleep(100);
    // The setting doubles as the expected count: 0 launches when keys pass, 1 when they are
    // processed.
    EXPECT_EQ(AllLaunches(), processOnLock);
    // Unlocks again so that the next round starts from an unlocked device.
    SetLock(0);
    host_.reset();
    Unload();
  }
}

TEST_F(KeyTrapTest, ExceptedWindowLetsTheKeyPass) {
  Start(Exceptions("Class", Sz("Game", "")) +
        GestureKey("3", true, false, false));
  Show(u"Game");
  EXPECT_EQ(host_->Down(3), 1);
  EXPECT_EQ(host_->Up(3), 1);
  // The exception is judged against the window in front at each press, so the same key works again
  // without a reload.
  Show(u"Notes");
  EXPECT_EQ(host_->Down(3), 0);
  EXPECT_EQ(host_->Up(3), 0);
  Sleep(100);
  EXPECT_EQ(AllLaunches(), 1u);
}

TEST_F(KeyTrapTest, EmptyFallbackRuleLetsTheKeyPassElsewhere) {
  Start(GestureKey("3", true, false, false) +
        Rule("3", "games", Dword("ProcessKey", 1) + Sz("WindowText", "Game")) +
        Program("3", "games", "Click", "game.exe"));
  ConfigApp app;
  // The reload opens the root, the three exception keys, "Keys", the binding
  // and then its "*" rule: that one fails, so entry 0 stays empty.
  cesim::Fail("RegOpenKeyExW", 7, false);
  // Counting the opens in that order, the root is 1, the exceptions 2 to 4, "Keys" 5, the binding
  // 6 and the "*" rule 7. A further key opened before it would move the failure to another step,
  // and the number would have to follow.
  app.SettingsChanged();
  cesim::ClearTrace();
  Show(u"Notes");
  EXPECT_EQ(host_->Down(3), 1);
  EXPECT_EQ(host_->Up(3), 1);
  Show(u"Game");
  EXPECT_EQ(host_->Down(3), 0);
  EXPECT_EQ(host_->Up(3), 0);
  Sleep(100);
  // The "games" rule loaded after the failed one still works, so an empty entry 0 does not discard
  // the binding.
  EXPECT_EQ(Launches("game.exe").size(), 1u);
  EXPECT_EQ(AllLaunches(), 1u) << cesim::TraceDump();
}

TEST_F(KeyTrapTest, FurtherEventKinds) {
  Start(GestureKey("3") + RemapKey("4", 65));
  // No sequence open, an intercepting rule: swallowed and kept awake.
  EXPECT_EQ(host_->Event(3, 3), 0);
  EXPECT_EQ(Find(KeepAwake1).size(), 1u);
  // A sequence open: swallowed at once, not kept awake.
  host_->Down(3);
  cesim::ClearTrace();
  for (INT kind : {3, 4, 5}) EXPECT_EQ(host_->Event(kind, 3), 0);
  // The trace was cleared after the key-down, whose own keep-awake calls would otherwise be found
  // here.
  EXPECT_TRUE(Find(KeepAwake1).empty());
  EXPECT_EQ(host_->Event(5, 7), 1) << "an unbound key";
  // A remapped key without repeat keeps its record at rest.
  EXPECT_EQ(host_->Event(4, 4), 0);
  EXPECT_EQ(Find(KeepAwake1).size(), 1u);
  EXPECT_TRUE(Find("keybd_event").empty());
}

TEST_F(KeyTrapTest, RemapToNoKeySwallowsAndInjectsNothing) {
  Start(RemapKey("3", -1, true, 100));
  EXPECT_EQ(host_->Down(3), 0);
  // Ten times the repeat interval of 100, so a repeat that injected anything would show.
  Sleep(1000);
  EXPECT_EQ(host_->Up(3), 0);
  EXPECT_TRUE(Find("keybd_event").empty());
}

TEST_F(KeyTrapTest, ReloadThatRemovesThePendingKey) {
  Start(GestureKey("3") + GestureKey("4"));
  ConfigApp app;
  host_->Down(3);
  host_->Up(3);
  // Key 3 is waiting for a second press at this point, with its Click not yet run.
  ImportRegistry(RegFile(Deleted(KeyPath("3"))));
  app.SettingsChanged();
  EXPECT_EQ(host_->Down(4), 0) << "the pending key 3 is gone: nothing to close";
  EXPECT_EQ(host_->Up(4), 0);
  Sleep(1000);
  // The single launch is the Click of key 4 once its wait for a second press ends; a Click for key
  // 3 would make it two.
  EXPECT_EQ(AllLaunches(), 1u);
  EXPECT_EQ(Launches("click.exe").size(), 1u) << cesim::TraceDump();
  EXPECT_EQ(host_->Down(3), 1);
}

}  // namespace
}  // namespace hook
