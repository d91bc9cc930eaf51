// The checker on the mistakes users make: each one, from a fixture of its
// group (tests/tools/checker/lint/*.reg), is found at its file, line and
// column with its severity, reason and fix, and nothing else is; the
// bundled example has only its note, and examples/mistakes.reg gives what
// docs/tapmux-sim.md quotes. A readable file's findings stand at its fields, and
// its compile errors are its findings. The key table is one: a second that
// differs from it is a finding naming both places.
#include "tools/checker/config_file.h"
#include "tools/checker/lint.h"
#include "support/source_file.h"


#include <gtest/gtest.h>

namespace {

// A name's position is its key index, so FUNC is 5, Camera is 6 and Keys\9 is the first key past
// the table. The expected lines below spell these names and numbers out, so a change here changes
// them too. FUNC stands at an index other than 0, which gives the fixtures' FN+8 binding an FN key
// to go with.
const sim::KeyNames kKeys = {"Up", "Down", "Left", "Right", "Action", "FUNC", "Camera", "VolUp", "VolDown"};

// Findings are compared as whole lines, so one comparison covers the place, severity, reason and
// fix as well as the order, and a failure prints the text a user would see.
std::vector<std::string> Texts(const std::vector<sim::Finding>& findings) {
  std::vector<std::string> lines;
  for (auto& f : findings) lines.push_back(sim::FindingText(f));
  return lines;
}

// The path serves twice: SourceFile reads the file by it from the top folder, and the findings
// name the file by it. That is why the expected lines begin with a relative path and hold wherever
// the source tree lies.
std::vector<std::string> Lint(const std::string& file) {
  std::string bytes = SourceFile(file);
  sim::ConfigFile config = sim::ReadConfig(file, bytes, sim::IsReadable(file, bytes));
  return Texts(sim::LintConfigs({config}, {kKeys, "", 0}, TAPMUX_EXPLAIN_MODULE_PATH));
}

// The first field serves the failure message alone; the second is compared in full.
struct Mistake {
  const char* what;
  const char* finding;  // the whole line
};

// The mistakes are matched with the findings by position, so they must stand in the order the
// checker reports them. A line added in the middle of a fixture file moves the line numbers of the
// entries after it.
struct Fixture {
  const char* file;
  std::vector<Mistake> mistakes;  // every finding of the file, in order
};

// Some numbers worked out. A string's bytes are UTF-16 units with a terminator: "700" takes 8
// bytes, too many for a number, while "6" takes exactly 4 and is read as 0x36, which is 54.
// dword:700 is hexadecimal, 7 * 256 = 1792, and decimal 700 is 0x2bc. KeyMapCode 300 is 0x12c,
// whose low byte is 0x2c. Two findings may share a place, as the note and the error at 20:1 of
// readable.toml do, and their order counts too.
const Fixture kFixtures[] = {
    {"tests/tools/checker/lint/values.reg",
     {
         {"a number as a string of more than 4 bytes",
          "tests/tools/checker/lint/values.reg:5:1: error: Software\\Quorvane: \"KeyPressTimeout\" is the string "
          "\"700\" where a number belongs: more than 4 bytes, so the value in force is kept (write "
          "\"KeyPressTimeout\"=dword:000002bc)"},
         {"dword:700 meant as decimal",
          "tests/tools/checker/lint/values.reg:6:1: warning: Software\\Quorvane: \"DoubleClickTimeout\" is "
          "dword:700, hexadecimal: 1792 ms (for 700 ms write dword:000002bc)"},
         {"a misspelled setting",
          "tests/tools/checker/lint/values.reg:7:1: error: Software\\Quorvane: unknown value \"VibrateOnKeyPres\" "
          "at the root: ignored (did you mean \"VibrateOnKeyPress\"?)"},
         {"an unknown subkey of the root",
          "tests/tools/checker/lint/values.reg:9:1: error: Software\\Quorvane\\Key: unknown key \"Key\": the "
          "module reads nothing there (did you mean \"Keys\"?)"},
         {"a number of 2 bytes",
          "tests/tools/checker/lint/values.reg:12:1: error: Software\\Quorvane\\Keys\\6: \"Active\" is of type 3 "
          "with 2 bytes where a 4-byte number belongs: read as 1 (write \"Active\"=dword:...)"},
         {"a rule's value in a binding, with where it is read",
          "tests/tools/checker/lint/values.reg:13:1: error: Software\\Quorvane\\Keys\\6: \"KeyMode\" is not read in "
          "a binding: ignored (it is read in a rule, a subkey of the binding such as \"*\")"},
         {"a misspelled rule value",
          "tests/tools/checker/lint/values.reg:16:1: error: Software\\Quorvane\\Keys\\6\\*: unknown value \"KeyMod\" "
          "in a rule: ignored (did you mean \"KeyMode\"?)"},
         {"a misspelled action value",
          "tests/tools/checker/lint/values.reg:18:1: error: Software\\Quorvane\\Keys\\6\\*\\Click: unknown value "
          "\"ActonType\" in this action: ignored (did you mean \"ActionType\"?)"},
         {"a number stored as a string",
          "tests/tools/checker/lint/values.reg:19:1: error: Software\\Quorvane\\Keys\\6\\*\\Click: \"ActionType\" is "
          "the string \"6\" where a number belongs: read by its bytes as 54 (write \"ActionType\"=dword:00000006)"},
         {"ActionType out of range, with the values that work",
          "tests/tools/checker/lint/values.reg:21:1: error: Software\\Quorvane\\Keys\\6\\*\\LongPress: \"ActionType\" "
          "is 42, outside 1 to 11: the gesture has no action (write 1 to 11, the action types)"},
         {"a number where a string belongs",
          "tests/tools/checker/lint/values.reg:24:1: error: Software\\Quorvane\\Keys\\6\\Browser: \"WindowText\" is "
          "of type 4 where a string belongs: read as \"\\x01\" (write \"WindowText\"=\"...\")"},
         {"a value under Keys",
          "tests/tools/checker/lint/values.reg:27:1: error: Software\\Quorvane\\Keys: unknown value \"Active\" "
          "under Keys: ignored (bindings are its subkeys: give it in the binding's own key, Keys\\N)"},
         {"a subkey of an action",
          "tests/tools/checker/lint/values.reg:28:1: error: Software\\Quorvane\\Keys\\6\\*\\Click\\Path: unknown key "
          "\"Path\" under an action: the module reads nothing there (an action's values stand in its own key)"},
     }},
    {"tests/tools/checker/lint/keys.reg",
     {
         {"a key's name instead of its index",
          "tests/tools/checker/lint/keys.reg:5:1: error: Software\\Quorvane\\Keys\\Camera: \"Camera\" gives no "
          "binding: the module reads it as key 0, whose key is Keys\\0 (name it by the key's index, N or FN+N: "
          "Keys\\6 is Camera)"},
         {"a leading zero",
          "tests/tools/checker/lint/keys.reg:7:1: error: Software\\Quorvane\\Keys\\05: \"05\" gives no binding: the "
          "module reads it as key 5, whose key is Keys\\5 (name it by the key's index, N or FN+N)"},
         {"a layer other than FN",
          "tests/tools/checker/lint/keys.reg:9:1: error: Software\\Quorvane\\Keys\\AB+3: \"AB+3\" names no key: the "
          "module ignores it (name it by the key's index, N or FN+N)"},
         {"a key index one past the key table",
          "tests/tools/checker/lint/keys.reg:11:1: error: Software\\Quorvane\\Keys\\9: key 9 is not in the key "
          "table (9 keys: 0 Up, 1 Down, 2 Left, 3 Right, 4 Action, 5 FUNC, 6 Camera, 7 VolUp, 8 VolDown): the "
          "host never offers it (bind a key of the table)"},
         {"a missing \"Active\"",
          "tests/tools/checker/lint/keys.reg:15:1: error: Software\\Quorvane\\Keys\\7: no \"Active\": the binding "
          "does nothing, every event of the key passes (add \"Active\"=dword:00000001)"},
         {"a binding that passes everywhere",
          "tests/tools/checker/lint/keys.reg:17:1: warning: Software\\Quorvane\\Keys\\FN+8: the key passes "
          "everywhere: no rule has \"ProcessKey\"=dword:00000001"},
     }},
    {"tests/tools/checker/lint/rules.reg",
     {
         {"a path as a process exception",
          "tests/tools/checker/lint/rules.reg:5:1: error: Software\\Quorvane\\WindowExceptions\\Process: the path "
          "\"\\Windows\\game.exe\" never matches: a process is compared by its file name only (write \"game.exe\")"},
         {"an empty WindowText",
          "tests/tools/checker/lint/rules.reg:9:1: error: Software\\Quorvane\\Keys\\6\\Empty: no WindowText: the "
          "rule is never chosen (add \"WindowText\"=\"...\", the class, title or process it is for)"},
         {"an over-long WindowText, at the value",
          "tests/tools/checker/lint/rules.reg:12:1: error: Software\\Quorvane\\Keys\\6\\Long: a class of 74 "
          "characters: only 63 are read, so the rule is never chosen (a window's class is read as its first 63 "
          "characters: match another way)"},
         {"MatchType out of range",
          "tests/tools/checker/lint/rules.reg:15:1: error: Software\\Quorvane\\Keys\\6\\Seven: \"MatchType\" is 7, "
          "outside 0 to 2: the rule never matches (write 0 (class), 1 (title) or 2 (process))"},
         {"a process rule with a full path, at the value",
          "tests/tools/checker/lint/rules.reg:20:1: error: Software\\Quorvane\\Keys\\6\\Game: the path "
          "\"\\Windows\\game.exe\" never matches: a process is compared by its file name only (write "
          "\"WindowText\"=\"game.exe\")"},
         {"a rule after an identical earlier one",
          "tests/tools/checker/lint/rules.reg:26:1: error: Software\\Quorvane\\Keys\\6\\Browser2: never chosen: "
          "the rule \"Browser\" before it has the same class \"BrowserFrame\" (leave it out, or merge it into "
          "\"Browser\")"},
         {"a process rule without the extension",
          "tests/tools/checker/lint/rules.reg:33:1: error: Software\\Quorvane\\Keys\\6\\Bubbles: \"bubblebreaker\" "
          "never matches: a process's file name has its extension (write \"WindowText\"=\"bubblebreaker.exe\")"},
         {"a process exception without the extension, in the section given again",
          "tests/tools/checker/lint/rules.reg:36:1: error: Software\\Quorvane\\WindowExceptions\\Process: "
          "\"solitaire\" never matches: a process's file name has its extension (write \"solitaire.exe\")"},
     }},
    {"tests/tools/checker/lint/actions.reg",
     {
         {"a RunProgram without Path",
          "tests/tools/checker/lint/actions.reg:9:1: error: Software\\Quorvane\\Keys\\6\\*\\Click: a RunProgram "
          "without \"Path\": nothing runs (add \"Path\"=\"\\\\Windows\\\\...\")"},
         {"a SendKey without KeyCode",
          "tests/tools/checker/lint/actions.reg:11:1: error: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: a SendKey "
          "without \"KeyCode\": VK 0 is sent, which does nothing (add \"KeyCode\"=dword:... (the virtual key))"},
         {"the latency a DoubleClick action adds to the Click",
          "tests/tools/checker/lint/actions.reg:11:1: note: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: the "
          "DoubleClick action delays the rule's Click by DoubleClickTimeout: it runs 300 ms after the release"},
         {"another action type's value",
          "tests/tools/checker/lint/actions.reg:13:1: error: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: \"Path\" is "
          "not read by SendKey: ignored (it is read by RunProgram, ActionType 1)"},
         {"a misspelled gesture",
          "tests/tools/checker/lint/actions.reg:14:1: error: Software\\Quorvane\\Keys\\6\\*\\Clik: unknown key "
          "\"Clik\": the module reads nothing there (did you mean \"Click\"?)"},
         {"a remap without KeyMapCode",
          "tests/tools/checker/lint/actions.reg:19:1: error: Software\\Quorvane\\Keys\\7\\*: a remap without "
          "\"KeyMapCode\": the key is taken and VK 0 is sent, so nothing happens (add \"KeyMapCode\"=dword:... "
          "(the virtual key), or dword:ffffffff (-1) to take the key and send nothing)"},
         {"RepeatKey without an interval, at RepeatKey",
          "tests/tools/checker/lint/actions.reg:22:1: error: Software\\Quorvane\\Keys\\7\\*: \"RepeatKey\" without "
          "\"KeyRepeatInterval\": the key does not repeat (add \"KeyRepeatInterval\"=dword:... (milliseconds "
          "between repeats))"},
         {"an action under a remap rule",
          "tests/tools/checker/lint/actions.reg:23:1: error: Software\\Quorvane\\Keys\\7\\*\\Click: ignored: a rule "
          "in remap mode (KeyMode 1) runs no actions (give the actions to a rule of its own, or leave out the "
          "remap)"},
         {"KeyMapCode 300",
          "tests/tools/checker/lint/actions.reg:31:1: warning: Software\\Quorvane\\Keys\\8\\*: \"KeyMapCode\" is "
          "300, outside 1 to 254, or -1: its low byte is sent, VK_SNAPSHOT (0x2c)"},
         {"a rule that takes nothing, at ProcessKey",
          "tests/tools/checker/lint/actions.reg:32:1: error: Software\\Quorvane\\Keys\\8\\Phone: \"ProcessKey\" is 0 "
          "or absent: the rule passes the key, so it does nothing else (add \"ProcessKey\"=dword:00000001)"},
         {"a typed text's first carriage return",
          "tests/tools/checker/lint/actions.reg:60:1: warning: Software\\Quorvane\\Keys\\6\\*\\LongPress: the first "
          "carriage return is not typed: typing drops it, so that a CR LF line end arrives as one line feed "
          "(write the line break as a line feed alone)"},
     }},
    {"tests/tools/checker/lint/text.reg",
     {
         {"a backslash Windows drops, at its column",
          "tests/tools/checker/lint/text.reg:11:13: warning: Software\\Quorvane\\Keys\\6\\*\\Click: \"CORP\\tom\": "
          "Windows drops the backslash before \"t\", which begins no escape in a .reg string (\\\\ \\\" \\n \\r) "
          "(write \\\\ for a backslash: \"CORP\\\\tom\")"},
         {"UTF-8 without a byte order mark, at its column",
          "tests/tools/checker/lint/text.reg:14:23: warning: Software\\Quorvane\\Keys\\6\\*\\LongPress: a file "
          "without a byte order mark is read in code page 1252: the UTF-8 of \"é\" arrives as \"Ã©\" (save the "
          "file as UTF-16 with its byte order mark, as the registry editor writes it)"},
         {"a value set again in the key's second section",
          "tests/tools/checker/lint/text.reg:17:1: warning: Software\\Quorvane\\Keys\\6\\*\\Click: \"Method\" is set "
          "again: this value replaces the one of line 16 (the key's section stands at lines 9 and 15: make it "
          "one, each value once)"},
     }},
    {"examples/mistakes.reg",
     {
         {"a number as a string",
          "examples/mistakes.reg:6:1: error: Software\\Quorvane: \"KeyPressTimeout\" is the string \"700\" where a "
          "number belongs: more than 4 bytes, so the value in force is kept (write "
          "\"KeyPressTimeout\"=dword:000002bc)"},
         {"a process exception without its extension",
          "examples/mistakes.reg:9:1: error: Software\\Quorvane\\WindowExceptions\\Process: \"bubblebreaker\" never "
          "matches: a process's file name has its extension (write \"bubblebreaker.exe\")"},
         {"a key's name instead of its index",
          "examples/mistakes.reg:11:1: error: Software\\Quorvane\\Keys\\Camera: \"Camera\" gives no binding: the "
          "module reads it as key 0, whose key is Keys\\0 (name it by the key's index, N or FN+N: Keys\\6 is "
          "Camera)"},
         {"a missing \"Active\"",
          "examples/mistakes.reg:14:1: error: Software\\Quorvane\\Keys\\6: no \"Active\": the binding does nothing, "
          "every event of the key passes (add \"Active\"=dword:00000001)"},
         {"no ActionType",
          "examples/mistakes.reg:17:1: error: Software\\Quorvane\\Keys\\6\\*\\Click: no \"ActionType\": the gesture "
          "does nothing (add \"ActionType\"=dword:... (1 to 11))"},
         {"a misspelled action value",
          "examples/mistakes.reg:18:1: error: Software\\Quorvane\\Keys\\6\\*\\Click: unknown value \"ActonType\" in "
          "this action: ignored (did you mean \"ActionType\"?)"},
         {"another action type's value",
          "examples/mistakes.reg:19:1: error: Software\\Quorvane\\Keys\\6\\*\\Click: \"Path\" is not read in this "
          "action: ignored (it is read by RunProgram, ActionType 1)"},
         {"a backslash Windows drops",
          "examples/mistakes.reg:22:13: warning: Software\\Quorvane\\Keys\\6\\*\\LongPress: \"CORP\\tom\": Windows "
          "drops the backslash before \"t\", which begins no escape in a .reg string (\\\\ \\\" \\n \\r) (write \\\\ for "
          "a backslash: \"CORP\\\\tom\")"},
         {"KeyMapCode 300",
          "examples/mistakes.reg:29:1: warning: Software\\Quorvane\\Keys\\7\\*: \"KeyMapCode\" is 300, outside 1 to "
          "254, or -1: its low byte is sent, VK_SNAPSHOT (0x2c)"},
     }},
    {"examples/tapmux.reg",
     {
         {"the example's one note",
          "examples/tapmux.reg:27:1: note: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: the DoubleClick action "
          "delays the rule's Click by DoubleClickTimeout: it runs 300 ms after the release"},
     }},
    // What the compiler lets through; no finding about dword:190 (400 ms)
    // or dword:100 (256 ms), which the file writes in decimal.
    {"tests/tools/checker/lint/readable.toml",
     {
         {"a path as a process exception, at its entry",
          "tests/tools/checker/lint/readable.toml:11:14: error: Software\\Quorvane\\WindowExceptions\\Process: "
          "the path \"\\Windows\\game.exe\" never matches: a process is compared by its file name only (write "
          "\"game.exe\")"},
         {"a binding that passes everywhere, at its [key.KEY]",
          "tests/tools/checker/lint/readable.toml:14:1: warning: Software\\Quorvane\\Keys\\0: the key passes "
          "everywhere: no rule has \"ProcessKey\"=dword:00000001"},
         {"a rule that passes the key and remaps it, at pass, with the format's fix",
          "tests/tools/checker/lint/readable.toml:15:1: error: Software\\Quorvane\\Keys\\0\\*: \"ProcessKey\" is 0 "
          "or absent: the rule passes the key, so it does nothing else (leave out pass = true, which gives "
          "ProcessKey 0)"},
         {"a run without a path, at its gesture, with the format's fix",
          "tests/tools/checker/lint/readable.toml:19:1: error: Software\\Quorvane\\Keys\\6\\*\\Click: a RunProgram "
          "without \"Path\": nothing runs (give the program: { run = '\\Windows\\...' })"},
         {"the DoubleClick's latency, at its gesture",
          "tests/tools/checker/lint/readable.toml:20:1: note: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: the "
          "DoubleClick action delays the rule's Click by DoubleClickTimeout: it runs 300 ms after the release"},
         {"a send without keys: its KeyCode a default, at its gesture, with the format's fix",
          "tests/tools/checker/lint/readable.toml:20:1: error: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: "
          "\"KeyCode\" is 0, outside 1 to 254, or -1: its low byte is sent, VK 0 (0x00), which does nothing "
          "(give the key to send: { send = \"F4\" })"},
         {"KeyMapCode 300 by its registry name, at its field",
          "tests/tools/checker/lint/readable.toml:25:1: warning: Software\\Quorvane\\Keys\\7\\*: \"KeyMapCode\" is "
          "300, outside 1 to 254, or -1: its low byte is sent, VK_SNAPSHOT (0x2c)"},
         {"an over-long class, at its field",
          "tests/tools/checker/lint/readable.toml:29:1: error: Software\\Quorvane\\Keys\\7\\1: a class of 73 "
          "characters: only 63 are read, so the rule is never chosen (a window's class is read as its first 63 "
          "characters: match another way)"},
         {"MatchType out of range, at its field",
          "tests/tools/checker/lint/readable.toml:32:1: error: Software\\Quorvane\\Keys\\7\\2: \"MatchType\" is 7, "
          "outside 0 to 2: the rule never matches (write 0 (class), 1 (title) or 2 (process))"},
         {"a key outside the key table",
          "tests/tools/checker/lint/readable.toml:35:1: error: Software\\Quorvane\\Keys\\11: key 11 is not in the "
          "key table (9 keys: 0 Up, 1 Down, 2 Left, 3 Right, 4 Action, 5 FUNC, 6 Camera, 7 VolUp, 8 VolDown): "
          "the host never offers it (bind a key of the table)"},
         {"a binding with no rule at all",
          "tests/tools/checker/lint/readable.toml:35:1: warning: Software\\Quorvane\\Keys\\11: the key passes "
          "everywhere: no rule has \"ProcessKey\"=dword:00000001"},
         {"a character past U+FFFF typed, at its text",
          "tests/tools/checker/lint/readable.toml:39:11: warning: Software\\Quorvane\\Keys\\2\\*\\Click: \"😀\" "
          "(U+1F600) lies past U+FFFF: typed, it goes out as its two UTF-16 halves, U+D83D and U+DE00, which a "
          "program takes as two broken characters (paste it: method = \"paste\")"},
         {"a process without its extension, at its field, in the format's words",
          "tests/tools/checker/lint/readable.toml:42:1: error: Software\\Quorvane\\Keys\\2\\1: \"bubblebreaker\" "
          "never matches: a process's file name has its extension (write process = \"bubblebreaker.exe\")"},
     }},
    {"examples/tapmux.toml",
     {
         {"the example's one note, at its double-click",
          "examples/tapmux.toml:22:1: note: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: the DoubleClick action "
          "delays the rule's Click by DoubleClickTimeout: it runs 300 ms after the release"},
     }},
    {"tests/tools/tapmux-conf/fixtures/mistakes.toml",
     {
         {"a compile error",
          "tests/tools/tapmux-conf/fixtures/mistakes.toml:4:6: error: unknown key name \"camera\" (nearest: "
          "\"Camera\"); the key table: 0 Up, 1 Down, 2 Camera"},
         {"another, with the nearest names",
          "tests/tools/tapmux-conf/fixtures/mistakes.toml:8:9: error: unknown virtual key \"PgUp\" (the nearest "
          "names: \"PageUp\", \"Up\", \"Help\"; a virtual key goes by its name, its VK_ name or as 0x21: "
          "docs/configuration.md lists them)"},
     }},
};

TEST(LintTest, EachMistakeIsFoundAtItsPlaceWithItsReasonAndFixAndNothingElse) {
  for (const Fixture& fixture : kFixtures) {
    std::vector<std::string> found = Lint(fixture.file);
    // Runs to the end of the longer list, so a finding that is missing and one too many both fail.
    // With 3 mistakes and 4 findings, the round with i = 3 compares the fourth finding with
    // "(nothing)".
    for (size_t i = 0; i < fixture.mistakes.size() || i < found.size(); i++) {
      std::string expected = i < fixture.mistakes.size() ? fixture.mistakes[i].finding : "(nothing)";
      // As the lists are matched by position, one extra finding near the top shifts the rest and
      // makes the later rounds fail too. The first failure is the one to look at.
      EXPECT_EQ(i < found.size() ? found[i] : "(nothing)", expected)
          << fixture.file << ", " << (i < fixture.mistakes.size() ? fixture.mistakes[i].what : "a finding too many");
    }
  }
}

TEST(LintTest, FilesAreTakenInOrderAndALaterFileMendsAnEarlierOne) {
  // This file gives a rule of key 6 but no "Active" for the binding, which would be an error if
  // the file stood alone.
  std::string bad = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n";
  std::string mend = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\njunk\n";
  // The rules of the configuration are checked on the two files merged, and a.reg's gap is gone.
  // Syntax belongs to a single file: the bad line is reported under b.reg with b.reg's own line
  // number.
  EXPECT_EQ(Texts(sim::Lint({{"a.reg", bad}, {"b.reg", mend}}, kKeys, TAPMUX_EXPLAIN_MODULE_PATH)),
            (std::vector<std::string>{"b.reg:4:1: error: Windows skips this line: unexpected line: expected [KEY], "
                                      "\"name\"=..., @=..., a ; or # comment or a blank line"}));
}

// A value set again is a finding only within one file: a later file's
// value replacing an earlier one's is how files are meant to go together.
TEST(LintTest, AValueSetAgainIsAFindingWithinAFileOnly) {
  std::string a = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n\"KeyPressTimeout\"=dword:1f4\n";
  std::string twice = a + "\"KeyPressTimeout\"=dword:2bc\n";
  // The same text under two names sets the value twice as well, but once in each file, and gives
  // no finding.
  EXPECT_EQ(Texts(sim::Lint({{"a.reg", a}, {"b.reg", a}}, kKeys, TAPMUX_EXPLAIN_MODULE_PATH)),
            std::vector<std::string>{});
  // The finding stands at the later value and names the line of the one it replaces. Both are in
  // one section here, so the fix is just to give each value once; the fixture text.reg has the
  // longer wording for a key whose section stands twice.
  EXPECT_EQ(Texts(sim::Lint({{"t.reg", twice}}, kKeys, TAPMUX_EXPLAIN_MODULE_PATH)),
            (std::vector<std::string>{"t.reg:4:1: warning: Software\\Quorvane: \"KeyPressTimeout\" is set again: this "
                                      "value replaces the one of line 3 (give each value once)"}));
}

// A readable file and a .reg file edited over it: each finding in the terms
// of its own file, the key table the readable file's; a readable file that
// does not compile gives its errors and is not imported.
TEST(LintTest, ReadableAndRegFilesGoTogetherEachWithItsOwnPlaces) {
  std::string toml = "keys = [\"Up\"]\n\n[key.\"#3\"]\nclick = \"close\"\ndouble-click = \"close\"\n";
  // Adds a misspelled value to the very rule that the readable file makes, Keys\3\*, so the merged
  // key holds values from both files.
  std::string reg = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3\\*]\n\"KeyMod\"=dword:1\n";
  // The file that does not compile comes first, to show that its error does not keep the later
  // files from being checked. The last argument says whether the file is readable; it is given by
  // hand here, where Lint above asks IsReadable.
  std::vector<sim::ConfigFile> files = {sim::ReadConfig("broken.toml", "[key.Up\n", true),
                                        sim::ReadConfig("a.toml", toml, true), sim::ReadConfig("b.reg", reg, false)};
  // No key table is passed in, so the one that a.toml gives is used: the finding about key 3
  // counts "1 keys: 0 Up".
  std::vector<std::string> found = Texts(sim::LintConfigs(files, {}, TAPMUX_EXPLAIN_MODULE_PATH));
  // An ASSERT, since the lines below index found up to 3 and would read past its end if there were
  // fewer.
  ASSERT_EQ(found.size(), 4u) << ::testing::PrintToString(found);
  // rfind with position 0 can match only at the start, so this asks whether the line begins with
  // the text. The file and line are held to, and the column and the parser's wording are left
  // open.
  EXPECT_EQ(found[0].rfind("broken.toml:1:", 0), 0u) << found[0];
  // Reported at the section's header in a.toml, which is the line that names the key.
  EXPECT_EQ(found[1], "a.toml:3:1: error: Software\\Quorvane\\Keys\\3: key 3 is not in the key table (1 keys: 0 Up): the "
                      "host never offers it (bind a key of the table)");
  // Only the place, severity and key of the latency note are compared; the fixtures above hold its
  // full wording.
  EXPECT_EQ(found[2].rfind("a.toml:5:1: note: Software\\Quorvane\\Keys\\3\\*\\DoubleClick: ", 0), 0u) << found[2];
  EXPECT_EQ(found[3], "b.reg:3:1: error: Software\\Quorvane\\Keys\\3\\*: unknown value \"KeyMod\" in a rule: ignored "
                      "(did you mean \"KeyMode\"?)");
}

