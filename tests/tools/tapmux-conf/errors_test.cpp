// What the compiler refuses, each with its line, column and message: the
// mistakes of meaning the registry lets pass silently, and slips of names.
#include "tests/tools/tapmux-conf/conf_support.h"

namespace {

std::string Errors(const std::string& toml) {
  conf::RegKey tree;
  std::vector<conf::Error> errors;
  EXPECT_FALSE(conf::Compile(toml, &tree, nullptr, &errors)) << toml;
  return conf::Describe("f.toml", errors);
}

TEST(ErrorsTest, EachWithLineAndColumn) {
  struct Case {
    const char* toml;
    const char* errors;
  };
  const std::string keys = "keys = [\"Up\", \"Down\", \"Camera\"]\n";  // line 1
  std::vector<Case> cases = {
      {"[settings]\nlong-pres-ms = 500\n",
       "f.toml:3:1: unknown field \"long-pres-ms\" in [settings] (did you mean long-press-ms?)\n"},
      {"[settings]\nKeyPressTimeout = \"700\"\ndouble-click-ms = -3\n",
       "f.toml:3:19: needs a whole number, not a string\nf.toml:4:19: -3 is out of range: 0 to 2147483647\n"},
      {"[key.camera]\n",
       "f.toml:2:6: unknown key name \"camera\" (nearest: \"Camera\"); the key table: 0 Up, 1 Down, 2 Camera\n"},
      {"[key.\"#x\"]\n", "f.toml:2:6: \"#x\": after # comes a key index, a whole number\n"},
      {"[key.Up]\n[key.\"#0\"]\n", "f.toml:3:6: \"#0\" is bound already, at line 2 (as \"Up\")\n"},
      {"[key.Up]\nclick = { rn = 'x' }\n",
       "f.toml:3:9: the action names no type: \"toggle-wifi\", { run = '\\Windows\\camera.exe' } or "
       "{ action = \"close\", minimize = true } (did you mean run?)\n"},
      {"[key.Up]\nclick = { run = 'x', path = 'y' }\n",
       "f.toml:3:22: path gives Path, which line 3 gives already (by run)\n"},
      {"[key.Up]\nclick = { power = \"suspend\", send = \"A\" }\n",
       "f.toml:3:30: an action has one type: power (line 3) gives it already\n"},
      {"[key.Up]\nlong-press = \"toggle-bluetoth\"\n",
       "f.toml:3:14: unknown action \"toggle-bluetoth\" (did you mean \"toggle-bluetooth\"?); the actions: run, "
       "send, type, activate, close, toggle-bluetooth, toggle-wifi, power, rotate, hang-up, native-key-press\n"},
      {"[key.Up]\nclick = { ActionType = 42 }\n", "f.toml:3:24: 42 is out of range: 1 to 11\n"},
      {"[key.Up]\nclick = { send = \"Ctrl+Shft+F4\" }\n",
       "f.toml:3:18: \"Shft\" is neither a modifier nor a virtual key (did you mean Shift?)\n"},
      {"[key.Up]\nclick = { send = \"Ctrl+Shift\" }\n",
       "f.toml:3:18: \"Ctrl+Shift\" names no key to send, only modifiers\n"},
      {"[key.Up]\nclick = { power = \"off\" }\n",
       "f.toml:3:19: \"off\" is not one of \"toggle-idle\", \"suspend\", \"reset\"\n"},
      {"[key.Up]\nclick = { rotate = \"toggle\", angle = 45 }\n", "f.toml:3:38: 45 is out of range: 90 to 270\n"},
      {"[key.Up]\nclick = { type = \"a\\\\nb\" }\n",
       "f.toml:3:18: the text holds \\n (a backslash and n) with no line feed before it: the module would turn "
       "it into one\n"},
      {"[key.Up]\nclick = { type = \"a\\u0000b\" }\n",
       "f.toml:3:18: a text cannot hold NUL (\\u0000): the module reads a text up to its first one\n"},
      {"[key.Up]\nremap = \"PgUp\"\n", "f.toml:3:9: unknown virtual key \"PgUp\"\n"},
      {"[key.Up]\nremap = 300\n", "f.toml:3:9: 300 is out of range: 1 to 254\n"},
      {"[key.Up]\nremap = \"Up\"\nclick = \"close\"\n",
       "f.toml:4:1: click: a rule that remaps the key runs no gesture actions\n"},
      {"[key.Up]\nrepeat = 100\n", "f.toml:3:1: repeat is for a rule that remaps the key\n"},
      {"[key.Up]\nremap = \"Up\"\nKeyMode = 1\n",
       "f.toml:4:1: KeyMode gives KeyMode, which line 3 gives already (by remap)\n"},
      {"[key.Up]\nclass = \"X\"\n",
       "f.toml:3:1: class belongs in a window rule ([[key.KEY.when]]): the key's own fields are its fallback "
       "rule, which is used when no window rule matches\n"},
      {"[[key.Up.when]]\npass = true\n", "f.toml:2:1: a window rule needs class, title or process\n"},
      {"[[key.Up.when]]\nprocess = '\\Windows\\phone.exe'\n",
       "f.toml:3:11: a process rule compares the program's file name only (\"phone.exe\"), never a path\n"},
      {"[[key.Up.when]]\nclass = \"\"\n", "f.toml:3:9: an empty class never matches\n"},
      {"[[key.Up.when]]\nclass = \"A\"\ntitle = \"B\"\n",
       "f.toml:4:1: a rule matches one of class, title and process; class is given already\n"},
      {"[[key.Up.when]]\nprocess = \"Phone.exe\"\n[[key.Up.when]]\nprocess = \"phone.EXE\"\n",
       "f.toml:5:1: this rule is never chosen: the rule at line 3 matches the same process first\n"},
      {"[[key.Up.when]]\nname = 'a\\b'\nclass = \"X\"\n",
       "f.toml:3:8: a rule's name cannot hold a backslash: it names a registry key\n"},
      {"[[key.Up.when]]\nname = \"a\\nb\"\nclass = \"X\"\n",
       "f.toml:3:8: a rule's name cannot hold a line break: a .reg file cannot write it\n"},
      {"[exceptions]\nprocesses = [\"game.exe\", \"GAME.exe\"]\n",
       "f.toml:3:26: listed already, at line 3 (the registry compares these names without regard to case)\n"},
      {"[key.Up]\nremapp = \"Up\"\n", "f.toml:3:1: unknown field \"remapp\" in a key's table (did you mean remap?)\n"},
      {"a = [1,\n", "f.toml:2:9: Error while parsing array: encountered end-of-file\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Errors(keys + c.toml), c.errors) << c.toml;
}

TEST(ErrorsTest, KeyNamesNeedTheKeyTable) {
  EXPECT_EQ(Errors("[key.Camera]\n"),
            "f.toml:1:6: no key table (keys = [...]) names the key \"Camera\": write its index (\"#6\")\n");
  EXPECT_EQ(Errors("[keys.Up]\n"),
            "f.toml:1:1: keys is the device's key table, an array of names; bindings are [key.NAME]\n");
  EXPECT_EQ(Errors("keys = [\"A\", \"B\", \"A\"]\n[key.A]\n"),
            "f.toml:2:6: \"A\" names keys 0 and 2 of the key table: write \"#0\" or \"#2\"\n");
}

}  // namespace
