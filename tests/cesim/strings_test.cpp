// The platform's wide-string routines as the module uses them: number
// parsing, ASCII-only case folding, bounded copies and formatting. Platform
// calls only; they need no booted device.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include "support/known_difference.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

using WString = std::basic_string<WCHAR>;

// Each case checks both the value and how far wcstol read. Leading whitespace and the sign count
// towards consumed once digits follow ("  42abc" gives 2 + 2 = 4), but text without a number
// leaves end at the very start, before the whitespace.
TEST(WideStrings, WcstolFollowsTheStandardRulesAndClampsToA32BitLong) {
  struct Case {
    const WCHAR* text;
    int base;
    long value;
    size_t consumed;  // where *end points, from the start of the text
  };
  // With base 0 the prefix picks the base: "017" is octal, 1 * 8 + 7 = 15. "zz" in base 36 is 35 *
  // 36 + 35 = 1295. A value out of range is clamped, yet its digits are still consumed: the long
  // negative case stops at 'x' after a sign and 20 digits, so 21.
  const Case cases[] = {
      {TEXT("  42abc"), 10, 42, 4},
      {TEXT("\t\n-17"), 10, -17, 5},
      {TEXT("+5"), 10, 5, 2},
      {TEXT("007"), 10, 7, 3},
      {TEXT("0x1F"), 16, 31, 4},
      {TEXT("1f"), 16, 31, 2},
      {TEXT("0X1f"), 0, 31, 4},
      {TEXT("017"), 0, 15, 3},
      {TEXT("19"), 0, 19, 2},
      {TEXT("0x"), 16, 0, 0},  // a prefix without a digit after it is no number
      {TEXT("0xg"), 0, 0, 0},
      {TEXT("zz"), 36, 1295, 2},
      {TEXT("  xyz"), 10, 0, 0},  // no digits: end is the start
      {TEXT("-"), 10, 0, 0},
      {TEXT(""), 10, 0, 0},
      {TEXT("2147483647"), 10, 2147483647L, 10},
      {TEXT("2147483648"), 10, 2147483647L, 10},
      {TEXT("-2147483648"), 10, -2147483647L - 1, 11},
      {TEXT("-99999999999999999999x"), 10, -2147483647L - 1, 21},
      {TEXT("ffffffff"), 16, 2147483647L, 8},
  };
  for (const Case& c : cases) {
    // The index comes from the element's address, so c has to stay a reference into cases.
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    WCHAR* end = nullptr;
    EXPECT_EQ(c.value, wcstol(c.text, &end, c.base));
    EXPECT_EQ(c.consumed, (size_t)(end - c.text));
  }
  // _wtoi has no end pointer, so "FN" and a real "0" give the caller the same 0.
  EXPECT_EQ(-7, _wtoi(TEXT(" -7x")));
  EXPECT_EQ(INT_MAX, _wtoi(TEXT("99999999999")));
  EXPECT_EQ(0, _wtoi(TEXT("FN")));
}

TEST(WideStrings, CaseInsensitiveComparisonFoldsAsciiOnlyToLowerCase) {
  EXPECT_EQ(0, _wcsicmp(TEXT("Software\\QUORVANE"), TEXT("software\\quorvane")));
  EXPECT_NE(0, _wcsicmp(TEXT("\u00C4"), TEXT("\u00E4")));  // not ASCII: not folded
  // '_' is 0x5F, between 'A' (0x41) and 'a' (0x61). Folding to upper case would turn this order
  // round.
  EXPECT_LT(_wcsicmp(TEXT("_"), TEXT("A")), 0);  // '_' sorts before 'a'
  EXPECT_LT(_wcsicmp(TEXT("ab"), TEXT("ABC")), 0);
  EXPECT_EQ(0, _wcsnicmp(TEXT("FN+12"), TEXT("fn+3"), 3));
  EXPECT_NE(0, _wcsnicmp(TEXT("FN+12"), TEXT("fn+3"), 4));
  // Read as a signed 16-bit unit, 0xFFFF would be -1 and sort before 'a'.
  EXPECT_GT(wcscmp(TEXT("\uFFFF"), TEXT("a")), 0);  // units compare unsigned
  EXPECT_LT(wcscmp(TEXT("A"), TEXT("a")), 0);
  EXPECT_EQ(0, wcsncmp(TEXT("abX"), TEXT("abY"), 2));
}

