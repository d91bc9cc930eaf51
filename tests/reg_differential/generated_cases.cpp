// Texts made of the fuzz target's dictionary: its headers, line ends, root
// keys and data tags build lines of every kind, and then any of its tokens
// is put in at random places. The key prefix of each key line is left whole,
// so that a text keeps to its case's key (the caller checks that it does).
#include "tests/reg_differential/cases.h"

#include <algorithm>
#include <cstdio>

namespace regdiff {

namespace {

// splitmix64: the same numbers from the same seed on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    // The state moves on by a fixed odd step and only the copy in z is mixed. Unsigned arithmetic
    // wraps, so overflow is well defined here.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must not be 0, since the remainder would divide by zero. For Pick this means the list has to
  // hold at least one entry.
  size_t Below(size_t n) { return (size_t)(Next() % n); }
  bool Percent(unsigned p) { return Below(100) < p; }
  const std::string& Pick(const std::vector<std::string>& from) { return from[Below(from.size())]; }

 private:
  uint64_t state_;
};

// The tokens of a libFuzzer dictionary: one "..." a line, with \\, \" and \xNN.
std::vector<std::string> Tokens(const std::string& dictionary) {
  std::vector<std::string> tokens;
  size_t at = 0;
  while (at < dictionary.size()) {
    size_t end = dictionary.find('\n', at);
    std::string line = dictionary.substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? dictionary.size() : end + 1;
    size_t open = line.find('"'), close = line.rfind('"');
    // The first and the last quote bound the token, so escaped quotes inside it survive and
    // anything before the first, such as a name and an equals sign, is ignored. A line with a
    // single quote has close == open and is skipped.
    if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
    std::string token;
    for (size_t k = open + 1; k < close; k++) {
      // The bound on k + 3 keeps both hex digits before the closing quote. For \x41 with k at the
      // backslash, the digits are at k + 2 and k + 3; adding 3 here and 1 in the loop header steps
      // past them.
      if (line[k] == '\\' && k + 3 < close && line[k + 1] == 'x') {
        token += (char)std::stoi(line.substr(k + 2, 2), nullptr, 16);
        k += 3;
      } else {
        if (line[k] == '\\') k++;
        token += line[k];
      }
    }
    tokens.push_back(token);
  }
  return tokens;
}

std::vector<std::string> Matching(const std::vector<std::string>& tokens,
                                  const std::function<bool(const std::string&)>& keep) {
  std::vector<std::string> out;
  std::copy_if(tokens.begin(), tokens.end(), std::back_inserter(out), keep);
  return out;
}

struct Vocabulary {
  std::vector<std::string> all, headers, lineEnds, roots, tags;
  std::string utf16Mark, utf8Mark;
};

// File, KeyLine and Data pick from headers, line ends, roots and tags without checking for an
// empty list, so the dictionary has to supply at least one of each.
Vocabulary Sorted(const std::vector<std::string>& tokens) {
  Vocabulary v;
  v.all = tokens;
  v.headers = Matching(
      tokens, [](const std::string& t) { return t.find("REGEDIT4") == 0 || t.find("Windows") == 0; });
  v.lineEnds = Matching(tokens, [](const std::string& t) { return t == "\n" || t == "\r\n" || t == "\r"; });
  // The prefix test comes first so that back() is never called on an empty token, which a
  // dictionary line with "" produces.
  v.roots = Matching(tokens, [](const std::string& t) { return t.find("HK") == 0 && t.back() == '\\'; });
  v.tags = Matching(tokens, [](const std::string& t) {
    return t == "dword:" || t == "hex:" || (t.find("hex(") == 0 && t.back() == ':');
  });
  v.utf16Mark = "\xFF\xFE";
  v.utf8Mark = "\xEF\xBB\xBF";
  return v;
}

// A text built left to right, with the places a token may go in.
class Text {
 public:
  void Fixed(const std::string& s) { bytes_ += s; }
  // Records the offset before each character and the one after the last: "ab" gives three places.
  // The last one is also where the next piece begins, so a token can land directly before Fixed
  // text but not inside it.
  void Free(const std::string& s) {
    for (char c : s) {
      places_.push_back(bytes_.size());
      bytes_ += c;
    }
    places_.push_back(bytes_.size());
  }
  // Puts each token in at a place of its own, the last place first so that
  // the others stay where they are.
  std::string With(std::vector<std::pair<size_t, std::string>> insertions) const {
    std::string out = bytes_;
    // Sorts by descending index into places_, whose offsets never decrease. With tokens for
    // offsets 5 and 9, inserting at 9 first leaves offset 5 valid.
    std::sort(insertions.begin(), insertions.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [place, token] : insertions) out.insert(places_[place], token);
    return out;
  }
  size_t Places() const { return places_.size(); }

 private:
  std::string bytes_;
  std::vector<size_t> places_;
};

// Holds references to the vocabulary and the random source, so both must outlive it. Each choice
// draws from that one source, so adding or removing a draw changes the texts that follow.
class Generator {
 public:
  Generator(const Vocabulary& words, Random& random) : v_(words), r_(random) {}

