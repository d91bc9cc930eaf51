// The expectation matcher: "..." patterns, the order and time ranges of
// `>`, the span a `>!` covers, and what the report shows.
#include "expect.h"

#include <gtest/gtest.h>

namespace {

TEST(ExpectTest, EllipsisMatchesAnyRunOfCharacters) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  // The whole text has to match, so a trailing extra 0 fails. An ellipsis may stand for nothing,
  // but the literal pieces around it cannot share characters: "ab...ba" needs at least four, so
  // "aba" fails, as "a...a...a" does on "aa".
  std::vector<Case> cases = {
      {"KeyTrap(1, 3) = 0", "KeyTrap(1, 3) = 0", true},
      {"KeyTrap(1, 3) = 0", "KeyTrap(1, 3) = 1", false},
      {"KeyTrap(1, 3) = 0", "KeyTrap(1, 3) = 00", false},
      {"KeyTrap(...)", "KeyTrap()", true},
      {"KeyTrap(...) = 0", "KeyTrap(1, 3) = 0", true},
      {"...", "", true},
      {"...camera.exe...", "ShellExecuteEx({lpFile=\"\\Windows\\camera.exe\"})", true},
      {"a...b...c", "abc", true},
      {"a...b...c", "acb", false},
      {"ab...ba", "aba", false},
      {"x...", "y", false},
      {"...x", "xy", false},
      {"a...a...a", "aaa", true},
      {"a...a...a", "aa", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sim::TextMatches(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

// With the default bounds, to (-1) is below from (0), so the expectation is untimed. Passing only
// from leaves it untimed too; equal bounds give a range of one instant.
sim::Expectation Want(const std::string& text, int64_t from = 0, int64_t to = -1) {
  sim::Expectation e;
  e.text = text;
  e.timed = to >= from;
  e.from = from;
  e.to = to;
  return e;
}

sim::Expectation Never(const std::string& text) {
  sim::Expectation e;
  e.forbidden = true;
  e.text = text;
  return e;
}

// The expected from and at values are indexes into this list, so inserting or reordering entries
// shifts them. KeyTrap(1, 3) appears at 0 and at 400, which lets a range of 100..500 skip the
// first and match the second.
const std::vector<sim::TraceEntry> kTrace = {
    {0, "KeyTrap(1, 3) = 0"}, {50, "KeyTrap(2, 3) = 0"}, {50, "keybd_event(38, 0, 0x4, 0)"},
    {350, "ShellExecuteEx(a)"}, {400, "KeyTrap(1, 3) = 0"}, {420, "ShellExecuteEx(b)"},
};

struct CheckCase {
  const char* name;
  std::vector<sim::Expectation> expectations;
  int failed;  // index of the failing expectation, -1 when all hold
  // Compared only for failing cases. from is where the search or forbidden span begins; at is the
  // offending line, the line whose text fits at the wrong time, or 6, the trace size, when nothing
  // fits. In ">! to the end", (a) matches at index 3, so the span begins at 4 and (b) violates it
  // at 5.
  size_t from, at;
};

TEST(ExpectTest, OrderTimesAndForbiddenSpans) {
  std::vector<CheckCase> cases = {
      {"in order, skipping other lines", {Want("KeyTrap(1, 3) = 0"), Want("ShellExecuteEx(...)")}, -1, 0, 0},
      {"each match starts after the previous one",
       {Want("ShellExecuteEx(...)"), Want("KeyTrap(2, 3) = 0")}, 1, 4, 6},
      {"a line outside the range is passed over", {Want("KeyTrap(1, 3) = 0", 100, 500)}, -1, 0, 0},
      {"no line in the range", {Want("ShellExecuteEx(...)", 0, 300)}, 0, 0, 3},
      {"time bounds are inclusive", {Want("ShellExecuteEx(b)", 420, 420)}, -1, 0, 0},
      {">! up to the next match holds", {Want("KeyTrap(2, 3) = 0"), Never("KeyTrap(...)"),
                                          Want("ShellExecuteEx(a)")}, -1, 0, 0},
      {">! before the next match fails",
       {Want("KeyTrap(2, 3) = 0"), Never("keybd_event(...)"), Want("ShellExecuteEx(a)")}, 1, 2, 2},
      {">! from the start", {Never("ShellExecuteEx(...)"), Want("KeyTrap(2, 3) = 0")}, -1, 0, 0},
      {">! to the end", {Want("ShellExecuteEx(a)"), Never("ShellExecuteEx(...)")}, 1, 4, 5},
      {">! is checked even when the next > fails",
       {Never("keybd_event(...)"), Want("Missing()")}, 0, 0, 2},
      {"a missing line after a violated span", {Never("Other()"), Want("Missing()")}, 1, 0, 6},
  };
  for (const CheckCase& c : cases) {
    sim::CheckResult r = sim::Check(c.expectations, kTrace);
    EXPECT_EQ(r.ok, c.failed < 0) << c.name;
    // Also keeps the -1 of a passing case from being used as an index below.
    if (c.failed < 0 || r.ok) continue;
    // Compares addresses: the result points into the caller's vector, which must outlive it.
    EXPECT_EQ(r.failed, &c.expectations[c.failed]) << c.name;
    EXPECT_EQ(r.from, c.from) << c.name;
    EXPECT_EQ(r.at, c.at) << c.name;
  }
}

TEST(ExpectTest, ReportShowsTheExpectationAndTheTraceAroundIt) {
  std::vector<sim::Expectation> expectations = {Want("KeyTrap(2, 3) = 0"), Want("ShellExecuteEx(a)", 0, 300)};
  // Want leaves the line number alone, so it is set here to appear as "s.sim:7" in the report.
  expectations[1].line = 7;
  sim::CheckResult r = sim::Check(expectations, kTrace);
  ASSERT_FALSE(r.ok);
  std::string report =
      sim::Report(r, kTrace, "s.sim", [](const sim::TraceEntry& e) { return std::to_string(e.time) + " " + e.text; });
  // The first expectation matches index 1, so >> marks index 2. The wanted text occurs at 350,
  // past the limit of 300, hence the ~~.
  EXPECT_EQ(report,
            "s.sim:7: no line matches: > 0..300 ShellExecuteEx(a)\n"
            "  the line marked ~~ has the text, at a time outside the range\n"
            "  looked for from the line marked >>\n"
            "     0 KeyTrap(1, 3) = 0\n"
            "     50 KeyTrap(2, 3) = 0\n"
            "  >> 50 keybd_event(38, 0, 0x4, 0)\n"
            "  ~~ 350 ShellExecuteEx(a)\n"
            "     400 KeyTrap(1, 3) = 0\n"
            "     420 ShellExecuteEx(b)\n");
}

}  // namespace
