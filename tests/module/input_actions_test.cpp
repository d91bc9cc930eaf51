// The dispatcher and the input actions, each seen through the platform calls
// it makes, in order.
#include "action_harness.h"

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

// ---------------------------------------------------------- RunProgram

TEST_F(ActionTest, RunProgramOpensThePathWithItsArgument) {
  struct Row {
    std::string values;
    std::string line;
  } rows[] = {
      {Sz("Path", "\\Windows\\notes.exe") + Sz("Argument", "-new memo"),
       "ShellExecuteEx({lpVerb=\"Open\", lpFile=\"\\Windows\\notes.exe\", lpParameters=\"-new memo\", nShow=1})"},
      {Sz("Path", "\\My Documents\\a.txt"),
       "ShellExecuteEx({lpVerb=\"Open\", lpFile=\"\\My Documents\\a.txt\", lpParameters=NULL, nShow=1})"},
  };
  for (const Row& row : rows) EXPECT_EQ(Run(Type(1) + row.values), Lines{row.line}) << row.values;
}

// ------------------------------------------------------------- SendKey

std::string Posted(int vk, int character, bool down) {
  std::string flags = down ? "0x80" : "0x20000";
  return "PostKeybdMessage(-1, " + std::to_string(vk) + ", " + flags + ", 1, [" + flags + "], [" +
         std::to_string(character) + "])";
}

const std::string ForceOn = "SetSystemPowerState(NULL, 0x10000, 0x1000)";

TEST_F(ActionTest, SendKeyHoldsModifiersAroundTheKey) {
  struct Row {
    const char* name;
    std::string values;
    Lines lines;
  } rows[] = {
      {"Ctrl+Alt, target 0", Dword("KeyCode", 65) + Dword("Ctrl", 1) + Dword("Alt", 1),
       {Down(17), Down(18), Down(65), Up(65), Up(18), Up(17)}},
      {"all five", Dword("KeyCode", 9) + Dword("RWin", 1) + Dword("Win", 1) + Dword("Alt", 1) +
                       Dword("Shift", 1) + Dword("Ctrl", 1),
       {Down(17), Down(16), Down(18), Down(91), Down(92), Down(9), Up(9), Up(92), Up(91), Up(18), Up(16),
        Up(17)}},
      {"low 8 bits", Dword("KeyCode", 0x141), {Down(0x41), Up(0x41)}},
      {"target 1", Dword("KeyCode", 65) + Dword("Target", 1) + Dword("Shift", 1),
       {Down(16), Posted(65, 65, true), Posted(65, 65, false), Up(16)}},
      {"target 2: modifiers only", Dword("KeyCode", 65) + Dword("Target", 2) + Dword("Ctrl", 1) +
                                       Dword("Win", 1),
       {Down(17), Down(91), Up(91), Up(17)}},
      {"no key, no modifier", Dword("KeyCode", 0xFFFFFFFF) + Dword("Ctrl", 1), {}},
      {"F4, target 0", Dword("KeyCode", 115) + Dword("Alt", 1), {Down(18), ForceOn, Down(115), Up(115), Up(18)}},
      {"F4, target 1", Dword("KeyCode", 115) + Dword("Target", 1),
       {ForceOn, Posted(115, 115, true), Posted(115, 115, false)}},
      {"F4, target 2", Dword("KeyCode", 115) + Dword("Target", 2), {ForceOn}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Run(Type(2) + row.values), row.lines) << row.name;
    EXPECT_EQ(cesim::kbd::KeysDown(), std::vector<BYTE>()) << row.name;
  }
}

// ------------------------------------------------------------ TypeText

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

TEST_F(ActionTest, TypingPostsEachUnitAndDropsOnlyTheFirstCarriageReturn) {
  // a CR LF b CR LF c, stored with its control characters.
  Configure(Type(3) + Dword("Method", 1) + "\"Text\"=\"a\\r\\nb\\r\\nc\"\n");
  Lines expected;
  for (int unit : {'a', '\n', 'b', '\r', '\n', 'c'}) {
    expected.push_back(Posted(0, unit, true));
    expected.push_back(Posted(0, unit, false));
  }
  EXPECT_EQ(RunClick(), expected);
}

TEST_F(ActionTest, TypeTextOfAnotherMethodOrEmptyTextDoesNothing) {
  EXPECT_EQ(Run(Type(3) + Sz("Text", "abc") + Dword("Method", 2)), Lines());
  EXPECT_EQ(Run(Type(3) + Sz("Text", "\\r") + Dword("Method", 1)), Lines()) << "a lone CR is dropped";
}

