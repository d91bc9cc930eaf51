// The .reg format users exchange, read as Windows' own import reads it:
// reading a file or one edit into a list of operations, applying them to the
// registry, and writing a subtree back as .reg text.
//
// The file: its first line is "REGEDIT4" or "Windows Registry Editor Version
// 5.00" (blanks before it allowed, nothing after); then [KEY] (created if
// missing; text after the last ] is ignored) and [-KEY] (deleted with its
// subtree); "name"=... and @=... (the default value; so is "") with the data
// "text" (REG_SZ), dword:X (1 to 8 hex digits; none before a ; comment is 0),
// hex:bytes (REG_BINARY) and hex(N):bytes (type N), bytes continued after a
// comma on the next line after a backslash (blank and ; lines may come
// between), and - to delete the value; blanks around = and before a ;
// comment; lines whose first character (after blanks) is ; or # are comments.
// Tags are lower case. Strings take the escapes \\ \" \n \r; a backslash
// before any other character (but 0) is dropped. Roots: HKEY_LOCAL_MACHINE,
// HKEY_CURRENT_USER, HKLM and HKCU, in any case.
//
// Encodings, as Windows: UTF-16LE with its byte order mark, or else code page
// 1252 (see reg_text.h). The bytes of hex(1), hex(2) and hex(7) data are then
// UTF-16 or 1252 characters, and a NUL character is added where they lack one.
//
// Windows skips a line it cannot read and goes on with the rest; cesim
// refuses the whole file instead, naming the line (each place that does is a
// Skip below). ImportAsWindows applies what Windows applies, for comparing.
#include "cesim/registry.h"

#include "platform/cesim/src/reg_text.h"
#include "platform/cesim/src/registry_store.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace cesim;
using namespace cesim::reg::store;

namespace {

const char16_t kHeader4[] = u"REGEDIT4";
const char16_t kHeader5[] = u"Windows Registry Editor Version 5.00";

struct ParseError {
  size_t line;
  std::string what;
};

struct Op {
  enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
  HKEY root;
  std::vector<std::u16string> path;
  std::u16string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  size_t line = 0;  // the line it was read from (a value's first line), counted from 1
};

// A line Windows skips (with a value's other lines), and what is wrong with it.
struct Skip {
  size_t line;
  std::string what;
};

// ------------------------------------------------------------- decoding

std::u16string DecodeUtf8Line(const std::string& bytes, size_t lineNumber) {
  bool valid = true;
  std::u16string line = text::Widen(bytes, &valid);
  if (!valid) throw ParseError{lineNumber, "invalid UTF-8"};
  return line;
}

// ---------------------------------------------- characters, as Windows

// Blanks of the format itself (around =, before comments, at line starts).
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// What the C runtime's wide number conversion skips before a number.
bool IsSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// A hex digit, the full-width decimal digits included.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= 0xFF10 && c <= 0xFF19) return c - 0xFF10;
  return -1;
}

size_t SkipBlanks(const std::u16string& s, size_t at) {
  while (at < s.size() && IsBlank(s[at])) at++;
  return at;
}

bool EndsOrComment(const std::u16string& s, size_t at) { return at >= s.size() || s[at] == u';'; }

std::u16string Trim(const std::u16string& s) {
  size_t a = SkipBlanks(s, 0), b = s.size();
  while (b > a && IsBlank(s[b - 1])) b--;
  return s.substr(a, b - a);
}

