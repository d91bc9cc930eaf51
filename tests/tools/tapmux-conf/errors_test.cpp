// What the compiler refuses, each with its line, column and message: the
// mistakes of meaning the registry lets pass silently, and slips of names.
#include "tests/tools/tapmux-conf/conf_support.h"

namespace {

// Compiles a configuration that has to be refused and returns the compiler's complaints as one
// text, under the file name f.toml. The tests compare that text whole, so a change of wording,
// position or order fails them, and so does an extra or absent message. One test runs a table of
// mistakes behind a shared key table; the other supplies its own first line, to see what happens
// to key names when there is no such table or when it is ambiguous.
std::string Errors(const std::string& toml) {
  conf::RegKey tree;
  std::vector<conf::Error> errors;
  // This does not stop the helper: if the text compiles after all, the failure is recorded with
  // the text, and the caller's comparison then runs on whatever errors were collected.
  EXPECT_FALSE(conf::Compile(toml, &tree, nullptr, &errors)) << toml;
  // Joins the errors in the order the compiler gave them, one line for each, which is why the
  // expected texts below end in a line feed and may hold more than one message.
  return conf::Describe("f.toml", errors);
}

TEST(ErrorsTest, EachWithLineAndColumn) {
  struct Case {
    const char* toml;
    // Columns count from 1 and point at the part to change: in click = { send = "Ctrl+Shft+F4" }
    // the string begins at column 18, while an unknown field is reported at its name, column 1.
    // Two of the rows on [settings] hold two mistakes and expect both messages, so the compiler
    // must go on after the first.
    const char* errors;
  };
  // The names serve several rows: "camera" is refused with "Camera" as the nearest, "#0" collides
  // with Up because Up has index 0, and Camera is a device key that is no virtual key. Changing
  // the list changes those messages.
  const std::string keys = "keys = [\"Up\", \"Down\", \"Camera\"]\n";  // line 1
  // Texts pass through two layers of escapes, C++ and then TOML. In the type row "a\\\\nb" reaches
  // TOML as "a\\nb" and means a backslash and n, which is refused; in the name row "a\\nb" reaches
  // it as "a\nb" and means a real line feed. Paths in single quotes keep their backslashes in
  // TOML, while in double quotes \W is no escape. Where a value has a wrong unit or type, the hint
  // may convert it: "1 s" gives 1000. The last row gives keys a second time, the first being the
  // shared line above.
  std::vector<Case> cases = {
      {"[settings]\nlong-pres-ms = 500\n",
       "f.toml:3:1: error: unknown field \"long-pres-ms\" in [settings] (did you mean long-press-ms?)\n"},
      {"[settings]\nKeyPressTimeout = \"700\"\ndouble-click-ms = -3\n",
       "f.toml:3:19: error: needs a whole number of milliseconds, not the string \"700\" (write 700, in milliseconds)\nf.toml:4:19: error: -3 is out of range: 0 to 2147483647\n"},
      {"[key.camera]\n",
       "f.toml:2:6: error: unknown key name \"camera\" (nearest: \"Camera\"); the key table: 0 Up, 1 Down, 2 Camera\n"},
      {"[key.\"#x\"]\n", "f.toml:2:6: error: \"#x\": after # comes a key index, a whole number\n"},
      {"[key.Up]\n[key.\"#0\"]\n", "f.toml:3:6: error: \"#0\" is bound already, at line 2 (as \"Up\")\n"},
      {"[key.Up]\nclick = { rn = 'x' }\n",
       "f.toml:3:9: error: the action names no type: \"toggle-wifi\", { run = '\\Windows\\camera.exe' } or "
       "{ action = \"close\", minimize = true } (did you mean run?)\n"},
      {"[key.Up]\nclick = { run = 'x', path = 'y' }\n",
       "f.toml:3:22: error: path gives Path, which line 3 gives already (by run)\n"},
      {"[key.Up]\nclick = { power = \"suspend\", send = \"A\" }\n",
       "f.toml:3:30: error: an action has one type: power (line 3) gives it already (a gesture runs one action: leave "
       "out one of the two)\n"},
      {"[key.Up]\nlong-press = \"toggle-bluetoth\"\n",
       "f.toml:3:14: error: unknown action \"toggle-bluetoth\" (did you mean \"toggle-bluetooth\"?); the actions: run, "
       "send, type, activate, close, toggle-bluetooth, toggle-wifi, power, rotate, hang-up, native-key-press\n"},
      {"[key.Up]\nclick = { ActionType = 42 }\n",
       "f.toml:3:24: error: 42 is out of range: 1 to 11 (1 run, 2 send, 3 type, 4 activate, 5 close, 6 toggle-bluetooth, 7 toggle-wifi, 8 power, 9 rotate, 10 hang-up, 11 native-key-press)\n"},
      {"[key.Up]\nclick = { send = \"Ctrl+Shft+F4\" }\n",
       "f.toml:3:18: error: \"Shft\" is neither a modifier nor a virtual key (did you mean Shift?)\n"},
      {"[key.Up]\nclick = { send = \"Ctrl+Shift\" }\n",
       "f.toml:3:18: error: \"Ctrl+Shift\" names no key to send, only modifiers\n"},
      {"[key.Up]\nclick = { power = \"off\" }\n",
       "f.toml:3:19: error: \"off\" is not one of \"toggle-idle\", \"suspend\", \"reset\"\n"},
      {"[key.Up]\nclick = { rotate = \"toggle\", angle = 45 }\n", "f.toml:3:38: error: 45 is out of range: 90 to 270\n"},
      {"[key.Up]\nclick = { type = \"a\\\\nb\" }\n",
       "f.toml:3:18: error: the text holds \\n (a backslash and n) with no line feed before it: the module would turn "
       "it into one\n"},
      {"[key.Up]\nclick = { type = \"a\\u0000b\" }\n",
       "f.toml:3:18: error: a text cannot hold NUL (\\u0000): the module reads a text up to its first one\n"},
      {"[key.Up]\nremap = \"PgUp\"\n",
       "f.toml:3:9: error: unknown virtual key \"PgUp\" (the nearest names: \"PageUp\", \"Up\", \"Help\"; a virtual "
       "key goes by its name, its VK_ name or as 0x21: docs/configuration.md lists them)\n"},
      {"[key.Up]\nremap = \"Camera\"\n",
       "f.toml:3:9: error: unknown virtual key \"Camera\": \"Camera\" is a key of the device's key table, which sends "
       "no virtual key of its own (a virtual key goes by its name, \"PageUp\", \"Enter\", \"A\", \"F4\", its VK_ "
       "name, \"VK_PRIOR\", or as 0x21)\n"},
      {"[key.Up]\nclick = { send = \"Ctrl+Frob\" }\n",
       "f.toml:3:18: error: \"Frob\" is neither a modifier nor a virtual key (the nearest names: \"Tab\", \"F\", "
       "\"F1\")\n"},
      {"[settings]\nlong-press-ms = \"700ms\"\ndouble-click-ms = 0.7\n",
       "f.toml:3:17: error: needs a whole number of milliseconds, not the string \"700ms\" (write 700, in "
       "milliseconds)\nf.toml:4:19: error: needs a whole number of milliseconds, not 0.7 (write 700, in "
       "milliseconds)\n"},
      {"[key.Up]\nremap = \"Up\"\nrepeat = \"1 s\"\n",
       "f.toml:4:10: error: needs a whole number of milliseconds, not the string \"1 s\" (write 1000, in "
       "milliseconds)\n"},
      {"[key.Up]\nclick = { ActionType = \"2\" }\n",
       "f.toml:3:24: error: needs a whole number, not the string \"2\" (write 2, without quotes)\n"},
      {"[key.Up]\nclick = { run = \"\\Windows\\camera.exe\" }\n",
       "f.toml:3:19: error: in a string in double quotes a backslash begins an escape, and \\W is none (write "
       "'\\Windows\\camera.exe', in single quotes, which keep every backslash, or \"\\\\Windows\\\\camera.exe\", "
       "each backslash doubled)\n"},
      {"[key.Up]\nremap = 300\n", "f.toml:3:9: error: 300 is out of range: 1 to 254\n"},
      {"[key.Up]\nremap = \"Up\"\nclick = \"close\"\n",
       "f.toml:4:1: error: click: a rule that remaps the key runs no gesture actions\n"},
      {"[key.Up]\nrepeat = 100\n", "f.toml:3:1: error: repeat is for a rule that remaps the key\n"},
      {"[key.Up]\nremap = \"Up\"\nKeyMode = 1\n",
       "f.toml:4:1: error: KeyMode gives KeyMode, which line 3 gives already (by remap)\n"},
      {"[key.Up]\nclass = \"X\"\n",
       "f.toml:3:1: error: class belongs in a window rule ([[key.KEY.when]]): the key's own fields are its fallback "
       "rule, which is used when no window rule matches\n"},
      {"[[key.Up.when]]\npass = true\n", "f.toml:2:1: error: a window rule needs class, title or process\n"},
      {"[[key.Up.when]]\nprocess = '\\Windows\\phone.exe'\n",
       "f.toml:3:11: error: a process rule compares the program's file name only (\"phone.exe\"), never a path\n"},
      {"[[key.Up.when]]\nclass = \"\"\n", "f.toml:3:9: error: an empty class never matches (write the class the rule is for)\n"},
      {"[[key.Up.when]]\nclass = \"A\"\ntitle = \"B\"\n",
       "f.toml:4:1: error: a rule matches one of class, title and process; class is given already\n"},
      {"[[key.Up.when]]\nprocess = \"Phone.exe\"\n[[key.Up.when]]\nprocess = \"phone.EXE\"\n",
       "f.toml:5:1: error: this rule is never chosen: the rule at line 3 matches the same process first\n"},
      {"[[key.Up.when]]\nname = 'a\\b'\nclass = \"X\"\n",
       "f.toml:3:8: error: a rule's name cannot hold a backslash: it names a registry key\n"},
      {"[[key.Up.when]]\nname = \"a\\nb\"\nclass = \"X\"\n",
       "f.toml:3:8: error: a rule's name cannot hold a line break: a .reg file cannot write it\n"},
      {"[exceptions]\nprocesses = [\"game.exe\", \"GAME.exe\"]\n",
       "f.toml:3:26: error: listed already, at line 3 (the registry compares these names without regard to case)\n"},
      {"[key.Up]\nremapp = \"Up\"\n", "f.toml:3:1: error: unknown field \"remapp\" in a key's table (did you mean remap?)\n"},
      {"[exceptions]\nwindows = [\"A\"]\n",
       "f.toml:3:1: error: unknown field \"windows\" in [exceptions] (the fields in [exceptions]: classes, titles, "
       "processes)\n"},
      {"a = [1,\n", "f.toml:2:9: error: Error while parsing array: encountered end-of-file\n"},
      {"[key.Up]\nclick = \"close\"\n\n[key.Up]\nlong-press = \"close\"\n",
       "f.toml:5:1: error: the table [key.Up] is given twice: first at line 2, then here (give its fields under one "
       "[key.Up])\n"},
      {"[key.Up]\nclick = \"close\"\nclick = \"close\"\n",
       "f.toml:4:1: error: click in [key.Up] is given twice: first at line 3, then here (give it once)\n"},
      {"[[key.Up.when]]\nclass = \"A\"\n[key.Up.when]\n",
       "f.toml:4:1: error: [key.Up.when] makes a table of what line 2 makes an array of tables, [[key.Up.when]] "
       "(write [[key.Up.when]] for each window rule)\n"},
      {"keys = [\"A\"]\n", "f.toml:2:1: error: keys is given twice: first at line 1, then here (give it once)\n"},
  };
  // Each row is compiled on its own, so no mistake carries over to the next. On failure the row is
  // printed without the shared line, so the lines in its messages are one higher than those in the
  // printed text.
  for (const Case& c : cases) EXPECT_EQ(Errors(keys + c.toml), c.errors) << c.toml;
}

TEST(ErrorsTest, KeyNamesNeedTheKeyTable) {
  EXPECT_EQ(Errors("[key.Camera]\n"),
            "f.toml:1:6: error: no key table (keys = [...]) names the key \"Camera\": write its index (\"#6\")\n");
  // The error points at column 1, the header itself, and not at the name in it: the slip is in
  // keys, which holds the array of names, where key was meant.
  EXPECT_EQ(Errors("[keys.Up]\n"),
            "f.toml:1:1: error: keys is the device's key table, an array of names; bindings are [key.NAME]\n");
  EXPECT_EQ(Errors("keys = [\"A\", \"B\", \"A\"]\n[key.A]\n"),
            "f.toml:2:6: error: \"A\" names keys 0 and 2 of the key table: write \"#0\" or \"#2\"\n");
}

}  // namespace
