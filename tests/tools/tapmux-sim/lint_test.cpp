// The checker on the mistakes users make: each one, from a fixture of its
// group (tests/tools/tapmux-sim/lint/*.reg), is found at its file and line with its reason
// and fix, nothing else is found, and the bundled example has only its note.
// A readable file's findings stand at its lines and columns, and its
// compile errors are its findings.
#include "tools/tapmux-sim/config_file.h"
#include "tools/tapmux-sim/lint.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// Runs the checker on configuration files and compares its findings as printed text. ReadConfig
// turns a file's name and bytes into a ConfigFile, LintConfigs checks a list of those together,
// and FindingText prints each finding with its place. Lint does this for a single file on disk,
// and the first test compares the result with kFixtures line by line; the other two build their
// files in memory to check how several work as one configuration. Findings name keys by their
// position in kKeys, so its order matters: Camera is 6.
const sim::KeyNames kKeys = {"Up", "Down", "Left", "Right", "Action", "FUNC", "Camera", "VolUp", "VolDown"};

std::vector<std::string> Lint(const std::string& file) {
  // The file is opened below the source directory, but ReadConfig gets the shorter name, so
  // findings begin with the same relative path on every machine. Binary mode passes the bytes on
  // unchanged, line ends included. A file that can't be opened gives an empty text and no error
  // here; it shows up in the test as findings that are missing.
  std::ifstream in(std::string(TAPMUX_SOURCE_DIR) + "/" + file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::vector<std::string> lines;
  // The name alone decides between the readable format and the registry's.
  sim::ConfigFile config = sim::ReadConfig(file, bytes.str(), sim::IsReadable(file));
  // The file is checked by itself, with kKeys as the key table. A readable file may bring its own:
  // the error expected for mistakes.toml lists only Up, Down and Camera.
  for (auto& f : sim::LintConfigs({config}, kKeys, TAPMUX_EXPLAIN_MODULE_PATH)) lines.push_back(sim::FindingText(f));
  return lines;
}

// The description only appears in the message of a failure. The finding is compared whole, with
// path, line, reason and suggested fix, so a change of wording in the checker means a change here.
struct Mistake {
  const char* what;
  const char* finding;  // the whole line
};

// The order of the mistakes counts, because the test compares by position.
struct Fixture {
  const char* file;
  std::vector<Mistake> mistakes;  // every finding of the file, in order
};

// A place is file:line for a registry file and file:line:column for a readable one, so adding or
// removing a line in a fixture moves the findings below it. Numbers in the texts can be worked
// out: dword:700 is 7 * 256 = 1792, and 700 is 0x2bc. The string \"6\" read as a number gives 54,
// the code 0x36 of its character. 300 is 0x12c, so its low byte is 0x2c. A key table of 9 keys
// ends at index 8, which makes 9 the first index outside it.
const Fixture kFixtures[] = {
    {"tests/tools/tapmux-sim/lint/values.reg",
     {
         {"a number as a string of more than 4 bytes",
          "tests/tools/tapmux-sim/lint/values.reg:5: Software\\Quorvane: \"KeyPressTimeout\" is the string \"700\" where a number "
          "belongs: more than 4 bytes, so the value in force is kept (write \"KeyPressTimeout\"=dword:000002bc)"},
         {"dword:700 meant as decimal",
          "tests/tools/tapmux-sim/lint/values.reg:6: Software\\Quorvane: \"DoubleClickTimeout\" is dword:700, hexadecimal: 1792 ms "
          "(for 700 ms write dword:000002bc)"},
         {"a misspelled setting",
          "tests/tools/tapmux-sim/lint/values.reg:7: Software\\Quorvane: unknown value \"VibrateOnKeyPres\" at the root: ignored "
          "(did you mean \"VibrateOnKeyPress\"?)"},
         {"an unknown subkey of the root",
          "tests/tools/tapmux-sim/lint/values.reg:9: Software\\Quorvane\\Key: unknown key \"Key\": the module reads nothing there "
          "(did you mean \"Keys\"?)"},
         {"a number of 2 bytes",
          "tests/tools/tapmux-sim/lint/values.reg:12: Software\\Quorvane\\Keys\\6: \"Active\" is of type 3 with 2 bytes where a "
          "4-byte number belongs: read as 1 (write \"Active\"=dword:...)"},
         {"a rule's value in a binding",
          "tests/tools/tapmux-sim/lint/values.reg:13: Software\\Quorvane\\Keys\\6: \"KeyMode\" is not read in a binding: ignored"},
         {"a misspelled rule value",
          "tests/tools/tapmux-sim/lint/values.reg:16: Software\\Quorvane\\Keys\\6\\*: unknown value \"KeyMod\" in a rule: ignored "
          "(did you mean \"KeyMode\"?)"},
         {"a misspelled action value",
          "tests/tools/tapmux-sim/lint/values.reg:18: Software\\Quorvane\\Keys\\6\\*\\Click: unknown value \"ActonType\" in this "
          "action: ignored (did you mean \"ActionType\"?)"},
         {"a number stored as a string",
          "tests/tools/tapmux-sim/lint/values.reg:19: Software\\Quorvane\\Keys\\6\\*\\Click: \"ActionType\" is the string \"6\" "
          "where a number belongs: read by its bytes as 54 (write \"ActionType\"=dword:00000006)"},
         {"ActionType out of range",
          "tests/tools/tapmux-sim/lint/values.reg:21: Software\\Quorvane\\Keys\\6\\*\\LongPress: \"ActionType\" is 42, outside 1 "
          "to 11: the gesture has no action"},
         {"a number where a string belongs",
          "tests/tools/tapmux-sim/lint/values.reg:24: Software\\Quorvane\\Keys\\6\\Browser: \"WindowText\" is of type 4 where a "
          "string belongs: read as \"\\x01\" (write \"WindowText\"=\"...\")"},
         {"a value under Keys",
          "tests/tools/tapmux-sim/lint/values.reg:27: Software\\Quorvane\\Keys: unknown value \"Active\" under Keys: ignored "
          "(bindings are its subkeys)"},
         {"a subkey of an action",
          "tests/tools/tapmux-sim/lint/values.reg:28: Software\\Quorvane\\Keys\\6\\*\\Click\\Path: unknown key \"Path\" under an "
          "action: the module reads nothing there"},
     }},
    {"tests/tools/tapmux-sim/lint/keys.reg",
     {
         {"a key's name instead of its index",
          "tests/tools/tapmux-sim/lint/keys.reg:5: Software\\Quorvane\\Keys\\Camera: \"Camera\" gives no binding: the module reads "
          "it as key 0, whose key is Keys\\0 (name it by the key's index, N or FN+N: Keys\\6 is Camera)"},
         {"a leading zero",
          "tests/tools/tapmux-sim/lint/keys.reg:7: Software\\Quorvane\\Keys\\05: \"05\" gives no binding: the module reads it as "
          "key 5, whose key is Keys\\5 (name it by the key's index, N or FN+N)"},
         {"a layer other than FN",
          "tests/tools/tapmux-sim/lint/keys.reg:9: Software\\Quorvane\\Keys\\AB+3: \"AB+3\" names no key: the module ignores it "
          "(name it by the key's index, N or FN+N)"},
         {"a key index one past the key table",
          "tests/tools/tapmux-sim/lint/keys.reg:11: Software\\Quorvane\\Keys\\9: key 9 is not in the key table (9 keys: 0 Up, 1 "
          "Down, 2 Left, 3 Right, 4 Action, 5 FUNC, 6 Camera, 7 VolUp, 8 VolDown)"},
         {"a missing \"Active\"",
          "tests/tools/tapmux-sim/lint/keys.reg:15: Software\\Quorvane\\Keys\\7: no \"Active\": the binding does nothing, every "
          "event of the key passes (add \"Active\"=dword:00000001)"},
         {"a binding that passes everywhere",
          "tests/tools/tapmux-sim/lint/keys.reg:17: Software\\Quorvane\\Keys\\FN+8: the key passes everywhere: no rule has "
          "\"ProcessKey\"=dword:00000001"},
     }},
    {"tests/tools/tapmux-sim/lint/rules.reg",
     {
         {"a path as a process exception",
          "tests/tools/tapmux-sim/lint/rules.reg:5: Software\\Quorvane\\WindowExceptions\\Process: the path \"\\Windows\\game.exe\" "
          "never matches: a process is compared by its file name only (write \"game.exe\")"},
         {"an empty WindowText",
          "tests/tools/tapmux-sim/lint/rules.reg:9: Software\\Quorvane\\Keys\\6\\Empty: no WindowText: the rule is never chosen"},
         {"an over-long WindowText",
          "tests/tools/tapmux-sim/lint/rules.reg:11: Software\\Quorvane\\Keys\\6\\Long: a class of 74 characters: only 63 are read, "
          "so the rule is never chosen"},
         {"MatchType out of range",
          "tests/tools/tapmux-sim/lint/rules.reg:15: Software\\Quorvane\\Keys\\6\\Seven: \"MatchType\" is 7, outside 0 to 2: the "
          "rule never matches"},
         {"a process rule with a full path",
          "tests/tools/tapmux-sim/lint/rules.reg:18: Software\\Quorvane\\Keys\\6\\Game: the path \"\\Windows\\game.exe\" never "
          "matches: a process is compared by its file name only (write \"WindowText\"=\"game.exe\")"},
         {"a rule after an identical earlier one",
          "tests/tools/tapmux-sim/lint/rules.reg:25: Software\\Quorvane\\Keys\\6\\Browser2: never chosen: the rule \"Browser\" "
          "before it has the same class \"BrowserFrame\""},
     }},
    {"tests/tools/tapmux-sim/lint/actions.reg",
     {
         {"a RunProgram without Path",
          "tests/tools/tapmux-sim/lint/actions.reg:9: Software\\Quorvane\\Keys\\6\\*\\Click: a RunProgram without \"Path\": nothing "
          "runs (add \"Path\"=\"\\\\Windows\\\\...\")"},
         {"a SendKey without KeyCode",
          "tests/tools/tapmux-sim/lint/actions.reg:11: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: a SendKey without \"KeyCode\": "
          "VK 0 is sent, which does nothing (add \"KeyCode\"=dword:... (the virtual key))"},
         {"the latency a DoubleClick action adds to the Click",
          "tests/tools/tapmux-sim/lint/actions.reg:11: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: note: the DoubleClick action "
          "delays the rule's Click by DoubleClickTimeout: it runs 300 ms after the release"},
         {"another action type's value",
          "tests/tools/tapmux-sim/lint/actions.reg:13: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: \"Path\" is not read by "
          "SendKey: ignored"},
         {"a misspelled gesture",
          "tests/tools/tapmux-sim/lint/actions.reg:14: Software\\Quorvane\\Keys\\6\\*\\Clik: unknown key \"Clik\": the module reads "
          "nothing there (did you mean \"Click\"?)"},
         {"a remap without KeyMapCode",
          "tests/tools/tapmux-sim/lint/actions.reg:19: Software\\Quorvane\\Keys\\7\\*: a remap without \"KeyMapCode\": the key is "
          "taken and VK 0 is sent, so nothing happens (add \"KeyMapCode\"=dword:... (the virtual key), or "
          "dword:ffffffff (-1) to take the key and send nothing)"},
         {"RepeatKey without an interval",
          "tests/tools/tapmux-sim/lint/actions.reg:19: Software\\Quorvane\\Keys\\7\\*: \"RepeatKey\" without \"KeyRepeatInterval\": "
          "the key does not repeat (add \"KeyRepeatInterval\"=dword:... (milliseconds between repeats))"},
         {"an action under a remap rule",
          "tests/tools/tapmux-sim/lint/actions.reg:23: Software\\Quorvane\\Keys\\7\\*\\Click: ignored: a rule in remap mode "
          "(KeyMode 1) runs no actions"},
         {"KeyMapCode 300",
          "tests/tools/tapmux-sim/lint/actions.reg:31: Software\\Quorvane\\Keys\\8\\*: \"KeyMapCode\" is 300, outside 1 to 254, or "
          "-1: its low byte is sent, VK_SNAPSHOT (0x2c)"},
         {"a rule that takes nothing",
          "tests/tools/tapmux-sim/lint/actions.reg:32: Software\\Quorvane\\Keys\\8\\Phone: \"ProcessKey\" is 0 or absent: the rule "
          "passes the key, so it does nothing else (add \"ProcessKey\"=dword:00000001)"},
     }},
    {"examples/tapmux.reg",
     {
         {"the example's one note",
          "examples/tapmux.reg:27: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: note: the DoubleClick action "
          "delays the rule's Click by DoubleClickTimeout: it runs 300 ms after the release"},
     }},
    // What the compiler lets through; no finding about dword:190 (400 ms)
    // or dword:100 (256 ms), which the file writes in decimal.
    {"tests/tools/tapmux-sim/lint/readable.toml",
     {
         {"a path as a process exception, at its entry",
          "tests/tools/tapmux-sim/lint/readable.toml:11:14: Software\\Quorvane\\WindowExceptions\\Process: the path "
          "\"\\Windows\\game.exe\" never matches: a process is compared by its file name only (write \"game.exe\")"},
         {"a binding that passes everywhere, at its [key.KEY]",
          "tests/tools/tapmux-sim/lint/readable.toml:14:1: Software\\Quorvane\\Keys\\0: the key passes everywhere: no rule has "
          "\"ProcessKey\"=dword:00000001"},
         {"a rule that passes the key and remaps it, with the format's fix",
          "tests/tools/tapmux-sim/lint/readable.toml:14:1: Software\\Quorvane\\Keys\\0\\*: \"ProcessKey\" is 0 or absent: the rule "
          "passes the key, so it does nothing else (leave out pass = true, which gives ProcessKey 0)"},
         {"a run without a path, at its gesture, with the format's fix",
          "tests/tools/tapmux-sim/lint/readable.toml:19:1: Software\\Quorvane\\Keys\\6\\*\\Click: a RunProgram without \"Path\": "
          "nothing runs (give the program: { run = '\\Windows\\...' })"},
         {"the DoubleClick's latency, at its gesture",
          "tests/tools/tapmux-sim/lint/readable.toml:20:1: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: note: the DoubleClick "
          "action delays the rule's Click by DoubleClickTimeout: it runs 300 ms after the release"},
         {"a send without keys: its KeyCode a default, at its gesture",
          "tests/tools/tapmux-sim/lint/readable.toml:20:1: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: \"KeyCode\" is 0, outside 1 "
          "to 254, or -1: its low byte is sent, VK 0 (0x00)"},
         {"KeyMapCode 300 by its registry name, at its field",
          "tests/tools/tapmux-sim/lint/readable.toml:25:1: Software\\Quorvane\\Keys\\7\\*: \"KeyMapCode\" is 300, outside 1 to "
          "254, or -1: its low byte is sent, VK_SNAPSHOT (0x2c)"},
         {"an over-long class, at its [[key.KEY.when]]",
          "tests/tools/tapmux-sim/lint/readable.toml:28:1: Software\\Quorvane\\Keys\\7\\1: a class of 73 characters: only 63 are "
          "read, so the rule is never chosen"},
         {"MatchType out of range, at its field",
          "tests/tools/tapmux-sim/lint/readable.toml:32:1: Software\\Quorvane\\Keys\\7\\2: \"MatchType\" is 7, outside 0 to 2: the "
          "rule never matches"},
         {"a key outside the key table",
          "tests/tools/tapmux-sim/lint/readable.toml:35:1: Software\\Quorvane\\Keys\\11: key 11 is not in the key table (9 keys: 0 "
          "Up, 1 Down, 2 Left, 3 Right, 4 Action, 5 FUNC, 6 Camera, 7 VolUp, 8 VolDown)"},
         {"a binding with no rule at all",
          "tests/tools/tapmux-sim/lint/readable.toml:35:1: Software\\Quorvane\\Keys\\11: the key passes everywhere: no rule has "
          "\"ProcessKey\"=dword:00000001"},
     }},
    {"examples/tapmux.toml",
     {
         {"the example's one note, at its double-click",
          "examples/tapmux.toml:22:1: Software\\Quorvane\\Keys\\6\\*\\DoubleClick: note: the DoubleClick action "
          "delays the rule's Click by DoubleClickTimeout: it runs 300 ms after the release"},
     }},
    {"tests/tools/tapmux-conf/fixtures/mistakes.toml",
     {
         {"a compile error", "tests/tools/tapmux-conf/fixtures/mistakes.toml:4:6: unknown key name \"camera\" (nearest: "
                             "\"Camera\"); the key table: 0 Up, 1 Down, 2 Camera"},
         {"another", "tests/tools/tapmux-conf/fixtures/mistakes.toml:8:9: unknown virtual key \"PgUp\""},
     }},
};

TEST(LintTest, EachMistakeIsFoundAtItsLineWithItsReasonAndFixAndNothingElse) {
  for (const Fixture& fixture : kFixtures) {
    // Each file is checked on its own, so nothing set in one fixture can mend or hide a mistake in
    // another.
    std::vector<std::string> found = Lint(fixture.file);
    // Runs to the end of the longer list, so that a missing finding and an extra one both fail.
    // With 2 expected and 3 found, the third round compares the extra finding with the
    // placeholder.
    for (size_t i = 0; i < fixture.mistakes.size() || i < found.size(); i++) {
      std::string expected = i < fixture.mistakes.size() ? fixture.mistakes[i].finding : "(nothing)";
      // The comparison goes by position: one finding too many or too few shifts all that follow
      // it, so the first failure of a file is the one to read.
      EXPECT_EQ(i < found.size() ? found[i] : "(nothing)", expected)
          << fixture.file << ", " << (i < fixture.mistakes.size() ? fixture.mistakes[i].what : "a finding too many");
    }
  }
}

TEST(LintTest, FilesAreTakenInOrderAndALaterFileMendsAnEarlierOne) {
  // This rule takes the key, but its binding has no Active, which keys.reg shows to be a finding
  // of its own when nothing supplies the value.
  std::string bad = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n";
  std::string mend = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\njunk\n";
  std::vector<std::string> found;
  // This call takes pairs of name and text directly, without ReadConfig, and the order of the list
  // is the order in which the files are applied.
  for (auto& f : sim::Lint({{"a.reg", bad}, {"b.reg", mend}}, kKeys, TAPMUX_EXPLAIN_MODULE_PATH))
    found.push_back(sim::FindingText(f));
  // The only finding is the unexpected line. That nothing is said about Active shows that the
  // files are put together before the binding is judged, and that the bad line doesn't undo the
  // value above it.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "b.reg:4: Windows skips this line: unexpected line: expected [KEY], \"name\"=..., @=..., a ; or "
                       "# comment or a blank line"}));
}