// The C runtime's wcstoul in base 16, as the import uses it: spaces, a sign
// and a 0x prefix may come first; *end stays at `at` when no digit follows.
// Computed in 64 bits, then brought into 32 as the runtime does (a negative
// number wraps around); *overflow as the runtime's ERANGE.
uint32_t ParseUnsigned(const std::u16string& s, size_t at, size_t* end, bool* overflow) {
  size_t k = at;
  *overflow = false;
  while (k < s.size() && IsSpace(s[k])) k++;
  bool negative = k < s.size() && s[k] == u'-';
  if (k < s.size() && (s[k] == u'-' || s[k] == u'+')) k++;
  if (k + 1 < s.size() && s[k] == u'0' && (s[k + 1] == u'x' || s[k + 1] == u'X')) k += 2;
  const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
  uint64_t magnitude = 0;
  size_t digits = k;
  for (; k < s.size() && HexDigit(s[k]) >= 0; k++) {
    uint64_t d = (uint64_t)HexDigit(s[k]);
    magnitude = magnitude > (limit - d) / 16 ? limit : magnitude * 16 + d;
    *overflow = *overflow || magnitude == limit;
  }
  *end = k > digits ? k : at;
  int64_t v = !negative ? (int64_t)magnitude : magnitude == limit ? INT64_MIN : -(int64_t)magnitude;
  if (v > (int64_t)UINT32_MAX || v < -(int64_t)UINT32_MAX) *overflow = true;
  return v > (int64_t)UINT32_MAX ? UINT32_MAX : v < -(int64_t)UINT32_MAX ? 1 : (uint32_t)v;
}

void PutUnits(std::vector<BYTE>& data, const std::u16string& text) {
  for (char16_t c : text) {
    data.push_back((BYTE)(c & 0xFF));
    data.push_back((BYTE)(c >> 8));
  }
}

// ------------------------------------------------------------- reading

class Reader {
 public:
  Reader(const std::vector<std::u16string>& lines, bool unicode) : lines_(lines), unicode_(unicode) {}

  void File() {
    Header();
    for (size_t i = 1; i < lines_.size(); i++) Line(i);
  }

  void KeyLine(size_t i) {
    size_t at = SkipBlanks(lines_[i], 0);
    if (at == lines_[i].size() || lines_[i][at] != u'[')
      throw ParseError{i + 1, "expected a key line [KEY] or [-KEY]"};
    Key(i, at + 1);
  }

  void ValueLine(size_t& i) {
    size_t at = SkipBlanks(lines_[i], 0);
    if (at == lines_[i].size() || (lines_[i][at] != u'"' && lines_[i][at] != u'@'))
      throw ParseError{i + 1, "expected a value line \"name\"=... or @=..."};
    Value(i, at);
  }

  std::vector<Op>& Ops() { return ops_; }
  const std::vector<Skip>& Skips() const { return skips_; }

 private:
  // Where values go: a key is open after a [KEY] line Windows could open.
  enum class Open { NoKeyYet, Key, Deleted, Failed };

  // Windows imports nothing unless the first line is a header.
  void Header() {
    const std::u16string& first = lines_[0];
    std::u16string header = first.substr(SkipBlanks(first, 0));
    if (header == kHeader4 || header == kHeader5) return;
    if (IsHeader(Trim(first)))
      throw ParseError{1, "text after the header: Windows imports nothing from the file"};
    size_t next = 0;
    while (next < lines_.size() && Trim(lines_[next]).empty()) next++;
    if (next > 0 && next < lines_.size() && IsHeader(Trim(lines_[next])))
      throw ParseError{1,
                       "a blank line before the header: Windows reads the header from the first line only"};
    if (header.compare(0, 3, u"\u00EF\u00BB\u00BF") == 0)
      throw ParseError{1,
                       "a UTF-8 byte order mark: Windows reads the file as code page 1252 and finds no "
                       "header (save it as UTF-16LE or without the mark)"};
    if (header == u"REGEDIT") throw ParseError{1, "the Windows 3.1 format (REGEDIT) is not read"};
    throw ParseError{1, "missing header: expected REGEDIT4 or Windows Registry Editor Version 5.00"};
  }

  static bool IsHeader(const std::u16string& s) { return s == kHeader4 || s == kHeader5; }

  void Line(size_t& i) {
    const std::u16string& line = lines_[i];
    size_t at = SkipBlanks(line, 0);
    if (at == line.size() || line[at] == u';' || line[at] == u'#') return;
    if (line[at] == u'[') return Key(i, at + 1);
    if (line[at] == u'"' || line[at] == u'@') return Value(i, at);
    if (IsHeader(Trim(line))) return Skipped(i, "a second header");
    Skipped(i, "unexpected line: expected [KEY], \"name\"=..., @=..., a ; or # comment or a blank line");
  }

