// The text of a .reg file as Windows' import reads it: its characters and
// where its lines end.
#pragma once

#include "platform/regfile/reg_types.h"

struct RegLine {
  size_t Start;   // in Text
  size_t Length;  // without the line break
};

struct RegLines {
  RegChar* Text;
  RegLine* Lines;
  size_t Count;  // at least 1
  // UTF-16LE with its byte order mark. Otherwise the bytes are code page
  // 1252, and so are the bytes of hex(1), hex(2) and hex(7) data.
  bool Unicode;
  // Counted from 1: the line of a NUL that something other than NULs
  // follows (Windows reads no further than the NUL), or 0. Lines end there.
  size_t NulLine;
};

// FF FE first: UTF-16LE (an odd last byte is ignored). Anything else: one
// character per byte in code page 1252, whatever the header says. A line
// ends at CR LF, at LF and at a CR alone. False when there is no memory.
bool RegDecode(const RegByte* bytes, size_t size, const RegMemory& memory, RegLines* lines);
// Lines made of texts the caller holds (an edit's lines, already UTF-16).
bool RegLinesOf(const RegChar* const* texts, const size_t* lengths, size_t count, const RegMemory& memory,
                RegLines* lines);
void RegFreeLines(RegLines& lines, const RegMemory& memory);

// The character of code page 1252 that `byte` stands for (its five unused
// bytes stand for the control characters of the same number, as Windows
// converts them).
RegChar RegFromCodePage1252(RegByte byte);
