// The .reg format users exchange: reading a file or one edit into a list of
// operations (nothing is applied unless every line parses), applying them to
// the registry, and writing a subtree back as .reg text.
//
// Accepted: a first line "REGEDIT4" or "Windows Registry Editor Version
// 5.00"; [KEY] (created if missing) and [-KEY] (deleted with its subtree);
// "name"=... and @=... (the default value) with the data "text" (REG_SZ),
// dword:XXXXXXXX, hex:bytes (REG_BINARY), hex(N):bytes (type N, in hex) with
// continuation lines ending in a backslash, and - to delete the value;
// strings with the escapes \\ and \"; ; comments and blank lines. Roots are
// HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKLM and HKCU. In a REGEDIT4 file the
// bytes of hex(2) and hex(7) are 8-bit characters and are widened to UTF-16.
// Files are UTF-8 (BOM optional) or UTF-16LE with BOM, with CRLF or LF.
#include <cesim/registry.h>

#include "registry_store.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace cesim;
using namespace cesim::reg::store;

namespace {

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
};

// ------------------------------------------------------------- decoding

std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t at = 0;
  for (;;) {
    size_t end = text.find(u'\n', at);
    std::u16string line = text.substr(at, end == std::u16string::npos ? end : end - at);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(line);
    if (end == std::u16string::npos) return lines;
    at = end + 1;
  }
}

std::u16string DecodeUtf8Line(const std::string& bytes, size_t lineNumber) {
  bool valid = true;
  std::u16string line = text::Widen(bytes, &valid);
  if (!valid) throw ParseError{lineNumber, "invalid UTF-8"};
  return line;
}

std::vector<std::u16string> DecodeLines(const std::string& bytes) {
  if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE) {
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += (char16_t)((unsigned char)bytes[i] | (unsigned char)bytes[i + 1] << 8);
    std::vector<std::u16string> lines = SplitLines(text);
    if (bytes.size() % 2) throw ParseError{lines.size(), "odd number of bytes in a UTF-16 file"};
    return lines;
  }
  size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::vector<std::u16string> lines;
  std::istringstream in(bytes.substr(start));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(DecodeUtf8Line(line, lines.size() + 1));
  }
  return lines;
}

// -------------------------------------------------------------- parsing

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string Trim(const std::u16string& s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) a++;
  while (b > a && IsBlank(s[b - 1])) b--;
  return s.substr(a, b - a);
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool StartsWithNoCase(const std::u16string& s, size_t at, const char16_t* prefix) {
  std::u16string p = prefix;
  return Fold(s.substr(at, p.size())) == Fold(p);
}

void PutUnits(std::vector<BYTE>& data, const std::u16string& text) {
  for (char16_t c : text) {
    data.push_back((BYTE)(c & 0xFF));
    data.push_back((BYTE)(c >> 8));
  }
}

class Reader {
 public:
  Reader(const std::vector<std::u16string>& lines) : lines_(lines) {}

  void File() {
    size_t i = 0;
    while (i < lines_.size() && Trim(lines_[i]).empty()) i++;
    std::u16string header = i < lines_.size() ? Trim(lines_[i]) : u"";
    if (header == u"REGEDIT4") {
      wide_ = false;
    } else if (header != u"Windows Registry Editor Version 5.00") {
      throw ParseError{i + 1, "missing header: expected REGEDIT4 or Windows Registry Editor Version 5.00"};
    }
    for (i++; i < lines_.size(); i++) Line(i);
  }

  void KeyLine(size_t i) {
    std::u16string line = Trim(lines_[i]);
    if (line.empty() || line[0] != u'[') throw ParseError{i + 1, "expected a key line [KEY] or [-KEY]"};
    ParseKey(i, line);
  }

  void ValueLine(size_t& i) {
    std::u16string line = Trim(lines_[i]);
    if (line.empty() || (line[0] != u'"' && line[0] != u'@'))
      throw ParseError{i + 1, "expected a value line \"name\"=... or @=..."};
    ParseValue(i, line);
  }