  void Skipped(size_t i, const std::string& what) { skips_.push_back(Skip{i + 1, what}); }

  // ------------------------------------------------------------ keys

  // `at` is just after the [. A key line Windows skips leaves the open key open.
  void Key(size_t i, size_t at) {
    const std::u16string& line = lines_[i];
    size_t close = line.rfind(u']');
    if (at < line.size() && IsBlank(line[at])) return Skipped(i, "a blank after [");
    if (close == std::u16string::npos) return Skipped(i, "key line without a closing ]");
    std::u16string inner = line.substr(at, close - at);
    if (inner.compare(0, 1, u"-") == 0) return DeleteKey(i, inner.substr(1));
    open_ = Open::Failed;
    HKEY root = nullptr;
    std::vector<std::u16string> parts;
    if (!KeyPath(i, inner, &root, &parts)) return;
    ops_.push_back(Op{Op::CreateKey, root, parts, u"", REG_NONE, {}, i + 1});
    open_ = Open::Key;
    root_ = root;
    path_ = parts;
  }

  void DeleteKey(size_t i, const std::u16string& name) {
    open_ = Open::Deleted;
    if (name.empty() || (name[0] != u'H' && name[0] != u'h'))
      return Skipped(i, "expected a key name after [-");
    HKEY root = nullptr;
    std::vector<std::u16string> parts;
    if (!KeyPath(i, name, &root, &parts)) return;
    if (parts.empty()) return Skipped(i, "a root key cannot be deleted");
    ops_.push_back(Op{Op::DeleteKey, root, parts, u"", REG_NONE, {}, i + 1});
  }

  bool KeyPath(size_t i, const std::u16string& name, HKEY* root, std::vector<std::u16string>* parts) {
    size_t slash = name.find(u'\\');
    std::u16string rootName = name.substr(0, slash);
    *root = RootNamed(rootName);
    if (!*root) {
      Skipped(i, "unknown root key \"" + core::Narrow(rootName) +
                     "\" (cesim has HKEY_LOCAL_MACHINE, HKLM, HKEY_CURRENT_USER and HKCU)");
      return false;
    }
    LONG error = SplitPath(slash == std::u16string::npos ? u"" : name.substr(slash + 1), parts);
    if (error == ERROR_INVALID_PARAMETER) Skipped(i, "key name longer than 255 characters");
    if (error == ERROR_BAD_PATHNAME) Skipped(i, "a backslash after the root key's backslash");
    return error == ERROR_SUCCESS;
  }

  static HKEY RootNamed(const std::u16string& name) {
    std::u16string n = Fold(name);
    if (n == u"HKEY_LOCAL_MACHINE" || n == u"HKLM") return HKEY_LOCAL_MACHINE;
    if (n == u"HKEY_CURRENT_USER" || n == u"HKCU") return HKEY_CURRENT_USER;
    return nullptr;
  }

  // ---------------------------------------------------------- values

  // `at` is at the @ or the opening quote; `i` moves to the value's last line.
  void Value(size_t& i, size_t at) {
    const size_t first = i;
    const std::u16string& line = lines_[i];
    std::u16string name;
    if (line[at] == u'@') {
      at++;
    } else if (!Quoted(i, line, at, &name)) {
      return;
    }
    if (name.size() > kMaxValueName) return Skipped(i, "value name longer than 16383 characters");
    at = SkipBlanks(line, at);
    if (at >= line.size() || line[at] != u'=') return Skipped(i, "expected = after the value name");
    std::u16string data = Trim(line.substr(at + 1));
    Op op{Op::SetValue, root_, path_, name, REG_NONE, {}, first + 1};
    if (!Data(i, data, op)) return;
    if (open_ == Open::NoKeyYet) return Skipped(first, "a value line before any [KEY] line");
    if (open_ == Open::Deleted) return Skipped(first, "a value line under a deleted key [-KEY]");
    if (open_ == Open::Failed) return Skipped(first, "a value line under a key line that was skipped");
    ops_.push_back(std::move(op));
  }

