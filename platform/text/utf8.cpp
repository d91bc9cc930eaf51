#include "platform/text/utf8.h"

#include <cstdint>

namespace text {
namespace {

void Put(std::u16string& out, uint32_t c) {
  if (c >= 0x10000) {
    // U+1F600 less 0x10000 is 0xF600: the top bits, 0x3D, give D83D and the low ten, 0x200, give
    // DE00.
    out += (char16_t)(0xD800 + ((c - 0x10000) >> 10));
    out += (char16_t)(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    out += (char16_t)c;
  }
}

// The length of the sequence that byte `b` begins, 0 when it begins none.
size_t SequenceLength(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 0;
}

// Decodes the sequence at `i`; returns its code point, or -1 for a bad part,
// whose length goes to `length` either way.
int32_t Decode(const std::string& s, size_t i, size_t* length) {
  static const uint32_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // Smallest code point allowed for each length: C0 80 decodes to 0, below 0x80, so it is refused
  // as overlong.
  static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  unsigned char b = (unsigned char)s[i];
  size_t n = SequenceLength(b);
  *length = 1;
  if (n == 0) return -1;
  uint32_t c = b & kLeadBits[n];
  for (size_t k = 1; k < n; k++) {
    if (i + k >= s.size() || ((unsigned char)s[i + k] & 0xC0) != 0x80) return -1;
    // The length grows with each accepted byte: E2 82 41 fails with length 2, so 41 is decoded
    // afresh as "A".
    c = c << 6 | ((unsigned char)s[i + k] & 0x3F);
    *length = k + 1;
  }
  if (c < kSmallest[n] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return -1;
  return (int32_t)c;
}

}  // namespace

std::string Narrow(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      i++;
    }
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | c >> 6);
      out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += (char)(0xE0 | c >> 12);
      out += (char)(0x80 | (c >> 6 & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xF0 | c >> 18);
      out += (char)(0x80 | (c >> 12 & 0x3F));
      out += (char)(0x80 | (c >> 6 & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Widen(const std::string& s, bool* valid) {
  std::u16string out;
  bool clean = true;
  for (size_t i = 0; i < s.size();) {
    size_t length;
    int32_t c = Decode(s, i, &length);
    if (c < 0) clean = false;
    Put(out, c < 0 ? 0xFFFD : (uint32_t)c);
    // Decode reports at least 1 even on failure, so the loop always advances.
    i += length;
  }
  if (valid) *valid = clean;
  return out;
}

}  // namespace text