  std::vector<Op>& Ops() { return ops_; }

 private:
  void Line(size_t& i) {
    std::u16string line = Trim(lines_[i]);
    if (line.empty() || line[0] == u';') return;
    if (line[0] == u'[') return ParseKey(i, line);
    if (line[0] == u'"' || line[0] == u'@') return ParseValue(i, line);
    if (line == u"REGEDIT4" || line == u"Windows Registry Editor Version 5.00")
      throw ParseError{i + 1, "a second header"};
    throw ParseError{i + 1, "unexpected line: expected [KEY], \"name\"=..., @=..., a ; comment or a blank line"};
  }

  void ParseKey(size_t i, const std::u16string& line) {
    if (line.back() != u']') throw ParseError{i + 1, "key line without a closing ]"};
    std::u16string inner = line.substr(1, line.size() - 2);
    bool remove = !inner.empty() && inner[0] == u'-';
    if (remove) inner.erase(0, 1);
    size_t slash = inner.find(u'\\');
    std::u16string rootName = inner.substr(0, slash);
    std::u16string rest = slash == std::u16string::npos ? u"" : inner.substr(slash + 1);
    HKEY root = RootNamed(rootName);
    if (!root)
      throw ParseError{i + 1, "unknown root key \"" + core::Narrow(rootName) +
                                  "\" (expected HKEY_LOCAL_MACHINE, HKLM, HKEY_CURRENT_USER or HKCU)"};
    std::vector<std::u16string> parts;
    LONG error = SplitPath(rest, &parts);
    if (error == ERROR_INVALID_PARAMETER) throw ParseError{i + 1, "key name longer than 255 characters"};
    if (error || (slash != std::u16string::npos && parts.empty()))
      throw ParseError{i + 1, "empty key name in the path"};
    if (remove && parts.empty()) throw ParseError{i + 1, "a root key cannot be deleted"};
    ops_.push_back(Op{remove ? Op::DeleteKey : Op::CreateKey, root, parts, u"", REG_NONE, {}});
    haveKey_ = true;
    deleting_ = remove;
    root_ = root;
    path_ = parts;
  }

  static HKEY RootNamed(const std::u16string& name) {
    std::u16string n = Fold(name);
    if (n == u"HKEY_LOCAL_MACHINE" || n == u"HKLM") return HKEY_LOCAL_MACHINE;
    if (n == u"HKEY_CURRENT_USER" || n == u"HKCU") return HKEY_CURRENT_USER;
    return nullptr;
  }

  void ParseValue(size_t& i, const std::u16string& line) {
    size_t at = 0;
    std::u16string name;
    if (line[0] == u'@') {
      at = 1;
    } else {
      name = QuotedString(i, line, at);
      if (name.size() > kMaxValueName) throw ParseError{i + 1, "value name longer than 16383 characters"};
    }
    while (at < line.size() && IsBlank(line[at])) at++;
    if (at >= line.size() || line[at] != u'=') throw ParseError{i + 1, "expected = after the value name"};
    at++;
    while (at < line.size() && IsBlank(line[at])) at++;
    if (!haveKey_) throw ParseError{i + 1, "a value line before any [KEY] line"};
    if (deleting_) throw ParseError{i + 1, "a value line under a deleted key [-KEY]"};
    Op op{Op::SetValue, root_, path_, name, REG_NONE, {}};
    ParseData(i, line, at, op);
    ops_.push_back(std::move(op));
  }