// A binding on the FN layer fires only while the host's FN key has taken
// the input method there: without an FN key (no name begins with FUNC, or
// only key 0's, which is never the FN key) it never does.
TEST(LintTest, AnFnBindingNeedsTheHostsFnKey) {
  // The binding is active, takes the key and has a Click action with a type in range, so nothing
  // else about it calls for a finding. What the checker says then depends on the key table alone.
  std::string reg = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\FN+1]\n\"Active\"=dword:1\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\FN+1\\*]\n\"ProcessKey\"=dword:1\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\FN+1\\*\\Click]\n\"ActionType\"=dword:7\n";
  const std::string never = "fn.reg:2:1: error: Software\\Quorvane\\Keys\\FN+1: the key table has no FN key (the last "
                            "key whose name begins with FUNC, never key 0), so no key takes the input method to its FN "
                            "layer and this binding never fires (bind Keys\\1, or give the host's FN key a name "
                            "beginning with FUNC)";
  struct Case {
    sim::KeyNames keys;
    std::vector<std::string> found;
  };
  // The first table has no name beginning with FUNC, and the second has one only at index 0, so
  // both give the finding. In the third, "func2" at index 2 counts: case does not matter and more
  // may follow the prefix. Key 1 is within each table that has names, so no finding about a key
  // outside the table gets mixed in.
  std::vector<Case> cases = {
      {{"Up", "Camera"}, {never}},
      {{"FUNC", "Camera"}, {never}},
      {{"Up", "Camera", "func2"}, {}},
      {{}, {}},  // no key table: nothing to go by
  };
  // The key table is printed on a failure because the text checked is the same for each case, and
  // the table is what tells them apart.
  for (const Case& c : cases)
    EXPECT_EQ(Texts(sim::Lint({{"fn.reg", reg}}, c.keys, TAPMUX_EXPLAIN_MODULE_PATH)), c.found)
        << ::testing::PrintToString(c.keys);
}

