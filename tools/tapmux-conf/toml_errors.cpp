/*
 * Rewrites two kinds of parser message by reading the text again line by line. SyntaxError picks
 * the case from a phrase in the message. Redefined then lists the header and key lines with their
 * full paths and looks for an earlier one with the same path, while BadEscape works on the
 * reported line alone. Both fill *out only when they succeed, so on a miss the parser's own error
 * goes back unchanged.
 */
#include "tools/tapmux-conf/toml_errors.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace conf {
namespace {

// A table header or a key = value line, by the path of keys it defines.
struct Definition {
  // For a key line this is the path of the header above it followed by the key's own parts:
  // click.Text under [[rule]] is rule, click, Text.
  std::vector<std::string> path;
  int line = 0, column = 0;
  bool header = false, array = false;
};

bool IsBare(char c) { return std::isalnum((unsigned char)c) || c == '_' || c == '-'; }

size_t SkipBlanks(const std::string& s, size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
  return i;
}

// A dotted key from `i` ("key.\"FN+Camera\".when"); false when none stands there.
bool ReadKey(const std::string& s, size_t& i, std::vector<std::string>* parts) {
  // On success `i` rests on the first character after the name and its blanks, where Definitions
  // looks for the =. A dot must be followed by another part, so "a." fails; parts read before a
  // failure stay in *parts.
  for (;;) {
    i = SkipBlanks(s, i);
    std::string part;
    if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
      char quote = s[i++];
      while (i < s.size() && s[i] != quote) {
        // The escape is not decoded: the backslash is dropped and the next character taken as it
        // is, so \" does not end the part.
        if (quote == '"' && s[i] == '\\' && i + 1 < s.size()) i++;
        part += s[i++];
      }
      // Steps over the closing quote; at the end of the line there is none, and the name is
      // unclosed.
      if (i++ >= s.size()) return false;
    } else {
      while (i < s.size() && IsBare(s[i])) part += s[i++];
      if (part.empty()) return false;
    }
    parts->push_back(part);
    i = SkipBlanks(s, i);
    if (i >= s.size() || s[i] != '.') return true;
    i++;
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t Count(const std::string& line, const std::string& what) {
  size_t n = 0;
  for (size_t at = line.find(what); at != std::string::npos; at = line.find(what, at + what.size())) n++;
  return n;
}

// Every header and key line outside multi-line strings, in file order.
std::vector<Definition> Definitions(const std::string& text) {
  std::vector<Definition> out;
  std::vector<std::string> table;
  bool multiline = false;
  std::vector<std::string> lines = Lines(text);
  for (size_t l = 0; l < lines.size(); l++) {
    const std::string& line = lines[l];
    // An even count opens and closes on the same line: a = """x""" counts 2 and changes nothing,
    // while a = """x counts 1 and makes the following lines string content, up to and including
    // the next line with an odd count.
    bool toggles = (Count(line, "\"\"\"") + Count(line, "'''")) % 2 == 1;
    if (multiline) {
      multiline = !toggles;
      continue;
    }
    size_t i = SkipBlanks(line, 0);
    Definition d;
    d.line = (int)l + 1;
    d.column = (int)i + 1;
    if (i < line.size() && line[i] == '[') {
      d.header = true;
      d.array = i + 1 < line.size() && line[i + 1] == '[';
      i += d.array ? 2 : 1;
      // A header that cannot be read leaves `table` as it was, so the keys after it are still
      // filed under the last header that could.
      if (!ReadKey(line, i, &d.path)) continue;
      table = d.path;
      out.push_back(d);
    } else if (ReadKey(line, i, &d.path) && i < line.size() && line[i] == '=') {
      d.path.insert(d.path.begin(), table.begin(), table.end());
      d.column = (int)SkipBlanks(line, 0) + 1;
      out.push_back(d);
      multiline = toggles;
    }
  }
  return out;
}

std::string Written(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& part : path) {
    bool bare = !part.empty();
    for (char c : part) bare = bare && IsBare(c);
    out += (out.empty() ? "" : ".") + (bare ? part : "\"" + part + "\"");
  }
  return out;
}

// A field's name, and the table it is in.
std::string FieldWords(const Definition& d, size_t tableParts) {
  // With the path key, Camera, when, click and 3 table parts, the result is "click in
  // [key.Camera.when]".
  std::vector<std::string> table(d.path.begin(), d.path.begin() + (long)tableParts);
  std::vector<std::string> field(d.path.begin() + (long)tableParts, d.path.end());
  return Written(field) + (table.empty() ? "" : " in [" + Written(table) + "]");
}

bool Redefined(const std::string& text, const Error& error, Error* out) {
  std::vector<Definition> all = Definitions(text);
  const Definition* here = nullptr;
  // Definitions gives at most one entry per line, so the line number alone finds the one the
  // parser reported.
  for (const Definition& d : all)
    if (d.line == error.at.line) here = &d;
  if (here == nullptr) return false;
  const Definition* first = nullptr;
  size_t tableParts = 0;
  for (const Definition& d : all) {
    if (&d == here) break;
    // When the loop stops this is the length of the header path above `here`, or 0 before any
    // header, which lets FieldWords split the joined path again.
    if (d.header) tableParts = d.path.size();
    if (d.path == here->path && first == nullptr) first = &d;
  }
  if (first == nullptr) return false;
  std::string line = std::to_string(first->line);
  out->at = Position{here->line, here->column};
  if (here->header && first->header && first->array != here->array)
    out->what = "[" + Written(here->path) + "] makes a table of what line " + line + " makes an array of tables, [[" +
                Written(here->path) + "]] (write [[" + Written(here->path) + "]] for each window rule)";
  else if (here->header)
    out->what = "the table [" + Written(here->path) + "] is given twice: first at line " + line +
                ", then here (give its fields under one [" + Written(here->path) + "])";
  else
    out->what = FieldWords(*here, here->header ? 0 : tableParts) + " is given twice: first at line " + line +
                ", then here (give it once)";
  return true;
}

// The string in double quotes that holds the column `column` of `line`.
bool QuotedAt(const std::string& line, size_t column, std::string* raw) {
  size_t open = std::string::npos;
  // An unescaped quote opens a string or closes the open one, and a backslash inside a string
  // skips the character after it. `open` is still set after the loop only when the column lies
  // inside a string or on its closing quote.
  for (size_t i = 0; i < line.size() && i < column; i++) {
    if (line[i] == '"' && open == std::string::npos) open = i;
    else if (line[i] == '\\' && open != std::string::npos) i++;
    else if (line[i] == '"') open = std::string::npos;
  }
  if (open == std::string::npos) return false;
  size_t close = open + 1;
  while (close < line.size() && line[close] != '"') close += line[close] == '\\' ? 2 : 1;
  if (close >= line.size()) return false;
  *raw = line.substr(open + 1, close - open - 1);
  return true;
}

bool BadEscape(const std::string& text, const Error& error, Error* out) {
  std::vector<std::string> lines = Lines(text);
  if (error.at.line < 1 || (size_t)error.at.line > lines.size()) return false;
  const std::string& line = lines[(size_t)error.at.line - 1];
  std::string raw;
  // Turns a column counted from 1 into an index from 0; a column below 1 is taken as 1.
  size_t column = (size_t)std::max(error.at.column, 1) - 1;
  if (!QuotedAt(line, column, &raw)) return false;
  // Searches backwards from the column, which may itself be the backslash, and takes the character
  // after it too, so that the message can name the escape, such as \W.
  size_t backslash = line.rfind('\\', column);
  std::string escape = backslash == std::string::npos ? "\\" : line.substr(backslash, 2);
  std::string doubled;
  for (char c : raw) doubled += c == '\\' ? "\\\\" : std::string(1, c);
  // Single quotes cannot hold a single quote, and would keep the backslash of an escaped double
  // quote, so that form is offered only when neither occurs. "\Windows\camera.exe" is answered
  // with both '\Windows\camera.exe' and "\\Windows\\camera.exe".
  bool literal = raw.find('\'') == std::string::npos && raw.find("\\\"") == std::string::npos;
  out->at = error.at;
  out->what = "in a string in double quotes a backslash begins an escape, and " + escape + " is none (write " +
              (literal ? "'" + raw + "', in single quotes, which keep every backslash, or " : std::string()) + "\"" +
              doubled + "\", each backslash doubled)";
  return true;
}

}  // namespace

Error SyntaxError(const std::string& text, const Error& error) {
  Error out;
  // The match is on the parser's wording: if that changes, neither branch is taken and the error
  // passes through as it came.
  if (error.what.find("cannot redefine existing") != std::string::npos && Redefined(text, error, &out)) return out;
  if (error.what.find("unknown escape sequence") != std::string::npos && BadEscape(text, error, &out)) return out;
  return error;
}

}  // namespace conf
