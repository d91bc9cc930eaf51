#include "platform/regfile/reg_writer.h"

namespace {

const char Header[] = "Windows Registry Editor Version 5.00";

RegChar UnitAt(const RegByte* data, size_t k) { return (RegChar)(data[2 * k] | data[2 * k + 1] << 8); }

bool IsLowSurrogate(unsigned c) { return c >= 0xDC00 && c < 0xE000; }

// A REG_SZ that a "text" line gives back exactly: one final NUL, no control
// character but CR and LF (escaped), and no surrogate out of its pair (UTF-8
// cannot carry one).
bool PlainString(RegU32 type, const RegByte* data, size_t size) {
  if (type != RegString || size < 2 || size % 2 != 0) return false;
  size_t last = size / 2 - 1;
  for (size_t k = 0; k < last; k++) {
    unsigned c = (unsigned)UnitAt(data, k);
    if ((c < 0x20 && c != '\n' && c != '\r') || IsLowSurrogate(c)) return false;
    if (c >= 0xD800 && c < 0xDC00) {
      if (k + 1 >= last || !IsLowSurrogate((unsigned)UnitAt(data, k + 1))) return false;
      k++;
    }
  }
  return UnitAt(data, last) == 0;
}

// One character of a quoted text, escaped as the reader unescapes it:
// \\ \" \n \r.
void EscapedUnit(RegBuffer& text, RegChar c) {
  if (c == '\\' || c == '"') RegBufferAppendUnit(text, '\\');
  if (c == '\n')
    RegBufferAppendAscii(text, "\\n");
  else if (c == '\r')
    RegBufferAppendAscii(text, "\\r");
  else
    RegBufferAppendUnit(text, c);
}

bool Escaped(RegBuffer& text, const RegChar* units, size_t length) {
  RegBufferAppendUnit(text, '"');
  for (size_t k = 0; k < length; k++) EscapedUnit(text, units[k]);
  return RegBufferAppendUnit(text, '"');
}

// A string's data (little-endian units, its final NUL left out), quoted.
bool EscapedBytes(RegBuffer& text, const RegByte* data, size_t units) {
  RegBufferAppendUnit(text, '"');
  for (size_t k = 0; k < units; k++) EscapedUnit(text, UnitAt(data, k));
  return RegBufferAppendUnit(text, '"');
}

// `value` in lower-case hex, at least `digits` digits.
bool Hex(RegBuffer& text, RegU32 value, int digits) {
  char out[9];
  int n = 0;
  do {
    out[n++] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0 || n < digits);
  while (n > 0) RegBufferAppendUnit(text, (RegChar)out[--n]);
  return !text.Failed;
}

bool DataText(RegBuffer& text, RegU32 type, const RegByte* data, size_t size) {
  if (PlainString(type, data, size)) return EscapedBytes(text, data, size / 2 - 1);
  if (type == RegDword && size == 4) {
    RegBufferAppendAscii(text, "dword:");
    return Hex(text, (RegU32)data[0] | (RegU32)data[1] << 8 | (RegU32)data[2] << 16 | (RegU32)data[3] << 24, 8);
  }
  if (type == RegBinary) {
    RegBufferAppendAscii(text, "hex:");
  } else {
    RegBufferAppendAscii(text, "hex(");
    Hex(text, type, 1);
    RegBufferAppendAscii(text, "):");
  }
  for (size_t k = 0; k < size; k++) {
    if (k != 0) RegBufferAppendUnit(text, ',');
    Hex(text, data[k], 2);
  }
  return !text.Failed;
}

}  // namespace

bool RegWriteHeader(RegBuffer& text) {
  RegBufferAppendAscii(text, Header);
  return RegBufferAppendUnit(text, '\n');
}

bool RegWriteComment(RegBuffer& text, const RegChar* comment, size_t length) {
  RegBufferAppendAscii(text, "; ");
  RegBufferAppendUnits(text, comment, length);
  return RegBufferAppendUnit(text, '\n');
}

bool RegWriteKey(RegBuffer& text, const RegChar* fullPath, size_t length) {
  RegBufferAppendAscii(text, "\n[");
  RegBufferAppendUnits(text, fullPath, length);
  return RegBufferAppendAscii(text, "]\n");
}

bool RegWriteValue(RegBuffer& text, const RegChar* name, size_t nameLength, RegU32 type, const RegByte* data,
                   size_t size) {
  if (nameLength == 0)
    RegBufferAppendUnit(text, '@');
  else
    Escaped(text, name, nameLength);
  RegBufferAppendUnit(text, '=');
  DataText(text, type, data, size);
  return RegBufferAppendUnit(text, '\n');
}

bool RegFileBytes(const RegBuffer& text, RegBuffer& bytes) {
  const RegByte mark[2] = {0xFF, 0xFE};
  RegBufferAppend(bytes, mark, 2);
  const RegChar* units = RegBufferUnits(text);
  for (size_t k = 0; k < RegBufferUnitCount(text); k++) {
    if (units[k] == '\n') {
      const RegByte cr[2] = {'\r', 0};
      RegBufferAppend(bytes, cr, 2);
    }
    RegByte pair[2] = {(RegByte)((unsigned)units[k] & 0xFF), (RegByte)((unsigned)units[k] >> 8)};
    RegBufferAppend(bytes, pair, 2);
  }
  return !bytes.Failed;
}