// A readable file and a .reg file edited over it: each finding in the terms
// of its own file, the key table the readable file's; a readable file that
// does not compile gives its errors and is not imported.
TEST(LintTest, ReadableAndRegFilesGoTogetherEachWithItsOwnPlaces) {
  std::string toml = "keys = [\"Up\"]\n\n[key.\"#3\"]\nclick = \"close\"\ndouble-click = \"close\"\n";
  std::string reg = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3\\*]\n\"KeyMod\"=dword:1\n";
  // The format is passed explicitly here, true for a readable file, instead of being derived from
  // the name. The first file lacks the closing bracket of its header, so it can't compile.
  std::vector<sim::ConfigFile> files = {sim::ReadConfig("broken.toml", "[key.Up\n", true),
                                        sim::ReadConfig("a.toml", toml, true), sim::ReadConfig("b.reg", reg, false)};
  std::vector<std::string> found;
  // No key names are passed in, so the table named in the findings can only be the one from the
  // keys line of a.toml.
  for (auto& f : sim::LintConfigs(files, {}, TAPMUX_EXPLAIN_MODULE_PATH)) found.push_back(sim::FindingText(f));
  // One error from broken.toml, two findings from a.toml and one from b.reg. The count also shows
  // that the broken file adds no more than its error, and it guards the four indexes used below.
  ASSERT_EQ(found.size(), 4u) << ::testing::PrintToString(found);
  // rfind with position 0 only tests whether the text begins this way, so the column and the
  // wording of the compile error are left open. The note on the DoubleClick is tested the same
  // way.
  EXPECT_EQ(found[0].rfind("broken.toml:1:", 0), 0u) << found[0];
  EXPECT_EQ(found[1], "a.toml:3:1: Software\\Quorvane\\Keys\\3: key 3 is not in the key table (1 keys: 0 Up)");
  EXPECT_EQ(found[2].rfind("a.toml:5:1: Software\\Quorvane\\Keys\\3\\*\\DoubleClick: note: ", 0), 0u) << found[2];
  // A finding in a registry file has a line but no column, and it names the value as that file
  // writes it, even though the rule itself comes from the readable file.
  EXPECT_EQ(found[3], "b.reg:3: Software\\Quorvane\\Keys\\3\\*: unknown value \"KeyMod\" in a rule: ignored (did you "
                      "mean \"KeyMode\"?)");
}

}  // namespace