  // A string from just after its opening quote to its closing one; `at` moves past that.
  bool Quoted(size_t i, const std::u16string& line, size_t& at, std::u16string* text) {
    for (at++; at < line.size(); at++) {
      char16_t c = line[at];
      if (c == u'"') {
        at++;
        return true;
      }
      if (c == u'\\') {
        if (++at == line.size()) break;
        c = line[at];
        if (c == u'0') {
          Skipped(i, "\\0 in a string");
          return false;
        }
        c = c == u'n' ? u'\n' : c == u'r' ? u'\r' : c;
      }
      *text += c;
    }
    Skipped(i, "missing closing quote");
    return false;
  }

  bool Data(size_t& i, const std::u16string& data, Op& op) {
    if (data.compare(0, 1, u"-") == 0) {
      op.kind = Op::DeleteValue;
      return Ends(i, data, SkipBlanks(data, 1), "unexpected text after =-");
    }
    if (data.compare(0, 1, u"\"") == 0) {
      size_t at = 0;
      std::u16string text;
      op.type = REG_SZ;
      if (!Quoted(i, data, at, &text)) return false;
      PutUnits(op.data, text + u'\0');
      return Ends(i, data, SkipBlanks(data, at), "unexpected text after the value");
    }
    if (data.compare(0, 4, u"hex:") == 0) {
      op.type = REG_BINARY;
      return HexBytes(i, data.substr(4), op);
    }
    if (data.compare(0, 6, u"dword:") == 0) {
      op.type = REG_DWORD;
      return Dword(i, data.substr(6), op.data);
    }
    if (data.compare(0, 4, u"hex(") == 0) {
      std::u16string type = data.substr(4);
      size_t end = 0;
      bool prefix = type.size() > 1 && (type[1] == u'x' || type[1] == u'X');
      op.type = type.empty() || prefix ? 0 : Number(type, 0, &end);
      if (type.empty() || prefix || type.compare(end, 2, u"):") != 0 ||
          (rangeError_ && op.type == UINT32_MAX)) {
        Skipped(i, "bad type in hex(...):");
        return false;
      }
      return HexBytes(i, type.substr(end + 2), op);
    }
    Skipped(i, "unknown value data: expected \"text\", dword:, hex:, hex(N): or - in lower case");
    return false;
  }

  bool Ends(size_t i, const std::u16string& s, size_t at, const char* what) {
    if (EndsOrComment(s, at)) return true;
    Skipped(i, what);
    return false;
  }

  bool Dword(size_t i, const std::u16string& text, std::vector<BYTE>& data) {
    size_t at = SkipBlanks(text, 0), end = at;
    while (end < text.size() && HexDigit(text[end]) >= 0) end++;
    bool comment = end == at && at < text.size() && text[at] == u';';  // the number is then 0
    if ((end == at && !comment) || end - at > 8) return Bad(i, "dword: needs 1 to 8 hex digits");
    if (!Ends(i, text, SkipBlanks(text, end), "unexpected text after the value")) return false;
    DWORD v = 0;
    for (size_t k = at; k < end; k++) v = v << 4 | (DWORD)HexDigit(text[k]);
    for (int k = 0; k < 4; k++) data.push_back((BYTE)(v >> (8 * k)));
    return true;
  }

  // Comma-separated hex bytes, continued on the next line after a comma and
  // a backslash; `i` moves to the last line of the value. The end of the
  // file ends the bytes.
  bool HexBytes(size_t& i, const std::u16string& first, Op& op) {
    if (first.empty()) return true;
    std::u16string text = first;
    size_t at = 0;
    for (;;) {
      bool more = false;
      if (!HexLine(i, text, at, op.data, &more)) return false;
      if (!more) break;
      if (!NextHexLine(i, &text, &at)) return false;
      if (i == lines_.size()) break;
    }
    Terminate(op);
    return true;
  }