// One key table: a check's --keys, else the first a readable file gives; a
// run's, the first a readable file gives, else its keys line (or --keys). A
// table that differs is a finding that names both places.
TEST(LintTest, AKeyTableThatDiffersIsAFindingNamingBothPlaces) {
  // Key 1 is VolUp and key 2 is Camera here, the other way round from the two tables below. Each
  // file also has a plain Camera binding that gives no finding of its own, and the name is looked
  // up in the file's own table: key 2 here, key 1 in the next one.
  std::string swapped = "keys = [\"Up\", \"VolUp\", \"Camera\"]\n[key.Camera]\nclick = \"close\"\n";
  std::string same = "keys = [\"Up\", \"Camera\", \"VolUp\"]\n[key.Camera]\nclick = \"close\"\n";
  sim::KeyNames host = {"Up", "Camera", "VolUp"};
  // b agrees with host and a does not, so a finding can come only from a table being set against
  // a's.
  sim::ConfigFile a = sim::ReadConfig("a.toml", swapped, true), b = sim::ReadConfig("b.toml", same, true);
  EXPECT_EQ(Texts(sim::LintConfigs({a}, {host, "tour.sim", 6, true}, TAPMUX_EXPLAIN_MODULE_PATH)),
            std::vector<std::string>{"tour.sim:6:1: warning: this keys line differs from the key table of "
                                     "a.toml:1:1: key 1 is \"Camera\" here and \"VolUp\" there; the run's host has "
                                     "that one, and the script's key names are read in it (make the two the same)"});
  // Still a run, but the table has no script name, so it is taken as --keys and there is no line
  // to point at. The finding moves to a.toml, and "here" and "there" change sides with it.
  EXPECT_EQ(Texts(sim::LintConfigs({a}, {host, "", 0, true}, TAPMUX_EXPLAIN_MODULE_PATH)),
            std::vector<std::string>{"a.toml:1:1: warning: this key table differs from --keys: key 1 is \"VolUp\" "
                                     "here and \"Camera\" there; the run goes by this one (make the two the same)"});
  // Without the last member this is a check, where --keys wins. The place and the differing key
  // stay as in the run before, and the end of the message names the other table as the one that
  // holds.
  EXPECT_EQ(Texts(sim::LintConfigs({a}, {host, "", 0}, TAPMUX_EXPLAIN_MODULE_PATH)),
            std::vector<std::string>{"a.toml:1:1: warning: this key table differs from --keys: key 1 is \"VolUp\" "
                                     "here and \"Camera\" there; the check goes by that one (make the two the same)"});
  // With no table from outside, the first readable file that gives one decides. b.toml comes
  // first, so the finding stands at a.toml; the order of the files decides which of them is
  // reported.
  EXPECT_EQ(Texts(sim::LintConfigs({b, a}, {}, TAPMUX_EXPLAIN_MODULE_PATH)),
            std::vector<std::string>{"a.toml:1:1: warning: this key table differs from the one of b.toml:1:1: key 1 "
                                     "is \"VolUp\" here and \"Camera\" there; the check goes by that one (make the "
                                     "two the same)"});
  // The script's table equals that of b.toml, the first file, so its keys line is not reported.
  // What remains is the difference between the two files.
  EXPECT_EQ(Texts(sim::LintConfigs({b, a}, {host, "tour.sim", 6, true}, TAPMUX_EXPLAIN_MODULE_PATH)),
            std::vector<std::string>{"a.toml:1:1: warning: this key table differs from the one of b.toml:1:1: key 1 "
                                     "is \"VolUp\" here and \"Camera\" there; the check goes by that one (make the "
                                     "two the same)"});
  // HostKeyTable gives the table that the findings above say holds. With nothing from outside it
  // is the file's.
  EXPECT_EQ(sim::HostKeyTable({a}, {}), a.keys);
  // In a check the table from --keys goes before the file's.
  EXPECT_EQ(sim::HostKeyTable({a}, {host, "", 0}), host) << "a check goes by --keys";
  // The same tables in a run, with the result turned round: the file's table goes before the
  // script's.
  EXPECT_EQ(sim::HostKeyTable({a}, {host, "tour.sim", 6, true}), a.keys) << "a run by the configuration's";
  // With no configuration file to give a table, a run falls back on its own keys line.
  EXPECT_EQ(sim::HostKeyTable({}, {host, "tour.sim", 6, true}), host);
}

