// The one UTF-8 codec (platform/text): what it makes of bad input, both
// ways. The .reg reader refuses a line it flags; the tool and the trace take
// its replacements.
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Decoding {
  const char* name;
  std::string bytes;
  std::u16string text;
  bool valid;
};

TEST(Utf8, EachMaximalBadPartBecomesOneReplacementCharacter) {
  const std::vector<Decoding> cases = {
      {"ASCII, two, three and four bytes", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"a\u00E9\u20AC\U0001F600", true},
      {"a continuation byte alone", "a\x80z", u"a\uFFFDz", false},
      {"a byte that begins nothing", "\xFF\xF8", u"\uFFFD\uFFFD", false},
      {"cut short at the end", "a\xE2\x82", u"a\uFFFD", false},
      {"cut short by the next character", "\xE2\x82z", u"\uFFFDz", false},
      {"overlong", "\xC0\xAF", u"\uFFFD", false},
      {"a surrogate", "\xED\xA0\x80", u"\uFFFD", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD", false},
  };
  for (const Decoding& c : cases) {
    bool valid = !c.valid;
    EXPECT_EQ(text::Widen(c.bytes, &valid), c.text) << c.name;
    EXPECT_EQ(valid, c.valid) << c.name;
  }
}

TEST(Utf8, ALoneSurrogateIsWrittenAsItsOwnBytesWhichNoReaderAccepts) {
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  std::string bytes = text::Narrow(lone);
  EXPECT_EQ(bytes, "a\xED\xA0\x80" "b");
  bool valid = true;
  text::Widen(bytes, &valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(text::Narrow(u"\U0001F600"), "\xF0\x9F\x98\x80") << "a pair is one code point";
}

}  // namespace
