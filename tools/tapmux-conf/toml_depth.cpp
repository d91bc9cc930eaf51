#include "tools/tapmux-conf/toml_depth.h"

#include <cctype>
#include <vector>

namespace conf {
namespace {

bool IsBare(char c) { return std::isalnum((unsigned char)c) || c == '_' || c == '-'; }

// A reading of the text that knows where names stand: at a line's start
// outside any bracket, after an inline table's { or its commas. Strings and
// comments are skipped; what is not TOML is left for the parser to name.
class DepthScan {
 public:
  explicit DepthScan(const std::string& text) : s_(text) {}

  bool Run(Error* error) {
    bool lineStart = true;
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == '\n') {
        NewLine();
        lineStart = open_.empty();
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') {
        i_++;
        continue;
      }
      if (c == '#') {
        while (i_ < s_.size() && s_[i_] != '\n') i_++;
        continue;
      }
      if (lineStart && c == '[') {
        if (!Header(error)) return false;
      } else if (lineStart || NameDue()) {
        if (!Key(error)) return false;
        afterOpen_ = false;
      } else {
        Value();
      }
      lineStart = false;
    }
    return true;
  }

 private:
  struct Open {
    bool table;  // an inline table, else an array
    int depth;   // of the names in it, before their own parts
  };

  void NewLine() {
    i_++;
    line_++;
    lineBegin_ = i_;
  }

  int Column() const { return (int)(i_ - lineBegin_) + 1; }

  // Whether a name comes next: just inside an inline table's { or after one
  // of its commas.
  bool NameDue() const { return !open_.empty() && open_.back().table && afterOpen_; }

  bool TooDeep(int depth, int line, int column, Error* error) const {
    if (depth <= kMaxDepth) return false;
    error->at = Position{line, column};
    error->what = "a name " + std::to_string(depth) + " levels deep: the format's go " + std::to_string(kFormatDepth) +
                  " deep at most (key.KEY.when, a gesture and its field), and no name deeper than " +
                  std::to_string(kMaxDepth) + " is read";
    return true;
  }

  // A quoted part, up to its closing quote (or the line's end).
  void Quoted() {
    char quote = s_[i_++];
    while (i_ < s_.size() && s_[i_] != quote && s_[i_] != '\n') i_ += quote == '"' && s_[i_] == '\\' ? 2 : 1;
    if (i_ < s_.size() && s_[i_] == quote) i_++;
  }

  // The parts of a dotted name from here; 0 when none stands here.
  int Parts() {
    int parts = 0;
    for (;;) {
      while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) i_++;
      if (i_ < s_.size() && (s_[i_] == '"' || s_[i_] == '\'')) {
        Quoted();
      } else {
        size_t start = i_;
        while (i_ < s_.size() && IsBare(s_[i_])) i_++;
        if (i_ == start) return parts;
      }
      parts++;
      while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) i_++;
      if (i_ >= s_.size() || s_[i_] != '.') return parts;
      i_++;
    }
  }

  // [a.b] or [[a.b]]: the depth of the keys below it.
  bool Header(Error* error) {
    int line = line_, column = Column();
    i_ += i_ + 1 < s_.size() && s_[i_ + 1] == '[' ? 2 : 1;
    int parts = Parts();
    if (TooDeep(parts, line, column, error)) return false;
    table_ = parts;
    while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '#') i_++;
    return true;
  }

  bool Key(Error* error) {
    int line = line_, column = Column();
    int base = open_.empty() ? table_ : open_.back().depth;
    int parts = Parts();  // none: what stands here is read as a value, the parser names it
    if (TooDeep(base + parts, line, column, error)) return false;
    if (parts) key_ = base + parts;
    return true;
  }

  void Value() {
    char c = s_[i_];
    if (c == '"' || c == '\'') return String();
    i_++;
    if (c == '{') {
      open_.push_back({true, key_});
      afterOpen_ = true;
    } else if (c == '[') {
      open_.push_back({false, key_});
    } else if ((c == '}' || c == ']') && !open_.empty()) {
      open_.pop_back();
    } else if (c == ',' && !open_.empty() && open_.back().table) {
      afterOpen_ = true;
    } else if (c == ',' && !open_.empty()) {
      key_ = open_.back().depth;  // the next item of an array, at the array's depth
    }
  }

  // A string value, multi-line ones across their lines.
  void String() {
    char quote = s_[i_];
    if (s_.compare(i_, 3, std::string(3, quote)) != 0) return Quoted();
    for (i_ += 3; i_ < s_.size() && s_.compare(i_, 3, std::string(3, quote)) != 0;) {
      if (s_[i_] == '\n') {
        NewLine();
        continue;
      }
      i_ += quote == '"' && s_[i_] == '\\' ? 2 : 1;
    }
    i_ += 3;
  }

  const std::string& s_;
  size_t i_ = 0, lineBegin_ = 0;
  int line_ = 1;
  int table_ = 0;  // the parts of the last table header
  int key_ = 0;    // the depth of the last name, which an inline table or array after it takes
  bool afterOpen_ = false;
  std::vector<Open> open_;
};

}  // namespace

bool CheckDepth(const std::string& text, Error* error) { return DepthScan(text).Run(error); }

}  // namespace conf