TEST(LintTest, AFileIsToldByItsForm) {
  struct Case {
    const char* name;
    std::string bytes;
    bool readable;
  };
  // The content goes before the name: a registry header makes a .toml file a .reg file, even after
  // blank space or a UTF-8 byte order mark, and so does a UTF-16 byte order mark. Without such a
  // sign the extension .reg decides, in either case of letters, and a name that tells nothing,
  // such as "config", is taken as readable. The UTF-16 text is built with its length, 6, because
  // it holds zero bytes at which a plain literal would end.
  std::vector<Case> cases = {
      {"a.toml", "keys = []\n", true},
      {"a.reg", "REGEDIT4\n", false},
      {"a.toml", "\n  Windows Registry Editor Version 5.00\r\n", false},
      {"export.txt", "\xEF\xBB\xBFREGEDIT4\n", false},
      {"a.toml", std::string("\xFF\xFEW\0i\0", 6), false},
      {"no-header.REG", "[HKEY_LOCAL_MACHINE\\A]\n", false},
      {"config", "[key.Up]\n", true},
  };
  for (const Case& c : cases) EXPECT_EQ(sim::IsReadable(c.name, c.bytes), c.readable) << c.name << ": " << c.bytes;
}

TEST(LintTest, TheCountLineSaysHowManyOfEachKind) {
  // Makes findings that have nothing but a severity set, which is what the count line is tested
  // on.
  auto findings = [](int errors, int warnings, int notes) {
    std::vector<sim::Finding> all;
    for (int i = 0; i < errors + warnings + notes; i++) {
      all.emplace_back();
      // The index picks the severity: errors first, then warnings, then notes. For findings(3, 1,
      // 0), i = 0 to 2 are errors and i = 3 is the warning.
      all.back().severity = i < errors ? sim::Severity::Error : i < errors + warnings ? sim::Severity::Warning
                                                                                      : sim::Severity::Note;
    }
    return all;
  };
  // Nothing at all and notes alone both read "no findings", since a note is not counted as a
  // finding.
  EXPECT_EQ(sim::CountLine(findings(0, 0, 0)), "no findings");
  // Notes still get a mention, in brackets when there is no finding for them to follow.
  EXPECT_EQ(sim::CountLine(findings(0, 0, 2)), "no findings (and 2 notes)");
  // One of a kind takes the singular, both for the total and within the brackets, and a kind with
  // none is left out.
  EXPECT_EQ(sim::CountLine(findings(1, 0, 0)), "1 finding (1 error)");
  // The total is 2, not 3: the note stands after the brackets and outside the sum.
  EXPECT_EQ(sim::CountLine(findings(0, 2, 1)), "2 findings (2 warnings) and 1 note");
  // The total adds errors and warnings, 3 + 1 = 4, and the brackets give each kind in its own
  // number.
  EXPECT_EQ(sim::CountLine(findings(3, 1, 0)), "4 findings (3 errors, 1 warning)");
}

}  // namespace

