// Learning against the module: the first key event names the key, the FN
// key is taken and not reported, and every way out leaves learning mode
// off: the key, cancelling, the 10 s timeout, losing activation, the
// window's destruction. An application killed while learning leaves every
// key of the device taken until it is started again.
#include "tests/settings/settings_fixture.h"

#include "settings/peer.h"

namespace settings_test {
namespace {

const INT Fn = 2;  // "FUNC"

class LearningTest : public SettingsTest {
 protected:
  // Whether learning mode is on, seen as the user sees it and without
  // ending it: the FN key is taken (and not reported) only then.
  bool KeysTaken() {
    INT down = host_->Down(Fn);
    host_->Up(Fn);
    return down == 0;
  }

  struct Learn {
    HANDLE thread = nullptr;
    Peer peer;
    bool started = false;
    LearningEnd end = StillLearning;
    LONG key = -1;
  };

  // The application learning on a thread of its own; the test acts meanwhile.
  void Begin(Learn& run) {
    run.thread = StartApp([&run] {
      if (!OpenPeer(run.peer, nullptr)) return;
      run.started = LearnKey(run.peer, &run.end, &run.key);
      ClosePeer(run.peer);
    });
    Sleep(100);
  }
  void Finish(Learn& run) {
    WaitForSingleObject(run.thread, INFINITE);
    CloseHandle(run.thread);
  }
};

TEST_F(LearningTest, TheFirstKeyNamesItsIndexAndTheFnKeyIsNotReported) {
  Start("");
  EXPECT_FALSE(KeysTaken());
  Learn run;
  Begin(run);
  EXPECT_TRUE(KeysTaken());
  EXPECT_EQ(host_->Down(3), 0);
  host_->Up(3);
  Finish(run);
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.end, LearnedKey);
  EXPECT_EQ(run.key, 3);
  EXPECT_FALSE(KeysTaken()) << "learning mode is off again";
}

TEST_F(LearningTest, EveryWayOutSwitchesLearningModeOff) {
  Start("");
  struct Way {
    const char* name;
    std::function<void(Learn&)> act;
    LearningEnd end;
  } ways[] = {
      {"a key", [&](Learn&) { host_->Down(3); host_->Up(3); }, LearnedKey},
      {"cancel", [&](Learn& run) { PostMessageW(run.peer.Window, CancelLearningMessage, 0, 0); }, LearningCancelled},
      {"10 s without a key", [&](Learn&) { Sleep(LearningTimeoutMs); }, LearningTimedOut},
      {"losing activation", [&](Learn& run) { SendMessageW(run.peer.Window, WM_ACTIVATE, WA_INACTIVE, 0); },
       LearningDeactivated},
      {"the window destroyed", [&](Learn& run) { SendMessageW(run.peer.Window, WM_CLOSE, 0, 0); },
       LearningWindowGone},
  };
  for (Way& way : ways) {
    SCOPED_TRACE(way.name);
    Learn run;
    Begin(run);
    ASSERT_TRUE(KeysTaken()) << "learning mode is on";
    way.act(run);
    Finish(run);
    EXPECT_EQ(run.end, way.end);
    EXPECT_FALSE(KeysTaken()) << "learning mode is off";
  }
}

TEST_F(LearningTest, TheTimeoutIsTenSeconds) {
  Start("");
  Learn run;
  Begin(run);
  Sleep(LearningTimeoutMs - 200);
  EXPECT_EQ(run.end, StillLearning);
  EXPECT_TRUE(KeysTaken());
  Sleep(200);
  Finish(run);
  EXPECT_EQ(run.end, LearningTimedOut);
}

TEST_F(LearningTest, WithoutAModuleNothingIsLearned) {
  Learn run;
  Begin(run);
  Finish(run);
  EXPECT_FALSE(run.started);
}

// The protocol's one hazard: learning mode has no query and stays on when
// the application dies, taking every key of the device; starting the
// application again (any run) switches it off.
TEST_F(LearningTest, AnApplicationKilledWhileLearningLeavesEveryKeyTakenUntilItStartsAgain) {
  Start(Section(KeyPath("3"), Dword("Active", 1)) +
        Section(KeyPath("3") + "\\*", Dword("KeyMode", 1) + Dword("KeyMapCode", 65) + Dword("ProcessKey", 1)));
  Learn run;
  Begin(run);
  cesim::ExitProcess(app_);
  CloseHandle(run.thread);
  app_ = 0;
  Sleep(LearningTimeoutMs * 3);
  EXPECT_TRUE(KeysTaken()) << "the module has no timeout of its own";
  cesim::ClearTrace();
  EXPECT_EQ(host_->Down(3), 0);
  host_->Up(3);
  for (const std::string& line : cesim::TraceTexts())
    EXPECT_EQ(line.find("keybd_event"), std::string::npos) << "the remapped key does nothing: " << line;
  EXPECT_EQ(Run(u""), ExitDone) << "the application started again";
  EXPECT_FALSE(KeysTaken());
  cesim::ClearTrace();
  host_->Down(3);
  host_->Up(3);
  bool remapped = false;
  for (const std::string& line : cesim::TraceTexts()) remapped = remapped || line.find("keybd_event(65") == 0;
  EXPECT_TRUE(remapped) << "the device's keys work again";
}

}  // namespace
}  // namespace settings_test
