#include "platform/regfile/reg_reader.h"

#include "platform/regfile/reg_buffer.h"
#include "platform/regfile/reg_decode.h"

namespace {

const size_t NoPosition = (size_t)-1;

// A part of a line.
struct Span {
  const RegChar* Chars;
  size_t Length;
  RegChar operator[](size_t i) const { return Chars[i]; }
};

Span Sub(const Span& s, size_t at) {
  Span out = {s.Chars + (at < s.Length ? at : s.Length), at < s.Length ? s.Length - at : 0};
  return out;
}

// Whether `s` from `at` begins with the ASCII text `prefix`.
bool HasAt(const Span& s, size_t at, const char* prefix) {
  for (; *prefix != 0; prefix++, at++)
    if (at >= s.Length || s[at] != (RegChar)(unsigned char)*prefix) return false;
  return true;
}

bool Is(const Span& s, const char* text) {
  size_t n = 0;
  while (text[n] != 0) n++;
  return n == s.Length && HasAt(s, 0, text);
}

RegChar Upper(RegChar c) { return c >= 'a' && c <= 'z' ? (RegChar)(c - 'a' + 'A') : c; }

bool IsFolded(const Span& s, const char* upper) {
  size_t k = 0;
  for (; upper[k] != 0; k++)
    if (k >= s.Length || Upper(s[k]) != (RegChar)upper[k]) return false;
  return k == s.Length;
}

size_t Find(const Span& s, RegChar c) {
  for (size_t i = 0; i < s.Length; i++)
    if (s[i] == c) return i;
  return NoPosition;
}

size_t FindLast(const Span& s, RegChar c) {
  for (size_t i = s.Length; i > 0; i--)
    if (s[i - 1] == c) return i - 1;
  return NoPosition;
}

// Blanks of the format itself (around =, before comments, at line starts).
bool IsBlank(RegChar c) { return c == ' ' || c == '\t'; }

// What the C runtime's wide number conversion skips before a number.
bool IsSpace(RegChar c) {
  unsigned u = (unsigned)c;
  return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
         (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
         u == 0x3000;
}

// A hex digit, the full-width decimal digits included.
int HexDigit(RegChar c) {
  unsigned u = (unsigned)c;
  if (u >= '0' && u <= '9') return (int)(u - '0');
  if (u >= 'a' && u <= 'f') return (int)(u - 'a' + 10);
  if (u >= 'A' && u <= 'F') return (int)(u - 'A' + 10);
  if (u >= 0xFF10 && u <= 0xFF19) return (int)(u - 0xFF10);
  return -1;
}

size_t SkipBlanks(const Span& s, size_t at) {
  while (at < s.Length && IsBlank(s[at])) at++;
  return at;
}

bool EndsOrComment(const Span& s, size_t at) { return at >= s.Length || s[at] == ';'; }

Span Trim(const Span& s) {
  size_t a = SkipBlanks(s, 0), b = s.Length;
  while (b > a && IsBlank(s[b - 1])) b--;
  Span out = {s.Chars + a, b - a};
  return out;
}

bool IsHeader(const Span& s) { return Is(s, "REGEDIT4") || Is(s, "Windows Registry Editor Version 5.00"); }

// The C runtime's wcstoul in base 16, as the import uses it: spaces, a sign
// and a 0x prefix may come first; *end stays at `at` when no digit follows.
// A number beyond 32 bits is an overflow (the runtime's ERANGE), giving
// 0xFFFFFFFF, or 1 for a negative one; a negative number within 32 bits
// wraps around.
RegU32 ParseUnsigned(const Span& s, size_t at, size_t* end, bool* overflow) {
  size_t k = at;
  while (k < s.Length && IsSpace(s[k])) k++;
  bool negative = k < s.Length && s[k] == '-';
  if (k < s.Length && (s[k] == '-' || s[k] == '+')) k++;
  if (k + 1 < s.Length && s[k] == '0' && (s[k + 1] == 'x' || s[k + 1] == 'X')) k += 2;
  const RegU32 most = 0xFFFFFFFFu;
  RegU32 magnitude = 0;
  bool big = false;
  size_t digits = k;
  for (; k < s.Length && HexDigit(s[k]) >= 0; k++) {
    RegU32 d = (RegU32)HexDigit(s[k]);
    if (big) continue;
    if (magnitude > (most - d) / 16)
      big = true;
    else
      magnitude = magnitude * 16 + d;
  }
  *end = k > digits ? k : at;
  *overflow = big;
  if (big) return negative ? 1 : most;
  return negative ? 0u - magnitude : magnitude;
}

// Little-endian bytes of UTF-16 units, as the registry stores strings.
bool PutUnit(RegBuffer& data, RegChar c) {
  RegByte bytes[2] = {(RegByte)((unsigned)c & 0xFF), (RegByte)((unsigned)c >> 8)};
  return RegBufferAppend(data, bytes, 2);
}

// Where values go: a key is open after a [KEY] line Windows could open.
enum Open { NoKeyYet, KeyOpen, KeyDeleted, KeyFailed };

enum PathError { PathFine, PathTooLong, PathBad };

class Reader {
 public:
  Reader(const RegLines& lines, const RegMemory& memory, const RegSink& sink)
      : lines_(lines), sink_(sink), open_(NoKeyYet), rangeError_(false), root_(RegNoRoot), stopped_(false) {
    RegBufferInit(path_, memory);
    RegBufferInit(name_, memory);
    RegBufferInit(data_, memory);
    RegBufferInit(narrow_, memory);
    outcome_.Result = RegRead;
    outcome_.Line = 0;
    outcome_.Problem = RegNoProblem;
  }

  ~Reader() {
    RegBufferFree(path_);
    RegBufferFree(name_);
    RegBufferFree(data_);
    RegBufferFree(narrow_);
  }

  RegOutcome File() {
    if (!Header()) return outcome_;
    for (size_t i = 1; i < lines_.Count && !Ended(); i++) Line(i);
    if (!Ended() && lines_.NulLine != 0) Report(lines_.NulLine, RegNulCharacter, NULL, 0);
    return Finish();
  }

  RegOutcome Edit() {
    Span key = LineAt(0);
    size_t at = SkipBlanks(key, 0);
    if (at == key.Length || key[at] != '[') return Fatal(1, RegExpectedKeyLine);
    Key(0, at + 1);
    if (lines_.Count > 1 && !Ended()) {
      size_t i = 1;
      Span value = LineAt(1);
      at = SkipBlanks(value, 0);
      if (at == value.Length || (value[at] != '"' && value[at] != '@')) return Fatal(2, RegExpectedValueLine);
      Value(i, at);
    }
    return Finish();
  }

 private:
  Span LineAt(size_t i) const {
    Span s = {lines_.Text + lines_.Lines[i].Start, lines_.Lines[i].Length};
    return s;
  }

  bool Ended() const {
    return stopped_ || path_.Failed || name_.Failed || data_.Failed || narrow_.Failed;
  }

  RegOutcome Finish() {
    if (stopped_) outcome_.Result = RegStopped;
    if (path_.Failed || name_.Failed || data_.Failed || narrow_.Failed) outcome_.Result = RegNoMemory;
    return outcome_;
  }

  RegOutcome Fatal(size_t line, RegProblem problem) {
    outcome_.Result = RegNothingRead;
    outcome_.Line = line;
    outcome_.Problem = problem;
    return outcome_;
  }

  // Windows imports nothing unless the first line is a header.
  bool Header() {
    Span first = LineAt(0);
    Span header = Sub(first, SkipBlanks(first, 0));
    if (IsHeader(header)) return true;
    RegProblem problem = RegMissingHeader;
    size_t next = 0;
    while (next < lines_.Count && Trim(LineAt(next)).Length == 0) next++;
    if (IsHeader(Trim(first)))
      problem = RegTextAfterHeader;
    else if (next > 0 && next < lines_.Count && IsHeader(Trim(LineAt(next))))
      problem = RegBlankBeforeHeader;
    else if (header.Length >= 3 && header[0] == 0xEF && header[1] == 0xBB && header[2] == 0xBF)
      problem = RegUtf8ByteOrderMark;
    else if (Is(header, "REGEDIT"))
      problem = RegWindows31Format;
    Fatal(1, problem);
    return false;
  }

  void Line(size_t& i) {
    Span line = LineAt(i);
    size_t at = SkipBlanks(line, 0);
    if (at == line.Length || line[at] == ';' || line[at] == '#') return;
    if (line[at] == '[') return Key(i, at + 1);
    if (line[at] == '"' || line[at] == '@') return Value(i, at);
    if (IsHeader(Trim(line))) return Skipped(i, RegSecondHeader);
    Skipped(i, RegUnexpectedLine);
  }

  void Report(size_t line, RegProblem problem, const RegChar* detail, size_t length) {
    if (!sink_.Skip(sink_.Context, line, problem, detail, length)) stopped_ = true;
  }

  // The line at index `i` is skipped.
  void Skipped(size_t i, RegProblem problem) { Report(i + 1, problem, NULL, 0); }

  bool Bad(size_t i, RegProblem problem) {
    Skipped(i, problem);
    return false;
  }

  void Emit(RegOpKind kind, RegU32 type, size_t line) {
    if (Ended()) return;
    RegOp op;
    op.Kind = kind;
    op.Root = root_;
    op.Path = RegBufferUnits(path_);
    op.PathLength = RegBufferUnitCount(path_);
    op.Name = RegBufferUnits(name_);
    op.NameLength = RegBufferUnitCount(name_);
    op.Type = type;
    op.Data = data_.Data;
    op.DataSize = data_.Size;
    op.Line = line;
    if (!sink_.Op(sink_.Context, op)) stopped_ = true;
  }

  // ------------------------------------------------------------ keys

  // `at` is just after the [. A key line Windows skips leaves the open key open.
  void Key(size_t i, size_t at) {
    Span line = LineAt(i);
    size_t close = FindLast(line, ']');
    if (at < line.Length && IsBlank(line[at])) return Skipped(i, RegBlankAfterBracket);
    if (close == NoPosition) return Skipped(i, RegNoClosingBracket);
    Span inner = {line.Chars + at, close - at};
    if (inner.Length > 0 && inner[0] == '-') return DeleteKey(i, Sub(inner, 1));
    open_ = KeyFailed;
    if (!KeyPath(i, inner)) return;
    name_.Size = 0;
    data_.Size = 0;
    Emit(RegOpCreateKey, RegNone, i + 1);
    open_ = KeyOpen;
  }

  void DeleteKey(size_t i, const Span& name) {
    open_ = KeyDeleted;
    if (name.Length == 0 || (name[0] != 'H' && name[0] != 'h')) return Skipped(i, RegNoKeyNameToDelete);
    if (!KeyPath(i, name)) return;
    if (path_.Size == 0) return Skipped(i, RegRootNotDeleted);
    name_.Size = 0;
    data_.Size = 0;
    Emit(RegOpDeleteKey, RegNone, i + 1);
  }

  // The root and the path below it into root_ and path_.
  bool KeyPath(size_t i, const Span& name) {
    size_t slash = Find(name, '\\');
    Span rootName = {name.Chars, slash == NoPosition ? name.Length : slash};
    RegRoot root = IsFolded(rootName, "HKEY_LOCAL_MACHINE") || IsFolded(rootName, "HKLM") ? RegLocalMachine
                   : IsFolded(rootName, "HKEY_CURRENT_USER") || IsFolded(rootName, "HKCU") ? RegCurrentUser
                                                                                               : RegNoRoot;
    if (root == RegNoRoot) {
      Report(i + 1, RegUnknownRoot, rootName.Chars, rootName.Length);
      return false;
    }
    Span empty = {name.Chars, 0};
    PathError error = Path(slash == NoPosition ? empty : Sub(name, slash + 1));
    if (error == PathTooLong) Skipped(i, RegKeyNameTooLong);
    if (error == PathBad) Skipped(i, RegBackslashAfterRoot);
    if (error != PathFine) return false;
    root_ = root;
    return true;
  }

  // The names of `path` joined by single backslashes into path_: empty names
  // (a trailing or doubled backslash) are left out; a leading backslash is
  // bad, and so is a name over 255 characters.
  PathError Path(const Span& path) {
    path_.Size = 0;
    if (path.Length > 0 && path[0] == '\\') return PathBad;
    size_t at = 0;
    while (at <= path.Length) {
      size_t end = at;
      while (end < path.Length && path[end] != '\\') end++;
      if (end - at > RegMaxKeyName) return PathTooLong;
      if (end > at) {
        if (path_.Size != 0) RegBufferAppendUnit(path_, '\\');
        RegBufferAppendUnits(path_, path.Chars + at, end - at);
      }
      at = end + 1;
    }
    return PathFine;
  }

  // ---------------------------------------------------------- values

  // `at` is at the @ or the opening quote; `i` moves to the value's last line.
  void Value(size_t& i, size_t at) {
    const size_t first = i;
    Span line = LineAt(i);
    name_.Size = 0;
    data_.Size = 0;
    if (line[at] == '@') {
      at++;
    } else if (!Quoted(i, line, at, name_, false)) {
      return;
    }
    if (RegBufferUnitCount(name_) > RegMaxValueName) return Skipped(i, RegValueNameTooLong);
    at = SkipBlanks(line, at);
    if (at >= line.Length || line[at] != '=') return Skipped(i, RegExpectedEquals);
    Span data = Trim(Sub(line, at + 1));
    RegOpKind kind = RegOpSetValue;
    RegU32 type = RegNone;
    if (!Data(i, data, &kind, &type)) return;
    if (open_ == NoKeyYet) return Skipped(first, RegValueBeforeKey);
    if (open_ == KeyDeleted) return Skipped(first, RegValueUnderDeletedKey);
    if (open_ == KeyFailed) return Skipped(first, RegValueUnderSkippedKey);
    Emit(kind, type, first + 1);
  }

  // A string from its opening quote at `at` to its closing one; `at` moves
  // past that. The characters go to `out` as units, or with `bytes` as the
  // registry's little-endian bytes.
  bool Quoted(size_t i, const Span& line, size_t& at, RegBuffer& out, bool bytes) {
    for (at++; at < line.Length; at++) {
      RegChar c = line[at];
      if (c == '"') {
        at++;
        return true;
      }
      if (c == '\\') {
        if (++at == line.Length) break;
        c = line[at];
        if (c == '0') return Bad(i, RegNulEscape);
        c = c == 'n' ? (RegChar)'\n' : c == 'r' ? (RegChar)'\r' : c;
      }
      if (bytes)
        PutUnit(out, c);
      else
        RegBufferAppendUnit(out, c);
    }
    return Bad(i, RegNoClosingQuote);
  }

  bool Data(size_t& i, const Span& data, RegOpKind* kind, RegU32* type) {
    if (HasAt(data, 0, "-")) {
      *kind = RegOpDeleteValue;
      return Ends(i, data, SkipBlanks(data, 1), RegTextAfterDelete);
    }
    if (HasAt(data, 0, "\"")) {
      size_t at = 0;
      *type = RegString;
      if (!Quoted(i, data, at, data_, true)) return false;
      PutUnit(data_, 0);
      return Ends(i, data, SkipBlanks(data, at), RegTextAfterValue);
    }
    if (HasAt(data, 0, "hex:")) {
      *type = RegBinary;
      return HexBytes(i, Sub(data, 4), *type);
    }
    if (HasAt(data, 0, "dword:")) {
      *type = RegDword;
      return Dword(i, Sub(data, 6));
    }
    if (HasAt(data, 0, "hex(")) {
      Span typeText = Sub(data, 4);
      size_t end = 0;
      bool prefix = typeText.Length > 1 && (typeText[1] == 'x' || typeText[1] == 'X');
      *type = typeText.Length == 0 || prefix ? 0 : Number(typeText, 0, &end);
      if (typeText.Length == 0 || prefix || !(HasAt(typeText, end, "):")) ||
          (rangeError_ && *type == 0xFFFFFFFFu))
        return Bad(i, RegBadHexType);
      return HexBytes(i, Sub(typeText, end + 2), *type);
    }
    return Bad(i, RegUnknownData);
  }

  bool Ends(size_t i, const Span& s, size_t at, RegProblem problem) {
    if (EndsOrComment(s, at)) return true;
    return Bad(i, problem);
  }

  bool Dword(size_t i, const Span& text) {
    size_t at = SkipBlanks(text, 0), end = at;
    while (end < text.Length && HexDigit(text[end]) >= 0) end++;
    bool comment = end == at && at < text.Length && text[at] == ';';  // the number is then 0
    if ((end == at && !comment) || end - at > 8) return Bad(i, RegBadDword);
    if (!Ends(i, text, SkipBlanks(text, end), RegTextAfterValue)) return false;
    RegU32 v = 0;
    for (size_t k = at; k < end; k++) v = v << 4 | (RegU32)HexDigit(text[k]);
    RegByte bytes[4] = {(RegByte)v, (RegByte)(v >> 8), (RegByte)(v >> 16), (RegByte)(v >> 24)};
    return RegBufferAppend(data_, bytes, 4);
  }

  // Comma-separated hex bytes, continued on the next line after a comma and
  // a backslash; `i` moves to the last line of the value. The end of the
  // file ends the bytes.
  bool HexBytes(size_t& i, const Span& first, RegU32 type) {
    if (first.Length == 0) return true;
    Span text = first;
    size_t at = 0;
    for (;;) {
      bool more = false;
      if (!HexLine(i, text, at, &more)) return false;
      if (!more) break;
      if (!NextHexLine(i, &text, &at)) return false;
      if (i == lines_.Count) break;
    }
    Terminate(type);
    return true;
  }

  bool HexLine(size_t i, const Span& text, size_t at, bool* more) {
    while (at < text.Length) {
      size_t end = 0;
      RegU32 v = Number(text, at, &end);
      if (v > 0xFF) return Bad(i, RegBadHexByte);
      if (end == at) {
        at = SkipBlanks(text, at);
        if (at == text.Length) return Bad(i, RegBlanksAfterLastComma);
        if (text[at] == ';') return true;
        if (text[at] != '\\') return Bad(i, RegBadHexByte);
        *more = true;
        return Ends(i, text, SkipBlanks(text, at + 1), RegTextAfterContinuation);
      }
      RegByte byte = (RegByte)v;
      RegBufferAppend(data_, &byte, 1);
      if (end < text.Length && text[end] != ',') {
        size_t next = SkipBlanks(text, end);
        if (next < text.Length && text[next] == '\\') return Bad(i, RegBackslashWithoutComma);
        return Ends(i, text, next, RegExpectedComma);
      }
      at = end + (end < text.Length ? 1 : 0);
    }
    return true;
  }

  // Moves to the line that continues the bytes, past blank and ; lines; at
  // the end of the file `i` becomes the number of lines.
  bool NextHexLine(size_t& i, Span* text, size_t* at) {
    while (++i < lines_.Count) {
      Span line = LineAt(i);
      *at = SkipBlanks(line, 0);
      if (EndsOrComment(line, *at)) continue;
      if (line[*at] == '#') return Bad(i, RegHashLineInContinuation);
      if (HexDigit(line[*at]) < 0) return Bad(i, RegContinuationWithoutByte);
      *text = line;
      return true;
    }
    return true;
  }

  // Windows reads every number with the runtime's wcstoul, whose ERANGE
  // stays for the rest of the file once one number overflowed: a type of
  // ffffffff is taken for an overflow from then on.
  RegU32 Number(const Span& s, size_t at, size_t* end) {
    bool overflow = false;
    RegU32 v = ParseUnsigned(s, at, end, &overflow);
    rangeError_ = rangeError_ || overflow;
    return v;
  }

  // Strings of hex bytes get a NUL where they lack one; from a 1252 file their
  // bytes are characters, widened to UTF-16.
  void Terminate(RegU32 type) {
    if (type != RegString && type != RegExpandString && type != RegMultiString) return;
    RegBuffer& d = data_;
    if (!lines_.Unicode) {
      if (d.Size == 0 || d.Data[d.Size - 1] != 0) {
        RegByte nul = 0;
        if (!RegBufferAppend(d, &nul, 1)) return;
      }
      narrow_.Size = 0;
      if (!RegBufferAppend(narrow_, d.Data, d.Size)) return;
      d.Size = 0;
      for (size_t k = 0; k < narrow_.Size; k++) PutUnit(d, RegFromCodePage1252(narrow_.Data[k]));
      return;
    }
    // An odd last byte stays only behind a NUL. (Windows writes the NUL over
    // it, and the value then ends with one byte read past the data.)
    size_t units = d.Size / 2;
    if (units > 0 && d.Data[2 * units - 2] == 0 && d.Data[2 * units - 1] == 0) return;
    d.Size = 2 * units;
    PutUnit(d, 0);
  }

  const RegLines& lines_;
  const RegSink& sink_;
  Open open_;
  bool rangeError_;
  RegRoot root_;
  RegBuffer path_;    // the open key's, or the deleted key's, path
  RegBuffer name_;    // the value's name, in units
  RegBuffer data_;    // the value's data
  RegBuffer narrow_;  // a 1252 string's bytes while they are widened
  bool stopped_;
  RegOutcome outcome_;
};

RegOutcome NoMemory() {
  RegOutcome outcome = {RegNoMemory, 0, RegNoProblem};
  return outcome;
}

}  // namespace

RegOutcome RegReadFile(const RegByte* bytes, size_t size, const RegMemory& memory, const RegSink& sink) {
  RegLines lines;
  if (!RegDecode(bytes, size, memory, &lines)) return NoMemory();
  RegOutcome outcome;
  {
    Reader reader(lines, memory, sink);
    outcome = reader.File();
  }
  RegFreeLines(lines, memory);
  return outcome;
}

RegOutcome RegReadEdit(const RegChar* keyLine, size_t keyLength, const RegChar* valueLine, size_t valueLength,
                       const RegMemory& memory, const RegSink& sink) {
  const RegChar* texts[2] = {keyLine, valueLine};
  size_t lengths[2] = {keyLength, valueLength};
  RegLines lines;
  if (!RegLinesOf(texts, lengths, valueLine != NULL ? 2 : 1, memory, &lines)) return NoMemory();
  RegOutcome outcome;
  {
    Reader reader(lines, memory, sink);
    outcome = reader.Edit();
  }
  RegFreeLines(lines, memory);
  return outcome;
}