  void ParseData(size_t& i, const std::u16string& line, size_t at, Op& op) {
    if (line.compare(at, 1, u"-") == 0) {
      op.kind = Op::DeleteValue;
      return End(i, line, at + 1);
    }
    if (line.compare(at, 1, u"\"") == 0) {
      op.type = REG_SZ;
      PutUnits(op.data, QuotedString(i, line, at) + u'\0');
      return End(i, line, at);
    }
    if (StartsWithNoCase(line, at, u"dword:")) {
      op.type = REG_DWORD;
      return Dword(i, line, at + 6, op.data);
    }
    if (StartsWithNoCase(line, at, u"hex:")) {
      op.type = REG_BINARY;
      return HexBytes(i, line.substr(at + 4), op);
    }
    if (StartsWithNoCase(line, at, u"hex(")) {
      size_t close = line.find(u"):", at);
      std::u16string digits = close == std::u16string::npos ? u"" : line.substr(at + 4, close - at - 4);
      if (digits.empty() || digits.size() > 8) throw ParseError{i + 1, "bad type in hex(...):"};
      for (char16_t c : digits) {
        if (HexDigit(c) < 0) throw ParseError{i + 1, "bad type in hex(...):"};
        op.type = op.type << 4 | (DWORD)HexDigit(c);
      }
      return HexBytes(i, line.substr(close + 2), op);
    }
    throw ParseError{i + 1, "unknown value data: expected \"text\", dword:, hex:, hex(N): or -"};
  }

  // Only blanks or a comment may follow the data.
  void End(size_t i, const std::u16string& line, size_t at) {
    std::u16string rest = Trim(line.substr(at));
    if (!rest.empty() && rest[0] != u';') throw ParseError{i + 1, "unexpected text after the value"};
  }

  std::u16string QuotedString(size_t i, const std::u16string& line, size_t& at) {
    std::u16string text;
    for (at++; at < line.size(); at++) {
      char16_t c = line[at];
      if (c == u'"') {
        at++;
        return text;
      }
      if (c == u'\\') {
        char16_t next = at + 1 < line.size() ? line[at + 1] : u'\0';
        if (next != u'\\' && next != u'"')
          throw ParseError{i + 1, "unknown escape in a string (only \\\\ and \\\" are allowed)"};
        c = next;
        at++;
      }
      text += c;
    }
    throw ParseError{i + 1, "missing closing quote"};
  }

  void Dword(size_t i, const std::u16string& line, size_t at, std::vector<BYTE>& data) {
    DWORD v = 0;
    size_t n = 0;
    for (; at < line.size() && HexDigit(line[at]) >= 0; at++, n++) v = v << 4 | (DWORD)HexDigit(line[at]);
    if (n == 0 || n > 8) throw ParseError{i + 1, "dword: needs 1 to 8 hex digits"};
    End(i, line, at);
    for (int k = 0; k < 4; k++) data.push_back((BYTE)(v >> (8 * k)));
  }

  // Comma-separated hex bytes, continued on the next line after a trailing
  // backslash; `i` moves to the last line of the value.
  void HexBytes(size_t& i, std::u16string text, Op& op) {
    bool needByte = false;  // after a comma
    for (size_t at = 0;;) {
      while (at < text.size() && IsBlank(text[at])) at++;
      if (at == text.size() || text[at] == u';') {
        if (needByte) throw ParseError{i + 1, "expected a hex byte after ','"};
        break;
      }
      if (text[at] == u'\\' && Trim(text.substr(at + 1)).empty()) {
        if (++i >= lines_.size()) throw ParseError{i, "continuation line missing at the end of the file"};
        text = lines_[i];
        at = 0;
        continue;
      }
      if (!needByte && !op.data.empty()) {
        if (text[at] != u',') throw ParseError{i + 1, "expected ',' between hex bytes"};
        needByte = true;
        at++;
        continue;
      }
      size_t n = 0;
      unsigned v = 0;  // unsigned: a long run of digits wraps instead of overflowing
      for (; at < text.size() && HexDigit(text[at]) >= 0; at++, n++) v = v << 4 | (unsigned)HexDigit(text[at]);
      if (n == 0 || n > 2) throw ParseError{i + 1, "bad hex byte"};
      op.data.push_back((BYTE)v);
      needByte = false;
    }
    if (!wide_ && (op.type == REG_EXPAND_SZ || op.type == REG_MULTI_SZ)) {
      std::vector<BYTE> narrow = std::move(op.data);
      op.data.clear();
      for (BYTE b : narrow) PutUnits(op.data, std::u16string(1, (char16_t)b));
    }
  }