  bool HexLine(size_t i, const std::u16string& text, size_t at, std::vector<BYTE>& data, bool* more) {
    while (at < text.size()) {
      size_t end = 0;
      uint32_t v = Number(text, at, &end);
      if (v > 0xFF) return Bad(i, "bad hex byte");
      if (end == at) {
        at = SkipBlanks(text, at);
        if (at == text.size()) return Bad(i, "blanks after the last comma of a continued line");
        if (text[at] == u';') return true;
        if (text[at] != u'\\') return Bad(i, "bad hex byte");
        *more = true;
        return Ends(i, text, SkipBlanks(text, at + 1), "text after the backslash that continues the line");
      }
      data.push_back((BYTE)v);
      if (end < text.size() && text[end] != u',') {
        size_t next = SkipBlanks(text, end);
        if (next < text.size() && text[next] == u'\\')
          return Bad(i, "a backslash continues the bytes only after a comma");
        return Ends(i, text, next, "expected ',' between hex bytes");
      }
      at = end + (end < text.size() ? 1 : 0);
    }
    return true;
  }

  // Moves to the line that continues the bytes, past blank and ; lines; at
  // the end of the file `i` becomes the number of lines.
  bool NextHexLine(size_t& i, std::u16string* text, size_t* at) {
    while (++i < lines_.size()) {
      *at = SkipBlanks(lines_[i], 0);
      if (EndsOrComment(lines_[i], *at)) continue;
      if (lines_[i][*at] == u'#')
        return Bad(i, "a # line between continued lines (only ; lines are comments there)");
      if (HexDigit(lines_[i][*at]) < 0) return Bad(i, "a continued line must begin with a hex byte");
      *text = lines_[i];
      return true;
    }
    return true;
  }

  // Windows reads every number with the runtime's wcstoul, whose ERANGE
  // stays for the rest of the file once one number overflowed: a type of
  // ffffffff is taken for an overflow from then on.
  uint32_t Number(const std::u16string& s, size_t at, size_t* end) {
    bool overflow = false;
    uint32_t v = ParseUnsigned(s, at, end, &overflow);
    rangeError_ = rangeError_ || overflow;
    return v;
  }

  bool Bad(size_t i, const char* what) {
    Skipped(i, what);
    return false;
  }

  // Strings of hex bytes get a NUL where they lack one; from a 1252 file their
  // bytes are characters, widened to UTF-16.
  void Terminate(Op& op) {
    if (op.type != REG_SZ && op.type != REG_EXPAND_SZ && op.type != REG_MULTI_SZ) return;
    std::vector<BYTE>& d = op.data;
    if (!unicode_) {
      if (d.empty() || d.back() != 0) d.push_back(0);
      std::vector<BYTE> narrow = std::move(d);
      d.clear();
      for (BYTE b : narrow) PutUnits(d, std::u16string(1, reg::text::FromCodePage1252(b)));
      return;
    }
    // An odd last byte stays only behind a NUL. (Windows writes the NUL over
    // it, and the value then ends with one byte read past the data.)
    size_t units = d.size() / 2;
    if (units > 0 && d[2 * units - 2] == 0 && d[2 * units - 1] == 0) return;
    d.resize(2 * units);
    d.push_back(0);
    d.push_back(0);
  }

  const std::vector<std::u16string>& lines_;
  const bool unicode_;
  std::vector<Op> ops_;
  std::vector<Skip> skips_;
  Open open_ = Open::NoKeyYet;
  bool rangeError_ = false;
  HKEY root_ = nullptr;
  std::vector<std::u16string> path_;
};

void Apply(std::vector<Op>& ops) {
  core::Locked g;
  for (Op& op : ops) {
    std::shared_ptr<reg::store::Key> root = Root(op.root);
    bool created = false;
    switch (op.kind) {
      case Op::CreateKey:
        Create(root, op.path, &created);
        break;
      case Op::DeleteKey:
        if (auto key = Find(root, op.path)) DeleteKey(key);
        break;
      case Op::SetValue:
        SetValue(*Create(root, op.path, &created), op.name, op.type, std::move(op.data));
        break;
      case Op::DeleteValue:
        if (auto key = Find(root, op.path)) DeleteValue(*key, op.name);
        break;
    }
  }
}

