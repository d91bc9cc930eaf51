/*
 * Turns the raw bytes of a .reg file into lines of UTF-16 text: bytes become characters first, the
 * text is cut at its first NUL, and the rest is split at line ends.
 */
#include "platform/cesim/src/reg_text.h"

namespace cesim::reg::text {

char16_t FromCodePage1252(unsigned char byte) {
  static const char16_t k80To9F[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return byte >= 0x80 && byte < 0xA0 ? k80To9F[byte - 0x80] : (char16_t)byte;
}

namespace {

std::u16string Characters(const std::string& bytes, bool* unicode) {
  std::u16string text;
  *unicode = bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE;
  if (*unicode) {
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += (char16_t)((unsigned char)bytes[i] | (unsigned char)bytes[i + 1] << 8);
  } else {
    for (char c : bytes) text += FromCodePage1252((unsigned char)c);
  }
  return text;
}

}  // namespace

Lines Decode(const std::string& bytes) {
  Lines out;
  std::u16string text = Characters(bytes, &out.unicode);
  size_t nul = text.find(u'\0');
  // Must run before the cut below. NULs that merely pad the end don't count: "a\0\0" gives false,
  // "a\0b" true.
  bool moreAfterNul =
      nul != std::u16string::npos && text.find_first_not_of(u'\0', nul) != std::u16string::npos;
  text = text.substr(0, nul);
  size_t at = 0;
  for (;;) {
    size_t end = text.find_first_of(u"\r\n", at);
    // A final line break leaves an empty last line ("a\r\n" gives "a" and ""), and empty input
    // gives one empty line.
    out.lines.push_back(text.substr(at, end == std::u16string::npos ? end : end - at));
    if (end == std::u16string::npos) break;
    // At the end of the text compare sees just the CR, so `at` becomes at most text.size(), which
    // substr still accepts.
    at = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
  }
  // The cut made the NUL's line the last one: "a\nb\0c" gives 2.
  if (moreAfterNul) out.nulLine = out.lines.size();
  return out;
}

}  // namespace cesim::reg::text
