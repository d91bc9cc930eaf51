// ReplaceFirst and the TypeText escapes, as tables.
#include "config/loader.h"
#include "config/text.h"

#include <gtest/gtest.h>

namespace {

std::string Narrow(const WString& s) { return std::string(s.begin(), s.end()); }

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
    WString text = c.text;
    EXPECT_EQ(ReplaceFirst(text, c.find, c.replacement), c.replaced) << Narrow(c.text);
    EXPECT_EQ(text, c.expected) << Narrow(c.text);
  }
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
    WString text = c.text;
    ConvertTextEscapes(text);
    EXPECT_EQ(text, c.expected) << Narrow(c.text);
  }
}

}  // namespace
