// The text of a .reg file as Windows' import reads it: its characters and
// where its lines end. Shared by the .reg reader (reg_import.cpp) only.
#pragma once

#include <string>
#include <vector>

namespace cesim::reg::text {

struct Lines {
  std::vector<std::u16string> lines;
  // UTF-16LE with its byte order mark. Otherwise the bytes are code page
  // 1252, and so are the bytes of hex(1), hex(2) and hex(7) data.
  bool unicode = false;
  // Counted from 1: the line of a NUL that something other than NULs
  // follows (Windows reads no further than the NUL), or 0. `lines` ends there.
  size_t nulLine = 0;
};

// FF FE first: UTF-16LE (an odd last byte is ignored). Anything else: one
// character per byte in code page 1252, whatever the header says. A line
// ends at CR LF, at LF and at a CR alone.
Lines Decode(const std::string& bytes);

// The character of code page 1252 that `byte` stands for (its five unused
// bytes stand for the control characters of the same number, as Windows
// converts them).
char16_t FromCodePage1252(unsigned char byte);

}  // namespace cesim::reg::text