// --------------------------------------------------------------- export

// Escaped as the reader unescapes: \\ \" \n \r.
std::u16string Escaped(const std::u16string& text) {
  std::u16string out = u"\"";
  for (char16_t c : text) {
    if (c == u'\\' || c == u'"') out += u'\\';
    out += c == u'\n' ? std::u16string(u"\\n") : c == u'\r' ? std::u16string(u"\\r") : std::u16string(1, c);
  }
  return out + u"\"";
}

// A REG_SZ that a "text" line gives back exactly: one final NUL, no control
// character but CR and LF (escaped), and no surrogate out of its pair (UTF-8
// cannot carry one).
bool PlainString(const reg::store::Value& v) {
  if (v.type != REG_SZ || v.data.size() < 2 || v.data.size() % 2) return false;
  size_t last = v.data.size() / 2 - 1;
  auto unit = [&](size_t k) { return (char16_t)(v.data[2 * k] | v.data[2 * k + 1] << 8); };
  for (size_t k = 0; k < last; k++) {
    char16_t c = unit(k);
    if ((c < 0x20 && c != u'\n' && c != u'\r') || (c >= 0xDC00 && c < 0xE000)) return false;
    if (c >= 0xD800 && c < 0xDC00) {
      if (k + 1 >= last || unit(k + 1) < 0xDC00 || unit(k + 1) >= 0xE000) return false;
      k++;
    }
  }
  return unit(last) == 0;
}

std::u16string DataLine(const reg::store::Value& v) {
  char buf[32];
  if (PlainString(v)) {
    std::u16string text;
    for (size_t k = 0; k + 2 < v.data.size(); k += 2) text += (char16_t)(v.data[k] | v.data[k + 1] << 8);
    return Escaped(text);
  }
  if (v.type == REG_DWORD && v.data.size() == 4) {
    DWORD d = (DWORD)v.data[0] | (DWORD)v.data[1] << 8 | (DWORD)v.data[2] << 16 | (DWORD)v.data[3] << 24;
    std::snprintf(buf, sizeof buf, "dword:%08x", d);
    return core::Widen(buf);
  }
  std::string out = "hex:";
  if (v.type != REG_BINARY) {
    std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
    out = buf;
  }
  for (size_t k = 0; k < v.data.size(); k++) {
    std::snprintf(buf, sizeof buf, k ? ",%02x" : "%02x", v.data[k]);
    out += buf;
  }
  return core::Widen(out);
}

void ExportKey(const reg::store::Key& key, std::u16string& out) {
  out += u"\n[" + core::Widen(FullPath(key)) + u"]\n";
  for (auto& v : key.values) out += (v.name.empty() ? u"@" : Escaped(v.name)) + u"=" + DataLine(v) + u"\n";
  for (auto& [folded, sub] : key.subkeys) ExportKey(*sub, out);
}

std::u16string ExportText(HKEY root, const std::u16string& path) {
  core::Locked g;
  std::shared_ptr<reg::store::Key> from = Root(root);
  std::vector<std::u16string> parts;
  if (!from || SplitPath(path, &parts)) return u"";
  std::shared_ptr<reg::store::Key> key = Find(from, parts);
  if (!key) return u"";
  std::u16string out = kHeader5 + std::u16string(u"\n");
  ExportKey(*key, out);
  return out;
}

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// The operations of a whole file, and the lines Windows skips in it (for
// the caller to refuse); a file Windows imports nothing from throws.
std::vector<Op> ParseFile(const std::string& bytes, std::vector<Skip>* skips) {
  reg::text::Lines text = reg::text::Decode(bytes);
  Reader reader(text.lines, text.unicode);
  reader.File();
  *skips = reader.Skips();
  if (text.nulLine) skips->push_back(Skip{text.nulLine, "a NUL character: Windows reads nothing after it"});
  return std::move(reader.Ops());
}