namespace {

// A path or process name that holds a control character, which an escape
// of a string in double quotes makes of a backslash: no file name holds one.
TEST(LintTest, APathWithAControlCharacterNeverWorks) {
  // Two layers of escapes are at work. The C++ literal gives the file "\\Windows\new.exe", and the
  // double-quoted string in the file then makes a backslash of the first pair and a line feed of
  // \n, so the path has a line feed where a folder separator was meant. In the same way the
  // process name gets a tab from \t. The name ends in .exe, so the missing extension is not a
  // finding here.
  std::string toml = "keys = [\"Up\"]\n[key.Up]\nclick = { run = \"\\\\Windows\\new.exe\" }\n"
                     "[[key.Up.when]]\nprocess = \"a\\tb.exe\"\npass = true\n";
  // In the file the entry's name reads "\new.exe". A .reg string knows the escape \n, so the name
  // begins with a line feed and holds no backslash at all; that is why it is reported as a process
  // name with a control character and not as a path.
  std::string reg = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\WindowExceptions\\Process]\n\"\\new.exe\"=\"\"\n";
  // The end of both findings in the readable file. It differs from the .reg advice below because
  // the ways out differ: single quotes keep backslashes in a readable file, while a .reg string
  // has to double them.
  const std::string readable = " (in a string in double quotes \\n, \\t and \\r are a line feed, a tab and a carriage "
                               "return: write it in single quotes, which keep every backslash)";
  EXPECT_EQ(Texts(sim::LintConfigs({sim::ReadConfig("c.toml", toml, true)}, {}, TAPMUX_EXPLAIN_MODULE_PATH)),
            (std::vector<std::string>{"c.toml:3:11: error: Software\\Quorvane\\Keys\\0\\*\\Click: the path "
                                      "\"\\Windows\\new.exe\" holds a line feed, which no file name holds" + readable,
                                      "c.toml:5:1: error: Software\\Quorvane\\Keys\\0\\1: the process name \"a\\tb.exe\" "
                                      "holds a tab, which no file name holds" + readable}));
  EXPECT_EQ(Texts(sim::LintConfigs({sim::ReadConfig("c.reg", reg, false)}, {}, TAPMUX_EXPLAIN_MODULE_PATH)),
            std::vector<std::string>{"c.reg:3:1: error: Software\\Quorvane\\WindowExceptions\\Process: the process name "
                                     "\"\\new.exe\" holds a line feed, which no file name holds (write \\\\ for a "
                                     "backslash: \\n and \\r in a string are a line feed and a carriage return)"});
}

}  // namespace
