// The dispatcher and the input actions where a scenario cannot see them: the
// module's own state, the memory the clipboard takes, and windows that act
// while they are closed. What each input action does for each configuration
// is tests/scenarios/input_actions.sim.
#include "tests/module/action_harness.h"

#include "support/model_builder.h"

#include "actions/execute_action.h"
#include "tapmux.h"

namespace {

// ------------------------------------------------------------ dispatch
// What the dispatcher does with the module's own state, seen from inside:
// ExecuteAction of the module's archive, on a rule built here.

class DispatchTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    rule_ = model_.Binding({RuleSpec{0, u""}})->Rules[0];
    config_.Settings.VibrateOnAction = 1;
  }
  void TearDown() override {
    model_.Free();
    DeviceTest::TearDown();
  }
  // A RunProgram action with `path` (empty for none) as the action of `gesture`.
  void Give(UINT gesture, const std::u16string& path) { rule_->GestureActions[gesture] = model_.RunProgram(path); }
  // RunProgram of "\gN.exe" as the action of gesture N.
  void Give(UINT gesture) { Give(gesture, u"\\g" + std::u16string(1, u'0' + gesture) + u".exe"); }
  // Runs `gesture` with LastKeyDown set; returns the pulses it asked for.
  LONG Execute(WindowRule* rule, UINT gesture) {
    LastKeyDown.Store(KeyId{3, 1});
    LONG before = PendingPulseCount;
    cesim::ClearTrace();
    ExecuteAction(config_, rule, gesture);
    EXPECT_EQ(LastKeyDown.Load(), NoKey);
    return PendingPulseCount - before;
  }
  ModelBuilder model_;
  WindowRule* rule_ = nullptr;
  Configuration config_ = {};
};

TEST_F(DispatchTest, AbsentRuleOrEmptyEntryOnlyClearsLastKeyDown) {
  Give(DoubleClick);
  EXPECT_EQ(Execute(nullptr, Click), 0);
  EXPECT_EQ(Execute(rule_, Click), 0);
  EXPECT_EQ(cesim::TraceTexts(), Lines());
}

TEST_F(DispatchTest, RunsTheGesturesOwnActionAfterOnePulse) {
  for (UINT g = 0; g < GestureCount; g++) Give(g);
  for (UINT g = 0; g < GestureCount; g++) {
    EXPECT_EQ(Execute(rule_, g), 1);
    std::string file = "\"\\g" + std::to_string(g) + ".exe\"";
    EXPECT_EQ(cesim::TraceTexts(),
              Lines{"ShellExecuteEx({lpVerb=\"Open\", lpFile=" + file + ", lpParameters=NULL, nShow=1})"});
  }
  config_.Settings.VibrateOnAction = 0;
  EXPECT_EQ(Execute(rule_, Click), 0);
}

TEST_F(DispatchTest, PulseIsOwedEvenWhenTheActionDoesNothing) {
  Give(Click, u"");  // empty Path
  EXPECT_EQ(Execute(rule_, Click), 1);
  EXPECT_EQ(cesim::TraceTexts(), Lines());
}

// ---------------------------------------------------------------- Paste

const Lines CtrlV = {Down(17), Down(86), Up(86), Up(17)};

// The test's own thread empties the clipboard, which frees the block it owns.
void EmptyTheClipboard() {
  OpenClipboard(NULL);
  EmptyClipboard();
  CloseClipboard();
}

TEST_F(ActionTest, PasteLeavesTheTextWithTheClipboardAndClosesIt) {
  struct Row {
    std::string text;
    std::string onClipboard;
  } rows[] = {{"Hello, world", "\"Hello, world\""}, {"", "\"\""}};
  for (const Row& row : rows) {
    Configure(Type(3) + Sz("Text", row.text));
    EmptyTheClipboard();
    if (!host_) BindHost();  // its key names are a block of the module's
    size_t blocks = cesim::mem::LocalBlocks();
    Lines lines = RunClick();
    EXPECT_EQ(lines, Concat({"OpenClipboard(NULL) = 1", "EmptyClipboard() = 1",
                             "SetClipboardData(13, " + row.onClipboard + ") = 1"},
                            Concat(CtrlV, {"CloseClipboard() = 1"})));
    EXPECT_EQ(cesim::clip::Text(), std::u16string(row.text.begin(), row.text.end()));
    EXPECT_FALSE(cesim::clip::IsOpen());
    EXPECT_EQ(cesim::mem::LocalBlocks(), blocks + 1) << "the clipboard owns the block";
  }
}

TEST_F(ActionTest, PasteFailuresCloseTheClipboardAndLeakNothing) {
  const std::string open = "OpenClipboard(NULL) = 1", close = "CloseClipboard() = 1";
  struct Row {
    const char* failing;
    Lines lines;
  } rows[] = {
      {"OpenClipboard", {"OpenClipboard(NULL) = 0"}},
      {"EmptyClipboard", {open, "EmptyClipboard() = 0", close}},
      {"LocalAlloc", {open, "EmptyClipboard() = 1", close}},
      {"SetClipboardData",
       Concat({open, "EmptyClipboard() = 1", "SetClipboardData(13, \"abc\") = NULL"}, Concat(CtrlV, {close}))},
  };
  Configure(Type(3) + Sz("Text", "abc"));
  BindHost();  // its key names are a block of the module's
  size_t blocks = cesim::mem::LocalBlocks();
  for (const Row& row : rows) {
    cesim::Fail(row.failing);
    EXPECT_EQ(RunClick(), row.lines) << row.failing;
    cesim::ClearFailures();
    EXPECT_FALSE(cesim::clip::IsOpen()) << row.failing;
    EXPECT_EQ(cesim::mem::LocalBlocks(), blocks) << row.failing;
  }
}

// ----------------------------------------------------- CloseForeground

// The desktop window in front is no application's.
TEST_F(ActionTest, CloseForegroundLeavesTheDesktopWindow) {
  Configure(Type(5));
  cesim::wm::Bring(GetDesktopWindow());
  EXPECT_EQ(RunClick(), Lines());
}

// A window that ignores WM_CLOSE but brings another to the front meanwhile
// is left as it is: only the window still in front is minimised.
TEST_F(ActionTest, CloseForegroundLeavesAWindowThatAnotherReplacedInFront) {
  Configure(Type(5));
  cesim::wm::AppWindow other;
  other.cls = u"Other";
  HWND replacement = cesim::wm::Create(other);
  cesim::wm::AppWindow desc;
  desc.cls = u"Editor";
  desc.title = u"W";
  desc.closesOnWmClose = false;
  desc.handler = [replacement](HWND, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
    if (msg == WM_CLOSE) cesim::wm::Bring(replacement);
    return 0;
  };
  HWND window = cesim::wm::Create(desc);
  cesim::wm::Bring(window);
  EXPECT_EQ(RunClick(), Lines{"SendMessageW(<Editor \"W\">, 16, 0, 0) = 0"});
  EXPECT_TRUE(IsWindow(window));
}

}  // namespace