// The operations of a file Windows imports as a whole; throws at the first
// line it skips.
std::vector<Op> ParseWholeFile(const std::string& bytes) {
  std::vector<Skip> skips;
  std::vector<Op> ops = ParseFile(bytes, &skips);
  if (!skips.empty()) throw ParseError{skips.front().line, skips.front().what};
  return ops;
}

// One edit: a key line and, when given, one value line, as lines of a
// UTF-16 file.
std::vector<Op> ParseEdit(const std::string& keyLine, const std::string& valueLine) {
  std::vector<std::u16string> lines{DecodeUtf8Line(keyLine, 1)};
  if (!valueLine.empty()) lines.push_back(DecodeUtf8Line(valueLine, 2));
  Reader reader(lines, true);
  reader.KeyLine(0);
  if (lines.size() > 1) {
    size_t i = 1;
    reader.ValueLine(i);
  }
  if (!reader.Skips().empty()) throw ParseError{reader.Skips()[0].line, reader.Skips()[0].what};
  return std::move(reader.Ops());
}

}  // namespace

namespace cesim::reg {

bool ImportText(const std::string& bytes, const std::string& fileName, std::string* error) {
  try {
    std::vector<Op> ops = ParseWholeFile(bytes);
    Apply(ops);
    return true;
  } catch (const ParseError& e) {
    return Fail(error, fileName + ":" + std::to_string(e.line) + ": " + e.what);
  }
}

bool ImportFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, path + ": cannot be read");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return ImportText(bytes.str(), path, error);
}

bool ImportAsWindows(const std::string& bytes, std::vector<std::string>* skipped) {
  try {
    std::vector<Skip> skips;
    std::vector<Op> ops = ParseFile(bytes, &skips);
    Apply(ops);
    for (const Skip& s : skips)
      if (skipped) skipped->push_back(std::to_string(s.line) + ": " + s.what);
    return true;
  } catch (const ParseError& e) {
    if (skipped) skipped->push_back(std::to_string(e.line) + ": " + e.what);
    return false;
  }
}

bool ReadLines(const std::string& bytes, std::vector<LineRecord>* records, std::vector<std::string>* skipped) {
  try {
    std::vector<Skip> skips;
    for (const Op& op : ParseFile(bytes, &skips)) {
      LineRecord::Kind kind = op.kind == Op::CreateKey   ? LineRecord::CreateKey
                              : op.kind == Op::DeleteKey ? LineRecord::DeleteKey
                              : op.kind == Op::SetValue  ? LineRecord::SetValue
                                                         : LineRecord::DeleteValue;
      records->push_back({op.line, kind, op.root, op.path, op.name, op.type, op.data});
    }
    for (const Skip& s : skips) skipped->push_back(std::to_string(s.line) + ": " + s.what);
    return true;
  } catch (const ParseError& e) {
    skipped->push_back(std::to_string(e.line) + ": " + e.what);
    return false;
  }
}

bool ApplyEdit(const std::string& keyLine, const std::string& valueLine, std::string* error) {
  try {
    std::vector<Op> ops = ParseEdit(keyLine, valueLine);
    Apply(ops);
    return true;
  } catch (const ParseError& e) {
    return Fail(error, e.what);
  }
}

bool CheckText(const std::string& bytes, size_t* line, std::string* error) {
  try {
    ParseWholeFile(bytes);
    return true;
  } catch (const ParseError& e) {
    if (line) *line = e.line;
    return Fail(error, e.what);
  }
}

bool CheckEdit(const std::string& keyLine, const std::string& valueLine, std::string* error) {
  try {
    ParseEdit(keyLine, valueLine);
    return true;
  } catch (const ParseError& e) {
    return Fail(error, e.what);
  }
}

std::string Export(HKEY root, const std::u16string& path) { return core::Narrow(ExportText(root, path)); }

std::string ExportFile(HKEY root, const std::u16string& path) {
  std::u16string text = ExportText(root, path);
  if (text.empty()) return "";
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    if (c == u'\n') out += std::string("\r\0", 2);
    out += (char)(c & 0xFF);
    out += (char)(c >> 8);
  }
  return out;
}

}  // namespace cesim::reg
