/*
 * Turns the bytes of a file into one array of characters and an array of line positions in it.
 * RegDecode picks the encoding, has Characters convert up to the first NUL and then has Split mark
 * the lines; RegLinesOf builds the same structure from texts that are already separate lines. Both
 * arrays come from the caller's RegMemory and go back to it through RegFreeLines. When either
 * function returns false, nothing stays allocated.
 */
#include "platform/regfile/reg_decode.h"

#include "platform/regfile/reg_buffer.h"

RegChar RegFromCodePage1252(RegByte byte) {
  static const unsigned short k80To9F[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // Only 80 to 9F need the table: 0x80 gives 0x20AC, while 0xE9 stays 0x00E9.
  return byte >= 0x80 && byte < 0xA0 ? (RegChar)k80To9F[byte - 0x80] : (RegChar)byte;
}

namespace {

bool IsUnicode(const RegByte* bytes, size_t size) { return size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE; }

// The characters up to the first NUL; *moreAfterNul when a character other
// than NUL follows it.
size_t Characters(const RegByte* bytes, size_t size, bool unicode, RegChar* text, bool* moreAfterNul) {
  size_t units = 0;
  bool nul = false;
  *moreAfterNul = false;
  for (size_t i = unicode ? 2 : 0; unicode ? i + 1 < size : i < size; i += unicode ? 2 : 1) {
    RegChar c = unicode ? (RegChar)(bytes[i] | bytes[i + 1] << 8) : RegFromCodePage1252(bytes[i]);
    // Past the first NUL nothing is stored; the scan goes on only to tell trailing NULs from a NUL
    // with more text behind it.
    if (nul) {
      if (c != 0) {
        *moreAfterNul = true;
        break;
      }
      continue;
    }
    if (c == 0) {
      nul = true;
      continue;
    }
    text[units++] = c;
  }
  return units;
}

void *Allocate(const RegMemory& memory, size_t count, size_t size) {
  // Division keeps count * size from wrapping; `size` must not be 0, and the callers pass a
  // sizeof.
  if (count > (size_t)-1 / size) return NULL;
  return memory.Allocate(memory.Context, count * size);
}

// Splits Text (of `units` characters) at its line breaks into Lines, which
// has room for units + 1.
void Split(RegLines& out, size_t units) {
  size_t at = 0;
  out.Count = 0;
  for (;;) {
    size_t end = at;
    while (end < units && out.Text[end] != '\r' && out.Text[end] != '\n') end++;
    out.Lines[out.Count].Start = at;
    out.Lines[out.Count].Length = end - at;
    out.Count++;
    if (end == units) return;
    // CR LF is stepped over as one break: in "a\r\nb" the lines start at 0 and 3. A break at the
    // very end leaves an empty last line, so "a\n" has two lines.
    at = end + (out.Text[end] == '\r' && end + 1 < units && out.Text[end + 1] == '\n' ? 2 : 1);
  }
}

}  // namespace

bool RegDecode(const RegByte* bytes, size_t size, const RegMemory& memory, RegLines* lines) {
  RegLines& out = *lines;
  out.Unicode = IsUnicode(bytes, size);
  out.NulLine = 0;
  // One character per byte is the most either encoding gives, and the extra one keeps the request
  // above zero for an empty file.
  out.Text = (RegChar*)Allocate(memory, size + 1, sizeof(RegChar));
  out.Lines = NULL;
  if (out.Text == NULL) return false;
  bool moreAfterNul = false;
  size_t units = Characters(bytes, size, out.Unicode, out.Text, &moreAfterNul);
  out.Lines = (RegLine*)Allocate(memory, units + 1, sizeof(RegLine));
  if (out.Lines == NULL) {
    RegFreeLines(out, memory);
    return false;
  }
  Split(out, units);
  // The text was cut at the NUL, so the last line is the one that held it.
  if (moreAfterNul) out.NulLine = out.Count;
  return true;
}

bool RegLinesOf(const RegChar* const* texts, const size_t* lengths, size_t count, const RegMemory& memory,
                RegLines* lines) {
  RegLines& out = *lines;
  size_t units = 0;
  for (size_t i = 0; i < count; i++) units += lengths[i];
  out.Unicode = true;
  out.NulLine = 0;
  out.Count = count;
  out.Text = (RegChar*)Allocate(memory, units + 1, sizeof(RegChar));
  out.Lines = (RegLine*)Allocate(memory, count + 1, sizeof(RegLine));
  if (out.Text == NULL || out.Lines == NULL) {
    RegFreeLines(out, memory);
    return false;
  }
  size_t at = 0;
  for (size_t i = 0; i < count; i++) {
    if (lengths[i] != 0) RegCopy(out.Text + at, texts[i], lengths[i] * sizeof(RegChar));
    // The texts lie end to end with no break between them, so lengths 3 and 5 give starts 0 and 3.
    out.Lines[i].Start = at;
    out.Lines[i].Length = lengths[i];
    at += lengths[i];
  }
  return true;
}

void RegFreeLines(RegLines& lines, const RegMemory& memory) {
  if (lines.Text != NULL) memory.Free(memory.Context, lines.Text);
  if (lines.Lines != NULL) memory.Free(memory.Context, lines.Lines);
  // Null pointers make a second call do nothing.
  lines.Text = NULL;
  lines.Lines = NULL;
}
