// ReplaceFirst, the TypeText escapes and the rule index's hashes, as tables.
#include "config/loader.h"
#include "config/text.h"

#include <gtest/gtest.h>

namespace {

// Runs two in-place text edits over rows of input and expected output. Each row goes into a zeroed
// buffer with its length passed by pointer, and the result is read back up to the updated length.
// Narrow only labels failures, cutting each UTF-16 unit to a char, which suits these ASCII rows.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(TextTest, ReplaceFirstReplacesOnlyTheFirstOccurrence) {
  struct Case {
    const char16_t *text, *find, *replacement, *expected;
    bool replaced;
  } cases[] = {
      {u"a-b-c", u"-", u"+", u"a+b-c", true},
      {u"aaa", u"aa", u"b", u"ba", true},  // searched from the start
      {u"xabc", u"abc", u"", u"x", true},
      {u"a", u"a", u"aa", u"aa", true},  // the replacement is not searched again
      {u"abc", u"x", u"y", u"abc", false},
      {u"", u"a", u"b", u"", false},
      {u"ab", u"", u"x", u"ab", false},  // an empty find replaces nothing
      {u"Ab", u"a", u"x", u"Ab", false},
  };
  for (const Case& c : cases) {
    WCHAR text[16] = {};
    std::u16string given = c.text;
    // copy() writes no terminator; the zeroed buffer supplies it.
    given.copy(text, given.size());
    DWORD length = (DWORD)given.size();
    EXPECT_EQ(ReplaceFirst(text, &length, 16, c.find, c.replacement), c.replaced) << Narrow(c.text);
    EXPECT_EQ(std::u16string(text, length), c.expected) << Narrow(c.text);
    // The terminator must move with the length: "xabc" becomes "x", so text[1] has to be 0.
    EXPECT_EQ(text[length], 0) << Narrow(c.text);
  }
}

TEST(TextTest, ReplaceFirstReplacesNothingThatWouldNotFit) {
  WCHAR text[4] = {u'a', u'b', 0, 0};
  DWORD length = 2;
  // "xyz" would make 4 characters plus a terminator, one more than the buffer holds; "xy" makes 3
  // and just fits.
  EXPECT_FALSE(ReplaceFirst(text, &length, 4, u"a", u"xyz"));
  // A refusal leaves text and length untouched, and the next call starts from them.
  EXPECT_EQ(std::u16string(text, length), u"ab");
  EXPECT_TRUE(ReplaceFirst(text, &length, 4, u"a", u"xy"));
  EXPECT_EQ(std::u16string(text, length), u"xyb");
}

TEST(TextTest, EscapesConvertTheFirstOfEachInOrder) {
  struct Case {
    const char16_t *text, *expected;
  } cases[] = {
      {u"a\\nb\\nc", u"a\nb\\nc"},
      {u"\\r\\n\\t", u"\r\n\t"},
      {u"\\t\\n\\r\\t\\n\\r", u"\t\n\r\\t\\n\\r"},
      {u"\\\\n", u"\\\n"},      // the first backslash-n starts at the second backslash
      {u"\\\\rn", u"\\\rn"},    // once \r is converted, no \n is left
      {u"\\R\\N\\T", u"\\R\\N\\T"},  // lower case only
      {u"\\x\\\\ \\", u"\\x\\\\ \\"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    WCHAR text[32] = {};
    std::u16string given = c.text;
    given.copy(text, given.size());
    DWORD length = (DWORD)given.size();
    // No capacity is passed: a conversion turns two characters into one, so the text only shrinks.
    ConvertTextEscapes(text, &length);
    EXPECT_EQ(std::u16string(text, length), c.expected) << Narrow(c.text);
  }
}

// The folded hash may only make more texts equal than _wcsicmp does: texts
// it finds equal hash alike, whatever their length and characters; the
// exact hash tells letter case apart.
TEST(TextTest, HashesAgreeWithTheComparisonsTheyStandFor) {
  struct Case {
    const char16_t *a, *b;
  } cases[] = {
      {u"notes.exe", u"NOTES.EXE"},  // odd length
      {u"Sketch.exe", u"sKETCH.EXE"},  // even length
      {u"a", u"A"},
      {u"\u00c4rger.exe", u"\u00e4rger.exe"},  // beyond ASCII every character counts alike
      {u"", u""},
  };
  for (const Case& c : cases) {
    std::u16string a = c.a, b = c.b;
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(HashFolded(a.c_str(), (DWORD)a.size()), HashFolded(b.c_str(), (DWORD)b.size())) << Narrow(a);
    if (a != b) {
      EXPECT_NE(HashExact(a.c_str(), (DWORD)a.size()), HashExact(b.c_str(), (DWORD)b.size())) << Narrow(a);
    }
  }
  EXPECT_NE(HashExact(u"ab", 2), HashExact(u"ba", 2));
  EXPECT_NE(HashExact(u"abc", 3), HashExact(u"abc", 2)) << "the length counts";
}

}  // namespace
