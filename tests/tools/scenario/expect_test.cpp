// The expectation matcher: "..." patterns, the order and time ranges of
// `>`, the span a `>!` covers, and what the report shows.
#include "tools/scenario/expect.h"
#include "tools/scenario/nearest.h"

#include <gtest/gtest.h>

namespace {

// A pattern must cover the whole text, and "..." may stand for nothing at all. The pieces around
// it may not share characters: "ab...ba" needs at least four, so "aba" does not match.
TEST(ExpectTest, EllipsisMatchesAnyRunOfCharacters) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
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
  for (const Case& c : cases) {
    EXPECT_EQ(sim::TextMatches(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
    // The matcher and the distance must agree on what a match is: distance 0 exactly when
    // TextMatches says true. Otherwise a report could call a line a near miss with no character
    // differing.
    EXPECT_EQ(sim::PatternDistance(c.pattern, c.text) == 0, c.matches) << c.pattern << " / " << c.text;
  }
}

// The defaults 0 and -1 put the end before the start, which leaves the expectation untimed. Give
// both bounds to get a timed one: 420, 420 is the single time 420, but a start alone stays
// untimed.
sim::Expectation Want(const std::string& text, int64_t from = 0, int64_t to = -1) {
  sim::Expectation e;
  e.text = text;
  e.timed = to >= from;
  e.from = from;
  e.to = to;
  return e;
}

// Builds a forbidden line without a time. What it covers depends on its neighbours in the list:
// from the last match before it up to the next match after it, or to an end of the trace.
sim::Expectation Never(const std::string& text) {
  sim::Expectation e;
  e.forbidden = true;
  e.text = text;
  return e;
}

// The tests below refer to these entries by index, 0 to 5, so inserting or moving one changes
// their expected numbers. Two entries share time 50, and KeyTrap(1, 3) and ShellExecuteEx each
// occur twice, to tell order from time.
const std::vector<sim::TraceEntry> kTrace = {
    {0, "KeyTrap(1, 3) = 0"}, {50, "KeyTrap(2, 3) = 0"}, {50, "keybd_event(38, 0, 0x4, 0)"},
    {350, "ShellExecuteEx(a)"}, {400, "KeyTrap(1, 3) = 0"}, {420, "ShellExecuteEx(b)"},
};

struct Failed {
  int expectation;  // index
  // Both are indexes into the trace: where the search began, and the near miss or, for a forbidden
  // line, the first entry that matched it.
  size_t from, at;
};

struct CheckCase {
  const char* name;
  std::vector<sim::Expectation> expectations;
  std::vector<Failed> failed;  // in file order
};

TEST(ExpectTest, OrderTimesSpansAndNearMisses) {
  // Take the case with four expectations. KeyTrap(2, 3) matches entry 1, so the search moves to 2.
  // ShellExecuteEx(c) fails from there with entry 3 as its near miss, and the search stays at 2,
  // where keybd_event matches. The last one looks from 3 and fails with entry 4 nearest, which
  // gives {1, 2, 3} and {3, 3, 4}.
  std::vector<CheckCase> cases = {
      {"in order, skipping other lines", {Want("KeyTrap(1, 3) = 0"), Want("ShellExecuteEx(...)")}, {}},
      {"each match starts after the previous one; the line passed over is the near miss",
       {Want("ShellExecuteEx(...)"), Want("KeyTrap(2, 3) = 0")}, {{1, 4, 1}}},
      {"a line outside the range is passed over", {Want("KeyTrap(1, 3) = 0", 100, 500)}, {}},
      {"no line in the range: the near miss is the one of nearest time",
       {Want("ShellExecuteEx(...)", 0, 300)}, {{0, 0, 3}}},
      {"equal text and time off: the first from where it was looked for",
       {Want("KeyTrap(1, 3) = 0", 100, 200)}, {{0, 0, 0}}},
      {"time bounds are inclusive", {Want("ShellExecuteEx(b)", 420, 420)}, {}},
      {"between lines equally near, the near miss is the first after where it was looked for",
       {Want("KeyTrap(2, 3) = 0"), Want("KeyTrap(9, 3) = 0")}, {{1, 2, 4}}},
      {"after a failed >, the next is looked for from the same line",
       {Want("KeyTrap(2, 3) = 0"), Want("ShellExecuteEx(c)"), Want("keybd_event(...)"), Want("KeyTrap(1, 3) = 1")},
       {{1, 2, 3}, {3, 3, 4}}},
      {">! up to the next match holds", {Want("KeyTrap(2, 3) = 0"), Never("KeyTrap(...)"),
                                          Want("ShellExecuteEx(a)")}, {}},
      {">! before the next match fails",
       {Want("KeyTrap(2, 3) = 0"), Never("keybd_event(...)"), Want("ShellExecuteEx(a)")}, {{1, 2, 2}}},
      {">! from the start", {Never("ShellExecuteEx(...)"), Want("KeyTrap(2, 3) = 0")}, {}},
      {">! to the end", {Want("ShellExecuteEx(a)"), Never("ShellExecuteEx(...)")}, {{1, 4, 5}}},
      {">! spans a failed > up to the next match",
       {Want("KeyTrap(2, 3) = 0"), Never("ShellExecuteEx(a)"), Want("KeyTrap(7, 3) = 0"),
        Want("KeyTrap(1, 3) = 0"), Never("ShellExecuteEx(a)")},
       {{1, 2, 3}, {2, 2, 4}}},
      {"each >! of a span reports its own first line",
       {Never("ShellExecuteEx(...)"), Never("keybd_event(...)"), Never("Other()")}, {{0, 0, 3}, {1, 0, 2}}},
  };
  for (const CheckCase& c : cases) {
    sim::CheckResult r = sim::Check(c.expectations, kTrace);
    EXPECT_EQ(r.checked, c.expectations.size()) << c.name;
    // The loop below indexes the failures by the expected count, so a different count has to stop
    // the test here.
    ASSERT_EQ(r.failures.size(), c.failed.size()) << c.name;
    for (size_t i = 0; i < c.failed.size(); i++) {
      // Compares addresses: a failure points at the caller's own expectation and not at a copy, so
      // the list must outlive the result.
      EXPECT_EQ(r.failures[i].expectation, &c.expectations[c.failed[i].expectation]) << c.name << " " << i;
      EXPECT_EQ(r.failures[i].from, c.failed[i].from) << c.name << " " << i;
      EXPECT_EQ(r.failures[i].at, c.failed[i].at) << c.name << " " << i;
    }
  }
  // The list passed here is a temporary, gone after this statement, so only the count and the
  // index may be read from the result, not the expectation.
  sim::CheckResult empty = sim::Check({Want("KeyTrap(1, 3) = 0")}, {});
  ASSERT_EQ(empty.failures.size(), 1u);
  EXPECT_EQ(empty.failures[0].at, 0u) << "no near miss in an empty trace";
}

// Passed to Report, which leaves the form of a trace line to its caller; the marks and indentation
// are added around this text.
std::string Line(const sim::TraceEntry& e) { return std::to_string(e.time) + " " + e.text; }

TEST(ExpectTest, ReportShowsTheExpectationAndTheTraceAroundIt) {
  std::vector<sim::Expectation> expectations = {Want("KeyTrap(2, 3) = 0"), Want("ShellExecuteEx(a)", 0, 300)};
  // Want sets no line number. The report prints this one as s.sim:7:1; the first expectation holds
  // and is not listed, so it needs none.
  expectations[1].line = 7;
  sim::CheckResult r = sim::Check(expectations, kTrace);
  // The first expectation matches entry 1, so >> stands at entry 2. ShellExecuteEx(a) is at 350,
  // outside 0..300, which makes it the ~~ line with the reason given as time and not as text.
  EXPECT_EQ(sim::Report(r, kTrace, "s.sim", Line),
            "s.sim:7:1: error: no line matches: > 0..300 ShellExecuteEx(a)\n"
            "  the line marked ~~ has the text, at a time outside the range\n"
            "  looked for from the line marked >>\n"
            "     0 KeyTrap(1, 3) = 0\n"
            "     50 KeyTrap(2, 3) = 0\n"
            "  >> 50 keybd_event(38, 0, 0x4, 0)\n"
            "  ~~ 350 ShellExecuteEx(a)\n"
            "     400 KeyTrap(1, 3) = 0\n"
            "     420 ShellExecuteEx(b)\n"
            "s.sim: 1 of 2 expectations fails\n");
}

// Two that fail, with one that holds between them: it is found from where
// the first failed one was looked for, before that one's near miss.
TEST(ExpectTest, ReportShowsEveryFailureWithItsNearMiss) {
  // ShellExecuteEx(b) matches entry 5, the last, so the fourth search begins at 6, where there is
  // no line to mark with >>. The report says so in words and shows the trace around the near miss,
  // entry 3.
  std::vector<sim::Expectation> expectations = {Want("keybd_event(38, 0, 0x6, 0)"), Want("KeyTrap(2, 3) = 0", 50, 50),
                                                Want("ShellExecuteEx(b)"), Want("ShellExecuteEx(a)", 350, 350)};
  for (int i = 0; i < 4; i++) expectations[i].line = 3 + i;
  sim::CheckResult r = sim::Check(expectations, kTrace);
  // A range of one time is printed as a single number, 350, and the verb in the last line follows
  // the number of failures.
  EXPECT_EQ(sim::Report(r, kTrace, "s.sim", Line),
            "s.sim:3:1: error: no line matches: > keybd_event(38, 0, 0x6, 0)\n"
            "  the line marked ~~ is the nearest text (1 character differs)\n"
            "  looked for from the line marked >>\n"
            "  >> 0 KeyTrap(1, 3) = 0\n"
            "     50 KeyTrap(2, 3) = 0\n"
            "  ~~ 50 keybd_event(38, 0, 0x4, 0)\n"
            "     350 ShellExecuteEx(a)\n"
            "     400 KeyTrap(1, 3) = 0\n"
            "     420 ShellExecuteEx(b)\n"
            "s.sim:6:1: error: no line matches: > 350 ShellExecuteEx(a)\n"
            "  the line marked ~~ has the text, before where it was looked for\n"
            "  looked for after the last line of the trace\n"
            "     50 KeyTrap(2, 3) = 0\n"
            "     50 keybd_event(38, 0, 0x4, 0)\n"
            "  ~~ 350 ShellExecuteEx(a)\n"
            "     400 KeyTrap(1, 3) = 0\n"
            "     420 ShellExecuteEx(b)\n"
            "s.sim: 2 of 4 expectations fail\n");
}

}  // namespace
