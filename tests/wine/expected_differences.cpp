/*
 * Loads the list of expected differences and matches a run's lines against it.
 * ReadExpectedDifferences turns each entry into a Difference or a Substitution carrying the name
 * of the header above it. AsCesimReads rewrites a line with the substitutions, Find looks up a
 * differing line and marks the entry it matched, and Unused reads those marks, so it must come
 * after every Find.
 */
#include "tests/wine/expected_differences.h"

#include "tools/files/read_file.h"
#include "tools/scenario/expect.h"

#include <sstream>

namespace {

bool Applies(const std::string& listed, const std::string& scenario) { return listed == "*" || listed == scenario; }

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

std::string ExpectedDifferences::AsCesimReads(const std::string& scenario, std::string text) const {
  for (const Substitution& s : substitutions) {
    if (!Applies(s.scenario, scenario)) continue;
    // Resuming after the inserted text keeps a TO that contains FROM from matching itself forever:
    // "a" to "ab" turns "aa" into "abab". Later substitutions see the result of earlier ones.
    for (size_t at = 0; (at = text.find(s.from, at)) != std::string::npos; at += s.to.size())
      text.replace(at, s.from.size(), s.to);
  }
  return text;
}

const Difference* ExpectedDifferences::Find(const std::string& scenario, Side side, const std::string& text) const {
  // The first match wins, and only that entry is marked; a later one that also fits stays unused.
  for (const Difference& d : differences) {
    if (!Applies(d.scenario, scenario) || d.side != side || !sim::TextMatches(d.pattern, text)) continue;
    d.used = true;
    return &d;
  }
  return nullptr;
}

std::vector<const Difference*> ExpectedDifferences::Unused(const std::string& scenario) const {
  std::vector<const Difference*> unused;
  for (const Difference& d : differences)
    if (d.scenario == scenario && !d.whole && !d.used) unused.push_back(&d);
  return unused;
}

bool ReadExpectedDifferences(const std::string& path, ExpectedDifferences* out, std::string* error) {
  std::string bytes;
  if (!files::ReadFile(path, &bytes, error)) return false;
  std::istringstream in(bytes);
  std::string scenario, reason;
  size_t entries = 0, number = 0;
  // A header without entries becomes one match-anything difference per side. This can be known
  // only at the next header or the end of the file, hence the two calls.
  auto closeHeader = [&] {
    if (scenario.empty() || entries) return;
    for (Side side : {Side::CesimOnly, Side::WineOnly, Side::Count})
      out->differences.push_back({scenario, side, "...", reason, true});
  };
  for (std::string line; std::getline(in, line);) {
    number++;
    std::string text = Trim(line);
    if (text.empty() || text[0] == '#') continue;
    std::string where = path + ":" + std::to_string(number) + ": ";
    // Tests the raw line, since trimming has removed the indent that sets entries apart from
    // headers.
    if (line[0] != ' ') {
      closeHeader();
      size_t colon = text.find(": ");
      if (colon == std::string::npos) return *error = where + "expected NAME: REASON", false;
      scenario = text.substr(0, colon);
      reason = text.substr(colon + 2);
      entries = 0;
      continue;
    }
    if (scenario.empty()) return *error = where + "an entry before its NAME: REASON line", false;
    entries++;
    std::string rest = Trim(text.substr(1));
    if (text[0] == '<' || text[0] == '>' || text[0] == '=') {
      Side side = text[0] == '<' ? Side::CesimOnly : text[0] == '>' ? Side::WineOnly : Side::Count;
      out->differences.push_back({scenario, side, rest, reason});
    } else if (text[0] == '~' && rest.find(" => ") != std::string::npos) {
      size_t arrow = rest.find(" => ");
      out->substitutions.push_back({scenario, rest.substr(0, arrow), rest.substr(arrow + 4)});
    } else {
      return *error = where + "expected < LINE, > LINE, = LINE or ~ FROM => TO", false;
    }
  }
  closeHeader();
  return true;
}