// ------------------------------------------------------ ActivateWindow

HWND App(const std::u16string& cls, const std::u16string& title) {
  cesim::wm::AppWindow desc;
  desc.cls = cls;
  desc.title = title;
  return cesim::wm::Create(desc);
}

TEST_F(ActionTest, ActivateWindowFindsByClassTitleOrTheDesktop) {
  cesim::wm::CreateShellDesktop();
  App(u"Notes", u"Memo");
  App(u"Calc", u"Calculator");
  const std::string notes = "SetForegroundWindow(<Notes \"Memo\">)";
  struct Row {
    std::string values;
    Lines lines;
  } rows[] = {
      {"", {"SetForegroundWindow(<DesktopExplorerWindow \"Desktop\">)"}},
      {Sz("Text", "Memo"), {notes}},
      {Sz("Class", "Notes"), {notes}},
      {Sz("Class", "Notes") + Sz("Text", "Memo"), {notes}},
      {Sz("Class", "Notes") + Sz("Text", "Calculator"), {}},
      {Sz("Text", "Nothing"), {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Run(Type(4) + row.values), row.lines) << row.values;
    cesim::wm::NoForeground();
  }
}

// ----------------------------------------------------- CloseForeground

bool GotClose(HWND window) {
  for (const auto& m : cesim::wm::Received(window))
    if (m.msg == WM_CLOSE) return true;
  return false;
}

TEST_F(ActionTest, CloseForegroundDoesNothingWithoutAnApplicationInFront) {
  Configure(Type(5));
  cesim::wm::NoForeground();
  EXPECT_EQ(RunClick(), Lines());
  cesim::wm::Bring(GetDesktopWindow());
  EXPECT_EQ(RunClick(), Lines());
}

TEST_F(ActionTest, CloseForegroundMinimisesWhenAskedTo) {
  HWND window = App(u"Notes", u"Memo");
  cesim::wm::Bring(window);
  EXPECT_EQ(Run(Type(5) + Dword("Minimize", 1)), Lines{"ShowWindow(<Notes \"Memo\">, 6)"});
  EXPECT_FALSE(GotClose(window));
}

TEST_F(ActionTest, CloseForegroundLeavesSomeWindowsThroughTheShellKeys) {
  struct Row {
    const char* name;
    std::u16string cls;
    DWORD style, exStyle;
  } rows[] = {
      {"OK button", u"Dialog", 0, WS_EX_CAPTIONOKBTN},
      {"maximise box", u"Dialog", WS_MAXIMIZEBOX, 0},
      {"the explorer", u"Explore", 0, 0},
  };
  Configure(Type(5));
  for (const Row& row : rows) {
    cesim::wm::AppWindow desc;
    desc.cls = row.cls;
    desc.title = u"Window";
    desc.style = row.style;
    desc.exStyle = row.exStyle;
    HWND window = cesim::wm::Create(desc);
    cesim::wm::Bring(window);
    EXPECT_EQ(RunClick(), (Lines{Down(92), Down(117), Up(117), Up(92)})) << row.name;
    EXPECT_FALSE(GotClose(window)) << row.name;
  }
}

TEST_F(ActionTest, CloseForegroundSendsWmCloseAndMinimisesAWindowThatStaysInFront) {
  struct Row {
    const char* name;
    bool closes;
    bool anotherComesForward;
    Lines after;
  } rows[] = {
      {"closes", true, false, {}},
      {"ignores WM_CLOSE", false, false, {"ShowWindow(<explore \"W\">, 6)"}},
      {"ignores it, another in front", false, true, {}},
  };
  Configure(Type(5));
  HWND other = App(u"Other", u"O");
  for (const Row& row : rows) {
    // "explore" is no explorer: the class is compared with its case.
    cesim::wm::AppWindow desc;
    desc.cls = u"explore";
    desc.title = u"W";
    desc.closesOnWmClose = row.closes;
    if (row.anotherComesForward)
      desc.handler = [other](HWND, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
        if (msg == WM_CLOSE) cesim::wm::Bring(other);
        return 0;
      };
    HWND window = cesim::wm::Create(desc);
    cesim::wm::Bring(window);
    EXPECT_EQ(RunClick(), Concat({"SendMessageW(<explore \"W\">, 16, 0, 0) = 0"}, row.after)) << row.name;
    EXPECT_EQ(IsWindow(window) != FALSE, !row.closes) << row.name;
  }
}

}  // namespace
