/*
 * Turns strings, numbers and raw bytes into the printable pieces of a trace line. UTF-16 text is
 * narrowed to UTF-8 and then escaped by Quote8, which keeps line breaks and other control
 * characters from splitting a line.
 */
#include "trace_format.h"

#include "utf8.h"

#include <cstdio>

namespace cesim::core {

std::string Quote8(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so UTF-8 bytes from 0x80 up don't compare as negative and get escaped; they pass
  // through unchanged.
  for (unsigned char c : s) {
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += (char)c;
    }
  }
  return out + "\"";
}

std::string Quote(const std::u16string& s) { return Quote8(Narrow(s)); }
std::string Quote(const char16_t* s) { return s ? Quote(std::u16string(s)) : "NULL"; }

std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)v);
  return buf;
}

std::string Bytes(const void* p, size_t n) {
  std::string out;
  const unsigned char* b = (const unsigned char*)p;
  for (size_t i = 0; i < n; i++) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b[i]);
    // Separates bytes without a trailing space: 55 70 01.
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

}  // namespace cesim::core
