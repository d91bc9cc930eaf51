// Decompiling what does not fit the readable format: values the module
// leaves unread, values stored otherwise than it reads them, rules and
// actions it reads but never uses. Each shows as a comment, and the
// readable form still compiles to what the module loads alike.
#include "tests/tools/tapmux-conf/conf_support.h"

namespace {

conf::KeyTable Keys() {
  conf::KeyTable keys;
  keys.given = true;
  // A name's place is its key index: Keys\2 comes out as [key.Camera], while Keys\5 lies past the
  // last index, 2, and stays a number, [key."#5"].
  keys.names = {"Up", "Down", "Camera"};
  return keys;
}

TEST(DecompileTest, WhatDoesNotFitIsAComment) {
  struct Case {
    const char* reg;       // below the root key
    // Other lines may stand between these. The text must end in a line feed, since the loop below
    // cuts it at them.
    const char* expected;  // lines of the readable form, in order
  };
  // The numbers follow from the stored data. The REG_SZ "6" with its terminator is 36 00 00 00 in
  // UTF-16, which read as a DWORD is 54; "700" takes eight bytes, too many for one. KeyMapCode
  // 0x12C is 300, and its low byte 0x2C. ProcessKey 1 shows as pass = false, an absent one as pass
  // = true.
  std::vector<Case> cases = {
      {"\"KeyPresTimeout\"=dword:1f4\n",
       "# Software\\Quorvane: ignored: value \"KeyPresTimeout\" (REG_DWORD 0x1F4): not a setting (did you mean "
       "KeyPressTimeout?)\n"},
      {"\"KeyPressTimeout\"=\"700\"\n",
       "# setting: KeyPressTimeout is stored as REG_SZ \"700\": the module reads it as if it were absent\n"},
      {"\"DoubleClickTimeout\"=\"6\"\n",
       "# setting: DoubleClickTimeout is stored as REG_SZ \"6\": the module reads 54\ndouble-click-ms = 54\n"},
      {"[Q\\Keys\\2]\n\"Active\"=dword:1\n[Q\\Keys\\2\\*]\n\"ProcessKey\"=dword:1\n[Q\\Keys\\2\\*\\Click]\n"
       "\"ActonType\"=dword:1\n",
       "# Keys\\2\\*\\Click: ignored: value \"ActonType\" (REG_DWORD 0x1): not a value an action reads (did "
       "you mean ActionType?)\n# Keys\\2\\*\\Click: ignored: ActionType 0 is no action (1 to 11)\n"},
      {"[Q\\Keys\\2]\n\"Active\"=dword:1\n[Q\\Keys\\2\\*]\n\"ProcessKey\"=dword:1\n[Q\\Keys\\2\\*\\Click]\n"
       "\"ActionType\"=dword:2a\n",
       "[key.Camera]\n# Keys\\2\\*\\Click: ignored: ActionType 42 is no action (1 to 11)\npass = false\n"},
      {"[Q\\Keys\\2]\n\"Active\"=dword:1\n[Q\\Keys\\2\\*]\n\"ProcessKey\"=dword:1\n[Q\\Keys\\2\\*\\Click]\n"
       "\"ActionType\"=dword:2\n\"KeyCode\"=dword:41\n\"Path\"=\"x\"\n",
       "[key.Camera]\n# Keys\\2\\*\\Click: ignored: value \"Path\" (REG_SZ \"x\"): a send action reads no such "
       "value\nclick = { send = \"A\" }\n"},
      {"[Q\\Keys\\Camera]\n\"Active\"=dword:1\n[Q\\Keys\\AB+3]\n[Q\\Keys\\05]\n[Q\\Keys\\5]\n\"Active\"=dword:1\n",
       "# Keys\\05: ignored: the module reads key 5 for it\n"
       "# Keys\\AB+3: ignored: a binding's key is named by a key index, or FN+ and one\n"
       "# Keys\\Camera: ignored: the module reads key 0 for it, which does not exist\n"},
      {"[Q\\Keys\\5]\n\"Active\"=dword:1\n", "[key.\"#5\"]\n# Keys\\5: key 5 is not in the key table of 3 keys\n"},
      {"[Q\\Keys\\1]\n[Q\\Keys\\1\\*]\n\"ProcessKey\"=dword:1\n",
       "# Keys\\1: no Active value: the binding is off\nactive = false\npass = false\n"},
      {"[Q\\Keys\\0]\n\"Active\"=dword:1\n[Q\\Keys\\0\\p]\n\"MatchType\"=dword:2\n\"WindowText\"="
       "\"\\\\Windows\\\\phone.exe\"\n",
       "[[key.Up.when]]\n# Keys\\0\\p: a process rule compares the file name only: a path never matches\n"
       "name = \"p\"\npass = true\nMatchType = 2\nWindowText = '\\Windows\\phone.exe'\n"},
      {"[Q\\Keys\\0]\n\"Active\"=dword:1\n[Q\\Keys\\0\\a]\n\"ProcessKey\"=dword:1\n\"WindowText\"=\"X\"\n"
       "[Q\\Keys\\0\\b]\n\"WindowText\"=\"X\"\n",
       "[[key.Up.when]]\n# Keys\\0\\b: never chosen: an earlier rule matches the same class\nname = \"b\"\n"
       "pass = true\nWindowText = \"X\"\n"},
      {"[Q\\Keys\\0]\n\"Active\"=dword:1\n[Q\\Keys\\0\\empty]\n",
       "[[key.Up.when]]\n# Keys\\0\\empty: an empty WindowText never matches\nname = \"empty\"\nMatchType = 0\n"
       "pass = true\n"},
      {"[Q\\Keys\\0]\n\"Active\"=dword:1\n[Q\\Keys\\0\\*]\n\"ProcessKey\"=dword:1\n\"KeyMode\"=dword:1\n"
       "\"KeyMapCode\"=dword:12c\n[Q\\Keys\\0\\*\\Click]\n\"ActionType\"=dword:7\n",
       "# Keys\\0\\*: KeyMapCode 300: the module sends its low byte, 0x2C\n"
       "# Keys\\0\\*\\Click: ignored: a rule that does not run gestures (KeyMode 1) reads no actions\n"
       "KeyMode = 1\nKeyMapCode = 300\n"},
      {"[Q\\Keys\\0]\n\"Active\"=dword:1\n[Q\\Keys\\0\\*]\n\"ProcessKey\"=dword:1\n\"KeyMode\"=dword:1\n",
       "# Keys\\0\\*: no KeyMapCode (0): the module sends virtual key 0, which is no key\nKeyMode = 1\n"},
      {"[Q\\Keys\\0]\n\"Active\"=dword:1\n[Q\\Keys\\0\\*]\n\"ProcessKey\"=dword:1\n\"KeyMapCode\"=dword:26\n"
       "[Q\\Keys\\0\\*\\Tap]\n",
       "# Keys\\0\\*: KeyMapCode, RepeatKey and KeyRepeatInterval are read but not used by a rule that does not "
       "remap\n# Keys\\0\\*: ignored: key \"Tap\": a rule's subkeys are Click, DoubleClick and LongPress\n"
       "KeyMapCode = 38\n"},
  };
  for (const Case& c : cases) {
    std::string reg = Reg(c.reg);
    std::string toml = Decompiled(reg, Keys());
    // The line feed in front lets the first line of the output match the same pattern as the later
    // ones.
    std::string lines = "\n" + toml;
    std::string expected = c.expected;
    size_t at = 0;
    for (size_t start = 0; start < expected.size();) {
      // One past the line feed, so the piece keeps it. Without a final line feed find would give
      // npos, the sum would wrap to 0, and start would go back to the beginning.
      size_t end = expected.find('\n', start) + 1;
      // With a line feed on both sides only a whole line matches. The search resumes at the line
      // feed before the last match, so a line that comes earlier in the output than its
      // predecessor here is not found.
      at = lines.find("\n" + expected.substr(start, end - start), at);
      EXPECT_NE(at, std::string::npos) << "missing, or not in this order: " << expected.substr(start, end - start)
                                       << "in\n" << toml;
      // From npos no later search could succeed, and one absent line would be reported as many.
      if (at == std::string::npos) break;
      start = end;
    }
    // What became a comment is gone from the compiled form, so this shows that leaving it out
    // changes nothing the module loads.
    EXPECT_EQ(LoadedConfiguration(Compiled(toml)), LoadedConfiguration(reg)) << toml;
  }
}

TEST(DecompileTest, NoRootKey) {
  std::string reg = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n";
  // Compared whole, unlike the table's rows: nothing but these two comment lines may come out.
  EXPECT_EQ(
      Decompiled(reg),
      "# The tapmux configuration of test.reg, decompiled by tapmux-conf.\n"
      "# HKEY_LOCAL_MACHINE\\Software\\Quorvane does not exist: the module loads nothing, and keeps what it has\n");
  EXPECT_EQ(LoadedConfiguration(Compiled(Decompiled(reg))), LoadedConfiguration(reg));
}

// A .reg file in UTF-16, as the registry editor writes it.
std::string Utf16Reg(const std::u16string& body) {
  std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n" + body;
  std::string reg = "\xFF\xFE";
  // Low byte first, to agree with the FF FE mark: 'a' becomes 61 00. The braces build a string of
  // two characters, so a zero byte is kept, and lone surrogates pass through unconverted.
  for (char16_t c : text) reg += std::string{(char)(c & 0xFF), (char)(c >> 8)};
  return reg;
}

TEST(DecompileTest, TextsOnlyUnitsCanHold) {
  // A unit out of its pair, in a name and a value: arrays of units.
  std::string reg = Utf16Reg(
      u"[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\WindowExceptions\\Class]\r\n\"a\xD800\"=\"\"\r\n"
      u"[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\0\\*\\Click]\r\n\"ActionType\"=dword:00000001\r\n"
      u"\"Path\"=\"\xDC00\"\r\n");
  std::string toml = Decompiled(reg, Keys());
  // One unpaired unit turns the whole text into an array, so the plain 'a' beside it is written as
  // 0x0061 too.
  EXPECT_NE(toml.find("classes = [[0x0061, 0xD800]]"), std::string::npos) << toml;
  EXPECT_NE(toml.find("click = { run = [0xDC00] }"), std::string::npos) << toml;
  EXPECT_EQ(LoadedConfiguration(Compiled(toml)), LoadedConfiguration(reg));
}

TEST(DecompileTest, CommentsHoldWholeCharacters) {
  // A rule named with a character beyond U+FFFF and a control character,
  // both in the comment on its empty match: TOML takes the comment.
  std::string reg = Utf16Reg(u"[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\0\\\xD83D\xDE00\x01]\r\n");
  std::string toml = Decompiled(reg, Keys());
  EXPECT_NE(toml.find("# Keys\\0\\\xF0\x9F\x98\x80\\u0001: an empty WindowText never matches"), std::string::npos)
      << toml;
  EXPECT_EQ(LoadedConfiguration(Compiled(toml)), LoadedConfiguration(reg));
}

}  // namespace
