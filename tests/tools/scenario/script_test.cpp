// Reading tapmux-sim scripts: every command's arguments, times, the inline
// registry, expectations, and the error (file, line and column) for bad input.
#include "tools/scenario/script.h"

#include <gtest/gtest.h>

namespace {

using sim::Op;

// For text that must parse. A refusal is recorded with the parser's message, but the script is
// still returned as far as it was filled, so check its sizes with ASSERT_EQ before indexing into
// it.
sim::Script Parse(const std::string& text) {
  sim::Script script;
  std::string error;
  EXPECT_TRUE(sim::ParseScript(text, "s.sim", &script, &error)) << error;
  return script;
}

// The counterpart for text that must be refused: accepting it fails the test and prints the text.
// The file name s.sim given here is the one that opens each expected message.
std::string ErrorOf(const std::string& text) {
  sim::Script script;
  std::string error;
  EXPECT_FALSE(sim::ParseScript(text, "s.sim", &script, &error)) << text;
  return error;
}

const char kKeys[] = "keys Up - FUNC \"Camera Key\" VolUp\n";

TEST(ScriptTest, KeysTimesAndRegistry) {
  sim::Script s = Parse(std::string(kKeys) +
                        "registry\n"
                        "[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n"
                        "\"KeyPressTimeout\"=dword:1f4 # stays in the .reg text\n"
                        "end\n"
                        "registry\n"
                        "Windows Registry Editor Version 5.00\n"
                        "  # a comment line\n"
                        "end\n"
                        "shell-ready off   # before boot\n"
                        "\n"
                        "100 down \"Camera Key\"\n"
                        "+50 up 3\n"
                        "150 event 5 VolUp\n"
                        "+0 down Up\n");
  ASSERT_EQ(s.keys.size(), 5u);
  EXPECT_EQ(s.keys[0], std::optional<std::string>("Up"));
  EXPECT_EQ(s.keys[1], std::nullopt);
  EXPECT_EQ(s.keys[3], std::optional<std::string>("Camera Key"));
  ASSERT_EQ(s.registry.size(), 2u);
  EXPECT_EQ(s.registry[0].line, 3);
  // This block has no header of its own, so REGEDIT4 is put in front, which moves its text down by
  // one line. The flag records that, as a line number within the text needs it to be turned back
  // into a line of the script.
  EXPECT_TRUE(s.registry[0].headerAdded);
  EXPECT_EQ(s.registry[0].text,
            "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n\"KeyPressTimeout\"=dword:1f4 # stays in the .reg text\n");
  EXPECT_FALSE(s.registry[1].headerAdded);
  // The comment line leaves an empty line behind instead of vanishing, so the lines after it keep
  // their numbers.
  EXPECT_EQ(s.registry[1].text, "Windows Registry Editor Version 5.00\n\n");
  // One setting before boot and four timed lines. The two registry blocks stand before the first
  // timed line and give no command.
  ASSERT_EQ(s.commands.size(), 5u);
  EXPECT_TRUE(s.commands[0].beforeBoot);
  EXPECT_EQ(s.commands[0].op, Op::ShellReady);
  EXPECT_FALSE(s.commands[0].on);
  struct Expected {
    Op op;
    int64_t time;
    int key;
    int line;
  };
  // A time with a plus counts from the timed line before it: 100, then +50 is 150, and +0 after
  // 150 stays at 150. Equal times are allowed. Keys arrive as indexes whether the script gave a
  // name or a number, so "Camera Key" and 3 are the same.
  std::vector<Expected> timed = {{Op::Down, 100, 3, 12}, {Op::Up, 150, 3, 13}, {Op::Event, 150, 4, 14},
                                 {Op::Down, 150, 0, 15}};
  for (size_t i = 0; i < timed.size(); i++) {
    // Offset by one because command 0 is shell-ready, which has no time.
    const sim::Command& c = s.commands[i + 1];
    EXPECT_EQ(c.op, timed[i].op) << i;
    EXPECT_EQ(c.time, timed[i].time) << i;
    EXPECT_EQ(c.key, timed[i].key) << i;
    EXPECT_EQ(c.line, timed[i].line) << i;
    EXPECT_FALSE(c.beforeBoot);
  }
  EXPECT_EQ(s.commands[3].value, 5) << "the event type";
}

// A registry block on a timed line is a command at that time; the blocks
// before the first timed line are imported at boot.
TEST(ScriptTest, TimedRegistryBlocks) {
  sim::Script s = Parse("registry\n"
                        "[HKLM\\A]\n"
                        "end\n"
                        "100 down 1\n"
                        "+50 registry   # a new configuration\n"
                        "[-HKLM\\A]\n"
                        "# a comment line\n"
                        "end\n"
                        "+0 settings-changed\n"
                        "300 registry\n"
                        "REGEDIT4\n"
                        "end\n"
                        "> 150 SendMessageW(...)\n");
  ASSERT_EQ(s.registry.size(), 3u);
  EXPECT_TRUE(s.registry[0].beforeBoot);
  EXPECT_FALSE(s.registry[1].beforeBoot);
  EXPECT_EQ(s.registry[1].line, 6);
  EXPECT_TRUE(s.registry[1].headerAdded);
  // The added header, the deletion line as written, and an empty line in place of the comment.
  EXPECT_EQ(s.registry[1].text, "REGEDIT4\n[-HKLM\\A]\n\n");
  // This block opens with REGEDIT4 itself, so no second header is added.
  EXPECT_FALSE(s.registry[2].headerAdded);
  struct Expected {
    Op op;
    int64_t time;
    int line;
  };
  // The first block is imported at boot and is missing from this list. The other two keep their
  // place among the commands, so settings-changed at 150 runs after the import at 150.
  std::vector<Expected> expected = {
      {Op::Down, 100, 4}, {Op::Registry, 150, 5}, {Op::SettingsChanged, 150, 9}, {Op::Registry, 300, 10}};
  ASSERT_EQ(s.commands.size(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(s.commands[i].op, expected[i].op) << i;
    EXPECT_EQ(s.commands[i].time, expected[i].time) << i;
    EXPECT_EQ(s.commands[i].line, expected[i].line) << i;
  }
  // The value is an index into the script's registry list. Block 0 is the boot one, so the timed
  // blocks are 1 and 2.
  EXPECT_EQ(s.commands[1].value, 1) << "its block";
  EXPECT_EQ(s.commands[3].value, 2);
  ASSERT_EQ(s.expectations.size(), 1u);
  EXPECT_EQ(s.expectations[0].line, 13);
}

TEST(ScriptTest, CommandArguments) {
  struct Case {
    const char* line;
    Op op;
    int64_t value;
    bool on;
    std::string name, data;
  };
  // Fields that a command does not use must keep their defaults: 0, false and empty. For "fail",
  // value is the first call to fail, counted from 1, and on tells whether later calls fail too, so
  // "from 2 once" gives 2 and false. For "reg", the name keeps its brackets and runs to the
  // closing one even if the key contains a bracket, as in [HKLM\A]B], and what follows is the
  // data.
  std::vector<Case> cases = {
      {"0 lock on", Op::Lock, 0, true, "", ""},
      {"0 ime 5", Op::Ime, 5, false, "", ""},
      {"0 wm-ready on", Op::WmReady, 0, true, "", ""},
      {"0 fail CreateThread", Op::Fail, 1, true, "CreateThread", ""},
      {"0 fail ShellExecuteEx from 2 once", Op::Fail, 2, false, "ShellExecuteEx", ""},
      {"0 learn on-bad", Op::LearnOnBad, 0, false, "", ""},
      {"0 close-control", Op::CloseControl, 0, false, "", ""},
      {"0 bluetooth tray status=5", Op::BluetoothTray, 5, false, "", ""},
      {"0 bluetooth radio discoverable", Op::BluetoothRadio, 2, false, "", ""},
      {"0 bluetooth library no-setmode", Op::BluetoothLibrary, 2, false, "", ""},
      {"0 wifi adapter \"{98C5250D-C29A-4985-AE5F-AFE5367E5006}\\WLAN1\" D4", Op::WifiAdapter, 4, false,
       "{98C5250D-C29A-4985-AE5F-AFE5367E5006}\\WLAN1", ""},
      {"0 wifi adapter none", Op::WifiAdapterNone, 0, false, "", ""},
      {"0 display orientation 270", Op::DisplayOrientation, 270, false, "", ""},
      {"0 ras connections 2", Op::RasConnections, 2, false, "", ""},
      {"0 power state 0x100000", Op::PowerState, 0x100000, false, "", ""},
      {"0 reg [HKLM\\System\\State] \"Lock\"=dword:1", Op::Reg, 0, false, "[HKLM\\System\\State]",
       "\"Lock\"=dword:1"},
      {"0 reg [-HKLM\\Software\\Quorvane\\Keys\\3]", Op::Reg, 0, false, "[-HKLM\\Software\\Quorvane\\Keys\\3]", ""},
      {"0 reg [HKLM\\A]B] @=\"x # y\"", Op::Reg, 0, false, "[HKLM\\A]B]", "@=\"x # y\""},
  };
  for (const Case& c : cases) {
    // Each row is a script of its own, so no time, key or setting carries over from the row
    // before.
    sim::Script s = Parse(c.line);
    ASSERT_EQ(s.commands.size(), 1u) << c.line;
    const sim::Command& command = s.commands[0];
    EXPECT_EQ(command.op, c.op) << c.line;
    EXPECT_EQ(command.value, c.value) << c.line;
    EXPECT_EQ(command.on, c.on) << c.line;
    EXPECT_EQ(command.name, c.name) << c.line;
    EXPECT_EQ(command.data, c.data) << c.line;
  }
}

TEST(ScriptTest, ForegroundWindowsAndComments) {
  // The first line has no time, which is allowed before the first timed line. Its options are
  // name=value pairs with optional quotes, plus the bare word ignores-close.
  sim::Script s = Parse(
      "foreground class=\"Game\" title=\"Level #1\" process=\"\\Program Files\\game.exe\" style=0x10000 "
      "exstyle=0x80000000 ignores-close # a comment\n"
      "5 foreground none\n");
  ASSERT_EQ(s.commands.size(), 2u);
  const sim::WindowSpec& w = s.commands[0].window;
  EXPECT_EQ(w.cls, "Game");
  EXPECT_EQ(w.title, "Level #1") << "a # inside quotes is text";
  EXPECT_EQ(w.process, "\\Program Files\\game.exe") << "backslashes before letters stay";
  EXPECT_EQ(w.style, 0x10000u);
  // This value has the top bit set, so it fits 32 bits only as an unsigned number.
  EXPECT_EQ(w.exStyle, 0x80000000u);
  EXPECT_TRUE(w.ignoresClose);
  EXPECT_EQ(s.commands[1].op, Op::ForegroundNone);
  EXPECT_EQ(Parse("0 foreground class=\"a\\\"b\\\\\" process=\"p.exe\"").commands[0].window.cls, "a\"b\\");
}

TEST(ScriptTest, Expectations) {
  // Expectations need no timed line before them. A number or range right after the > is the time,
  // and the rest up to a comment is the pattern.
  sim::Script s = Parse(
      "> 100 KeyTrap(1, 3) = 0  # Camera down\n"
      "> 300..320 ShellExecuteEx(...)\n"
      ">! keybd_event(...)\n"
      "> -2001..-1 LoadLibraryW(\"bthutil.dll\") = ...\n"
      "> SetWindowText(\"#1\")\n");
  ASSERT_EQ(s.expectations.size(), 5u);
  const auto& e = s.expectations;
  EXPECT_TRUE(e[0].timed);
  EXPECT_EQ(e[0].from, 100);
  // A single time is stored as a range with equal ends.
  EXPECT_EQ(e[0].to, 100);
  EXPECT_EQ(e[0].text, "KeyTrap(1, 3) = 0") << "the note is a comment";
  EXPECT_EQ(e[1].from, 300);
  EXPECT_EQ(e[1].to, 320);
  EXPECT_TRUE(e[2].forbidden);
  EXPECT_EQ(e[2].text, "keybd_event(...)");
  // The sign is part of the number, so negative times work at both ends of a range.
  EXPECT_EQ(e[3].from, -2001);
  // The text does not begin with a number, so no time is read, and the # within quotes does not
  // start a comment.
  EXPECT_FALSE(e[4].timed);
  EXPECT_EQ(e[4].text, "SetWindowText(\"#1\")");
  EXPECT_EQ(e[4].line, 5);
}

TEST(ScriptTest, BadInputNamesFileAndLine) {
  struct Case {
    std::string text, error;
  };
  // The column is that of the offending word where one can be singled out, else 1: in 0 down
  // "camera key" the name begins at column 8. The number of arguments is checked before the name,
  // so the unquoted camera key is reported as a wrong count. A registry block without its end
  // takes in the rest of the file, even an expectation, and is reported at the line that opened
  // it.
  std::vector<Case> cases = {
      {"0 jump 3", "s.sim:1:3: error: unknown command \"jump\"; tapmux-sim --help lists the commands"},
      {"0 dwn 3",
       "s.sim:1:3: error: unknown command \"dwn\" (did you mean \"down\"?); tapmux-sim --help lists the commands"},
      {"0 \"down\" 3", "s.sim:1:3: error: unknown command \"down\""},
      {"0 keys A", "s.sim:1:1: error: \"keys\" takes no time: it stands before the first timed line"},
      {std::string(kKeys) + "0 down camera key",
       "s.sim:2:1: error: \"down\" takes 1 argument(s)"},
      {std::string(kKeys) + "0 down \"camera key\"",
       "s.sim:2:8: error: unknown key name \"camera key\" (nearest: \"Camera Key\"); the key table: 0 Up, 1 -, 2 FUNC, "
       "3 \"Camera Key\", 4 VolUp"},
      {std::string(kKeys) + "0 up Vol", "s.sim:2:6: error: unknown key name \"Vol\" (nearest: \"VolUp\")"},
      {"0 down Up",
       "s.sim:1:8: error: unknown key name \"Up\": the script has no keys line with names, so keys go by index"},
      {"\n100 lock on\n50 lock off", "s.sim:3:1: error: time 50 goes back before 100"},
      {"0 unload\n5 down 1", "s.sim:2:1: error: the host calls nothing after it has unloaded the module"},
      {"0 lock on\nkeys A", "s.sim:2:1: error: keys must come before the first timed line"},
      {"0 lock on\nregistry\nend",
       "s.sim:2:1: error: a registry block after the first timed line needs a time: N registry"},
      {"0 lock on\n+10 registry\n[HKLM\\A]\n> 10 X\n", "s.sim:2:1: error: registry without its end line"},
      {"0 lock on\n5 registry [HKLM\\A]\nend", "s.sim:2:1: error: registry takes no arguments"},
      {"0 lock on\n5 registry\nend\n3 lock off", "s.sim:4:1: error: time 3 goes back before 5"},
      {"keys A\nkeys B", "s.sim:2:1: error: a second keys line"},
      {"registry\n[HKLM\\A]\n", "s.sim:1:1: error: registry without its end line"},
      {"down 3", "s.sim:1:1: error: \"down\" needs a time: it runs after boot"},
      {"0 lock on\nlock off", "s.sim:2:1: error: a line after the first timed line must begin with a time"},
      {"> 5x KeyTrap(1, 3) = 0", "s.sim:1:1: error: bad expectation time \"5x\" (N or N..M)"},
      {"> 9..3 X", "s.sim:1:1: error: bad expectation time \"9..3\" (N or N..M)"},
      {">!   ", "s.sim:1:1: error: an expectation without text"},
      {"0 foreground class=\"C\" process=\"p", "s.sim:1:24: error: missing closing quote"},
      {"0 foreground class=\"C\" colour=red process=\"p\"", "s.sim:1:24: error: foreground takes"},
      {"0 foreground title=\"T\" process=\"p\"", "s.sim:1:1: error: foreground needs class"},
      {"0 display orientation 45", "s.sim:1:1: error: display takes"},
      {"0 learn maybe", "s.sim:1:1: error: learn takes on, off or on-bad"},
      {"0 lock", "s.sim:1:1: error: \"lock\" takes 1 argument(s)"},
      {"0 fail X from 0", "s.sim:1:1: error: calls are counted from 1"},
      {"0 reg HKLM\\A", "s.sim:1:1: error: reg takes [KEY] and at most one value line"},
      {"0 ime high", "s.sim:1:1: error: expected an input-method mode, not \"high\""},
      {"0", "s.sim:1:1: error: a time without a command"},
  };
  for (const Case& c : cases) {
    std::string error = ErrorOf(c.text);
    // Only the beginning is compared, so a row may stop before a long list in the message. A
    // message shorter than the expected text still fails.
    EXPECT_EQ(error.compare(0, c.error.size(), c.error), 0) << c.text << "\n  gave: " << error;
  }
}

TEST(ScriptTest, OptionsOnTheFirstLine) {
  struct Case {
    const char* text;
    std::vector<std::string> options;
  };
  // Options count only on the very first line and only in the exact form "# options:"; without the
  // space, or one line further down, it is an ordinary comment. Quotes keep a path with a space as
  // one option, and the \r of a Windows line end is not part of the last one.
  std::vector<Case> cases = {
      {"# options: --boot --tick-start 4294965095\nkeys A\n", {"--boot", "--tick-start", "4294965095"}},
      {"# options: --registry \"my configs/a.reg\"\r\n", {"--registry", "my configs/a.reg"}},
      {"# options:\n", {}},
      {"keys A\n# options: --boot\n", {}},
      {"#options: --boot\n", {}},
  };
  for (const Case& c : cases) {
    // Filled beforehand to show that the list is replaced, even when the script has no options and
    // the result is empty.
    std::vector<std::string> options = {"left over"};
    std::string error;
    EXPECT_TRUE(sim::ScriptOptions(c.text, "s.sim", &options, &error)) << c.text;
    EXPECT_EQ(options, c.options) << c.text;
  }
  std::vector<std::string> options;
  std::string error;
  EXPECT_FALSE(sim::ScriptOptions("# options: --registry \"a.reg\n", "s.sim", &options, &error));
  // The column is that of the opening quote, the 23rd character of the line, and not the line's
  // end where the quote was found missing.
  EXPECT_EQ(error, "s.sim:1:23: error: missing closing quote");
}

}  // namespace