  std::string File(const std::string& name) {
    Text text;
    // Chosen once per file and before any line is built, because Line, KeyLine and the
    // continuations in Data all read eol_.
    eol_ = r_.Pick(v_.lineEnds);
    if (r_.Percent(4)) text.Fixed(eol_);
    text.Fixed((r_.Percent(92) ? r_.Pick(v_.headers) : r_.Pick(v_.all)) + eol_);
    // In the remaining tenth of the files, value lines can come before any key line.
    if (r_.Percent(90)) KeyLine(text, name, false);
    for (size_t n = 1 + r_.Below(9); n > 0; n--) Line(text, name);
    std::vector<std::pair<size_t, std::string>> insertions;
    unsigned mutations = (unsigned)r_.Below(100);
    // Draws 0 to 49 give no insertion, 50 to 84 one and 85 to 99 two. A text of blank lines alone
    // has no places, and the check keeps Below from being called with 0.
    for (size_t n = mutations < 50 ? 0 : mutations < 85 ? 1 : 2; n > 0 && text.Places() > 0; n--)
      insertions.push_back({r_.Below(text.Places()), r_.Pick(v_.all)});
    std::string bytes = text.With(insertions);
    unsigned encoding = (unsigned)r_.Below(100);
    if (encoding < 20) {
      std::u16string latin1;  // each byte as the character of its number
      // Going through unsigned char keeps byte 0xFF at U+00FF; a signed char would be extended to
      // 0xFFFF.
      for (char c : bytes) latin1 += (char16_t)(unsigned char)c;
      return Utf16FileOf(latin1);
    }
    return encoding < 24 ? v_.utf8Mark + bytes : bytes;
  }

 private:
  void Line(Text& text, const std::string& name) {
    unsigned kind = (unsigned)r_.Below(100);
    if (kind < 25) {
      // KeyLine ends its own line, so this returns before the line end below is added.
      return KeyLine(text, name, r_.Percent(10));
    } else if (kind < 80) {
      text.Free((r_.Percent(15) ? "@" : "\"" + Word() + "\"") + (r_.Percent(10) ? " = " : "=") + Data());
    } else if (kind < 90) {
      text.Free((r_.Percent(50) ? ";" : "#") + Word());
    }
    text.Fixed(eol_);
  }

  void KeyLine(Text& text, const std::string& name, bool deleting) {
    text.Fixed("[" + std::string(deleting ? "-" : "") + r_.Pick(v_.roots) + "Software\\RegDiff\\" + name);
    // The first free place is directly after the case's name, so a token there can turn
    // generated-001 into another key's name. The caller's check exists to reject such a text.
    text.Free((r_.Percent(50) ? "\\" + Word() : "") + "]" + (r_.Percent(10) ? " ;" + Word() : ""));
    text.Fixed(eol_);
  }

  std::string Data() {
    unsigned kind = (unsigned)r_.Below(100);
    if (kind < 25) return "\"" + Word() + (r_.Percent(20) ? "\\" + Word() : "") + "\"";
    // Nine draws in ten stay within the 8 digits a 32-bit number holds; the others may reach 9 or
    // 10 digits and so go past it.
    if (kind < 45) return "dword:" + HexDigits(1 + r_.Below(r_.Percent(90) ? 8 : 10));
    if (kind < 55) return "-";
    std::string tag = r_.Pick(v_.tags);
    // Numbers have their own branch above, so a dword tag drawn here becomes a plain hex one and
    // gets a byte list.
    if (tag == "dword:") tag = "hex:";
    std::string data = tag;
    for (size_t n = r_.Below(11), k = 0; k < n; k++) {
      data += HexDigits(2);
      // The last byte usually ends the list without a comma. One time in ten it keeps the comma,
      // perhaps with a continuation that nothing follows. With n == 0 the tag stands alone.
      if (k + 1 == n && !r_.Percent(10)) break;
      data += ",";
      if (r_.Percent(20)) data += "\\" + eol_ + "  ";
    }
    return data;
  }

  std::string Word() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789 _";
    std::string w;
    // The - 1 leaves out the array's terminating NUL. Quotes, backslashes and brackets are not
    // among the letters, so a word cannot end the string or key around it.
    for (size_t n = 1 + r_.Below(6); n > 0; n--) w += kLetters[r_.Below(sizeof kLetters - 1)];
    return w;
  }

  // The 22 characters hold a to f in both cases, so those digits come up twice as often as 0 to 9.
  std::string HexDigits(size_t n) {
    std::string out;
    while (n-- > 0) out += "0123456789abcdefABCDEF"[r_.Below(22)];
    return out;
  }

  const Vocabulary& v_;
  Random& r_;
  std::string eol_;
};

}  // namespace

std::vector<Case> GeneratedCases(const std::string& dictionary, uint64_t seed, size_t count,
                                 const std::function<bool(const Case&)>& keepsToItsKey) {
  Vocabulary words = Sorted(Tokens(dictionary));
  Random random(seed);
  Generator generator(words, random);
  std::vector<Case> cases;
  // A rejected text does not advance the number: its name is used again, while the random source
  // has moved on and yields another text. The loop ends only once `count` texts have passed the
  // check.
  while (cases.size() < count) {
    char name[32];
    // The width is a minimum, so case 1000 becomes generated-1000. The compare command counts
    // generated cases by this prefix.
    std::snprintf(name, sizeof name, "generated-%03zu", cases.size() + 1);
    Case c{name, generator.File(name)};
    if (keepsToItsKey(c)) cases.push_back(c);
  }
  return cases;
}

}  // namespace regdiff