  const std::vector<std::u16string>& lines_;
  std::vector<Op> ops_;
  bool wide_ = true;
  bool haveKey_ = false;
  bool deleting_ = false;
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

std::string Escaped(const std::u16string& text) {
  std::string out = "\"";
  for (char c : core::Narrow(text)) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A REG_SZ that a "text" line gives back exactly: one final NUL, no other
// control character, and no surrogate out of its pair (UTF-8 cannot carry one).
bool PlainString(const reg::store::Value& v) {
  if (v.type != REG_SZ || v.data.size() < 2 || v.data.size() % 2) return false;
  size_t last = v.data.size() / 2 - 1;
  auto unit = [&](size_t k) { return (char16_t)(v.data[2 * k] | v.data[2 * k + 1] << 8); };
  for (size_t k = 0; k < last; k++) {
    char16_t c = unit(k);
    if (c < 0x20 || (c >= 0xDC00 && c < 0xE000)) return false;
    if (c >= 0xD800 && c < 0xDC00) {
      if (k + 1 >= last || unit(k + 1) < 0xDC00 || unit(k + 1) >= 0xE000) return false;
      k++;
    }
  }
  return unit(last) == 0;
}

std::string DataLine(const reg::store::Value& v) {
  char buf[32];
  if (PlainString(v)) {
    std::u16string text;
    for (size_t k = 0; k + 2 < v.data.size(); k += 2) text += (char16_t)(v.data[k] | v.data[k + 1] << 8);
    return Escaped(text);
  }
  if (v.type == REG_DWORD && v.data.size() == 4) {
    DWORD d = (DWORD)v.data[0] | (DWORD)v.data[1] << 8 | (DWORD)v.data[2] << 16 | (DWORD)v.data[3] << 24;
    std::snprintf(buf, sizeof buf, "dword:%08x", d);
    return buf;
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
  return out;
}

void ExportKey(const reg::store::Key& key, std::string& out) {
  out += "\n[" + FullPath(key) + "]\n";
  for (auto& v : key.values) out += (v.name.empty() ? "@" : Escaped(v.name)) + "=" + DataLine(v) + "\n";
  for (auto& [folded, sub] : key.subkeys) ExportKey(*sub, out);
}

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// The operations of a whole file, or of one edit (a key line and, when
// given, one value line).
std::vector<Op> ParseFile(const std::string& bytes) {
  std::vector<std::u16string> lines = DecodeLines(bytes);
  Reader reader(lines);
  reader.File();
  return std::move(reader.Ops());
}

std::vector<Op> ParseEdit(const std::string& keyLine, const std::string& valueLine) {
  std::vector<std::u16string> lines{DecodeUtf8Line(keyLine, 1)};
  if (!valueLine.empty()) lines.push_back(DecodeUtf8Line(valueLine, 2));
  Reader reader(lines);
  reader.KeyLine(0);
  if (lines.size() > 1) {
    size_t i = 1;
    reader.ValueLine(i);
  }
  return std::move(reader.Ops());
}

}  // namespace

namespace cesim::reg {

bool ImportText(const std::string& bytes, const std::string& fileName, std::string* error) {
  try {
    std::vector<Op> ops = ParseFile(bytes);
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
    ParseFile(bytes);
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

std::string Export(HKEY root, const std::u16string& path) {
  core::Locked g;
  std::shared_ptr<store::Key> from = Root(root);
  std::vector<std::u16string> parts;
  if (!from || SplitPath(path, &parts)) return "";
  std::shared_ptr<store::Key> key = Find(from, parts);
  if (!key) return "";
  std::string out = "Windows Registry Editor Version 5.00\n";
  ExportKey(*key, out);
  return out;
}

}  // namespace cesim::reg