TEST(WideStrings, CopiesAndSearches) {
  WCHAR buffer[8];
  // Filling the bytes with 0xbd makes every untouched unit read as 0xBDBD, which shows where a
  // write stopped.
  std::memset(buffer, 0xbd, sizeof buffer);
  wcsncpy(buffer, TEXT("ab"), 5);  // pads with zeros up to n
  // memcmp covers the padding too; a string comparison would stop at the first zero.
  EXPECT_EQ(0, std::memcmp(buffer, TEXT("ab\0\0\0"), 5 * sizeof(WCHAR)));
  EXPECT_EQ(0xbdbd, buffer[5]);
  std::memset(buffer, 0xbd, sizeof buffer);
  wcsncpy(buffer, TEXT("abcdefgh"), 3);  // no terminator when the source is longer
  EXPECT_EQ(0, std::memcmp(buffer, TEXT("abc"), 3 * sizeof(WCHAR)));
  EXPECT_EQ(0xbdbd, buffer[3]);

  wcscpy(buffer, TEXT("ab"));
  wcscat(buffer, TEXT("cd"));
  EXPECT_EQ(WString(TEXT("abcd")), WString(buffer));
  EXPECT_EQ(4u, wcslen(buffer));

  const WCHAR* path = TEXT("a\\b\\c");
  EXPECT_EQ(path + 1, wcschr(path, '\\'));
  EXPECT_EQ(path + 3, wcsrchr(path, '\\'));
  // Searching for 0 finds the terminator, here after the five units of the path.
  EXPECT_EQ(path + 5, wcschr(path, 0));
  EXPECT_EQ(nullptr, wcschr(path, 'x'));
  EXPECT_EQ(path + 2, wcsstr(path, TEXT("b\\c")));
  EXPECT_EQ(path, wcsstr(path, TEXT("")));
  EXPECT_EQ(nullptr, wcsstr(path, TEXT("c\\")));
}

TEST(WideStrings, SwprintfFormatsTheModulesConversions) {
  WCHAR buffer[64];
  // The swprintf call is an argument of check, so buffer is already filled when the body compares
  // it.
  auto check = [&](const WCHAR* expected, int written) {
    EXPECT_EQ(WString(expected), WString(buffer));
    EXPECT_EQ((int)wcslen(expected), written);
  };
  check(TEXT("FN+12"), swprintf(buffer, 64, TEXT("FN+%d"), 12));
  // The width of %05d includes the sign, and the zeros go after it: -42 becomes "-0042".
  check(TEXT("-5|   42|42   |-0042"), swprintf(buffer, 64, TEXT("%i|%5d|%-5d|%05d"), -5, 42, 42, -42));
  check(TEXT("-2147483648"), swprintf(buffer, 64, TEXT("%d"), INT_MIN));
  check(TEXT("4294967295 ff FF 000000AB"),
        swprintf(buffer, 64, TEXT("%u %x %X %08lX"), 4294967295u, 255u, 255u, (DWORD)0xAB));
  check(TEXT("Software\\Keys\\7|Z|100%"),
        swprintf(buffer, 64, TEXT("%s\\%ld|%c|%d%%"), TEXT("Software\\Keys"), (LONG)7, (WCHAR)'Z', 100));
  check(TEXT("[  ab]"), swprintf(buffer, 64, TEXT("[%4s]"), TEXT("ab")));
}

TEST(WideStrings, FormattingNeverWritesPastItsLimit) {
  WCHAR buffer[2048];
  std::memset(buffer, 0xbd, sizeof buffer);
  EXPECT_EQ(-1, swprintf(buffer, 5, TEXT("%s"), TEXT("hello")));  // 5 units do not hold 5 + NUL
  EXPECT_EQ(WString(TEXT("hell")), WString(buffer));
  EXPECT_EQ(0xbdbd, buffer[5]);
  EXPECT_EQ(5, swprintf(buffer, 6, TEXT("%s"), TEXT("hello")));

  // wsprintfW takes no size and stops at 1024 units, terminator included. The buffer is longer
  // than the 2000 characters, so a write past that limit would land inside it and show at
  // buffer[1024].
  WString big(2000, 'x');
  std::memset(buffer, 0xbd, sizeof buffer);
  int written = wsprintfW(buffer, TEXT("%s"), big.c_str());
  KNOWN_DIFFERENCE("open: wsprintfW of a 2000-character %s returns 1024 on Wine, 1023 on cesim") {
    EXPECT_EQ(1023, written);
  }
  EXPECT_EQ(1023u, wcslen(buffer));
  EXPECT_EQ(0xbdbd, buffer[1024]);
  EXPECT_EQ(3, wsprintfW(buffer, TEXT("%d"), 255));
}

}  // namespace
