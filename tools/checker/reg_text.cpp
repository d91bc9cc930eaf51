/*
 * Finds two notation faults in the raw text of a .reg file: backslashes that a quoted string
 * loses, and UTF-8 text in a file that has no byte order mark. RegTextFindings decodes the bytes
 * into lines once and runs both scans over them. The records supply the registry path of each
 * finding, and their line numbers, counted from 1, must refer to the same text.
 */
#include "tools/checker/reg_text.h"

#include "platform/regfile/reg_decode.h"
#include "platform/text/trace_format.h"
#include "platform/text/utf8.h"

#include <cstdlib>

namespace sim {
namespace {

void* Allocate(void*, size_t bytes) { return std::malloc(bytes); }
void Free(void*, void* block) { std::free(block); }
// RegDecode and RegFreeLines must both be given this table, so that the lines are released by the
// allocator they came from.
const RegMemory kMemory = {Allocate, Free, nullptr};

std::string PathOf(const cesim::reg::LineRecord& record) {
  std::string path;
  for (const std::u16string& part : record.path) path += (path.empty() ? "" : "\\") + text::Narrow(part);
  return path;
}

// The record read from `line`, or the last one before it (its key's).
const cesim::reg::LineRecord* RecordAt(const std::vector<cesim::reg::LineRecord>& records, size_t line, bool exact) {
  const cesim::reg::LineRecord* found = nullptr;
  // Later matches overwrite earlier ones, so with records in line order the inexact search ends on
  // the nearest one at or before the line. It gives null when there is none.
  for (const auto& r : records)
    if (r.line == line || (!exact && r.line < line)) found = &r;
  return found;
}

// A quoted string of a value line from `at` (its opening quote): each
// backslash before a character that is no escape (\\ \" \n \r), which
// Windows drops; `at` moves past the closing quote.
void DroppedBackslashes(const std::u16string& line, size_t& at, std::vector<size_t>* dropped) {
  for (at++; at < line.size() && line[at] != u'"'; at++) {
    if (line[at] != u'\\' || at + 1 >= line.size()) continue;
    char16_t next = line[++at];
    if (next != u'\\' && next != u'"' && next != u'n' && next != u'r' && next != u'0') dropped->push_back(at - 1);
  }
  at++;
}

size_t SkipBlanks(const std::u16string& line, size_t at) {
  while (at < line.size() && (line[at] == u' ' || line[at] == u'\t')) at++;
  return at;
}

// The string as written, its escapes kept, for a message.
std::string Written(const std::u16string& line, size_t open) {
  size_t close = open + 1;
  while (close < line.size() && line[close] != u'"') close += line[close] == u'\\' ? 2 : 1;
  // An unclosed string runs to the end of the line, and a trailing backslash can carry close one
  // further, hence the clamp.
  return text::Narrow(line.substr(open, std::min(close, line.size() - 1) - open + 1));
}

void Backslashes(const RegistryFile& file, const std::vector<std::u16string>& lines,
                 const std::vector<cesim::reg::LineRecord>& records, std::vector<Finding>* out) {
  for (const auto& record : records) {
    if (record.kind != cesim::reg::LineRecord::SetValue || record.line == 0 || record.line > lines.size()) continue;
    const std::u16string& line = lines[record.line - 1];
    size_t at = SkipBlanks(line, 0);
    std::vector<std::pair<size_t, std::vector<size_t>>> strings;  // opening quote, dropped backslashes
    // The opening quote is passed by value because the scan moves the shared position past the
    // string. In "Dir"="C:\Tools" the name opens at 0 and leaves the position at 5; the data opens
    // at 6 and has its dropped backslash at 9, reported as column 10.
    auto scan = [&](size_t open) {
      std::vector<size_t> dropped;
      DroppedBackslashes(line, at, &dropped);
      if (!dropped.empty()) strings.push_back({open, dropped});
    };
    if (at < line.size() && line[at] == u'"') scan(at);
    at = SkipBlanks(line, at);
    if (at < line.size() && line[at] == u'=') at = SkipBlanks(line, at + 1);
    if (at < line.size() && line[at] == u'"') scan(at);
    for (auto& [open, dropped] : strings) {
      std::u16string kept = line;
      std::string letters;
      // Insertion runs from the last backslash to the first, since each one shifts everything
      // after it and would spoil the later indices.
      for (size_t k = dropped.size(); k-- > 0;) kept.insert(dropped[k], 1, u'\\');
      for (size_t d : dropped) letters += (letters.empty() ? "\"" : ", \"") + text::Narrow(line.substr(d + 1, 1)) + "\"";
      Finding f;
      f.file = file.name;
      f.line = record.line;
      f.column = dropped[0] + 1;
      f.path = PathOf(record);
      f.severity = Severity::Warning;
      f.notation = true;
      f.reason = Written(line, open) + ": Windows drops the backslash before " + letters +
                 ", which begins no escape in a .reg string (\\\\ \\\" \\n \\r)";
      f.fix = "write \\\\ for a backslash: " + Written(kept, open);
      out->push_back(f);
    }
  }
}

// The byte of code page 1252 a character of a file without a byte order
// mark was read from.
RegByte ByteOf(char16_t c) {
  // Code page 1252 differs from the character's own number only in 0x80 to 0x9F, so just that
  // range is searched: U+20AC gives 0x80, while U+00E9 is simply 0xE9.
  for (unsigned b = 0x80; b < 0xA0; b++)
    if (RegFromCodePage1252((RegByte)b) == c) return (RegByte)b;
  return (RegByte)c;
}

// The first UTF-8 sequence of two bytes or more in a line of bytes, as
// (start, length).
bool Utf8Sequence(const std::string& line, size_t* start, size_t* length) {
  for (size_t i = 0; i < line.size(); i++) {
    unsigned lead = (unsigned char)line[i];
    size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > line.size()) continue;
    bool follows = true;
    for (size_t k = 1; k < n; k++)
      follows = follows && (unsigned char)line[i + k] >= 0x80 && (unsigned char)line[i + k] <= 0xBF;
    if (!follows) continue;
    // The byte ranges alone would let through overlong forms such as E0 80 80, so the converter's
    // verdict decides.
    bool valid = false;
    text::Widen(line.substr(i, n), &valid);
    if (!valid) continue;
    *start = i;
    *length = n;
    return true;
  }
  return false;
}

void Utf8WithoutMark(const RegistryFile& file, const std::vector<std::u16string>& lines,
                     const std::vector<cesim::reg::LineRecord>& records, std::vector<Finding>* out) {
  for (size_t l = 0; l < lines.size(); l++) {
    std::string bytes;
    // One byte per character keeps both strings aligned, so start and length index either. The
    // UTF-8 of é, C3 A9, stands in the line as the two characters Ã©.
    for (char16_t c : lines[l]) bytes += (char)ByteOf(c);
    size_t start = 0, length = 0;
    if (!Utf8Sequence(bytes, &start, &length)) continue;
    std::string meant = bytes.substr(start, length);
    std::u16string read = lines[l].substr(start, length);
    Finding f;
    f.file = file.name;
    f.line = l + 1;
    f.column = start + 1;
    // The text may stand on a line without a record, such as a comment, so the path is then that
    // of the record before it, or empty ahead of the first.
    const cesim::reg::LineRecord* record = RecordAt(records, l + 1, false);
    if (record != nullptr) f.path = PathOf(*record);
    f.severity = Severity::Warning;
    f.notation = true;
    f.reason = "a file without a byte order mark is read in code page 1252: the UTF-8 of " + trace::QuoteUtf8(meant) +
               " arrives as " + trace::QuoteUtf8(text::Narrow(read));
    f.fix = "save the file as UTF-16 with its byte order mark, as the registry editor writes it";
    out->push_back(f);
    return;  // once a file: every such line reads alike
  }
}

}  // namespace

std::vector<std::u16string> RegTextLines(const std::string& bytes, bool* unicode) {
  RegLines lines;
  *unicode = false;
  // Undecodable bytes give no lines, and both scans then find nothing.
  if (!RegDecode((const RegByte*)bytes.data(), bytes.size(), kMemory, &lines)) return {};
  std::vector<std::u16string> out;
  // Each line is copied, because the decoder's text is freed below.
  for (size_t i = 0; i < lines.Count; i++) out.emplace_back(lines.Text + lines.Lines[i].Start, lines.Lines[i].Length);
  *unicode = lines.Unicode;
  RegFreeLines(lines, kMemory);
  return out;
}

std::vector<Finding> RegTextFindings(const RegistryFile& file, const std::vector<cesim::reg::LineRecord>& records) {
  bool unicode = false;
  std::vector<std::u16string> lines = RegTextLines(file.bytes, &unicode);
  std::vector<Finding> found;
  Backslashes(file, lines, records, &found);
  // ByteOf undoes a code page 1252 reading, which only a file not decoded as Unicode has had. This
  // finding comes after the backslash ones whatever its line, so the result is not in line order.
  if (!unicode) Utf8WithoutMark(file, lines, records, &found);
  return found;
}

}  // namespace sim
