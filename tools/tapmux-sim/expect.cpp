/*
 * Matches a trace against expectations with a cursor that only moves forward, and prints the
 * surroundings of a failure. In Check, each required expectation takes the first matching line
 * from the cursor on and moves the cursor past it. Forbidden ones are collected and tested on the
 * stretch up to the next match, or to the trace's end. A failed CheckResult points into the
 * caller's expectations, so that vector must outlive the call to Report.
 */
#include "expect.h"

#include <algorithm>

namespace sim {
namespace {

const std::string kAny = "...";

// Both ends of the time range count as inside.
bool Matches(const Expectation& e, const TraceEntry& line) {
  if (e.timed && (line.time < e.from || line.time > e.to)) return false;
  return TextMatches(e.text, line.text);
}

// The first line in [from, to) that `e` matches, or `to`.
size_t Find(const Expectation& e, const std::vector<TraceEntry>& trace, size_t from, size_t to) {
  for (size_t i = from; i < to; i++)
    if (Matches(e, trace[i])) return i;
  return to;
}

std::string Written(const Expectation& e) {
  if (e.forbidden) return ">! " + e.text;
  if (!e.timed) return "> " + e.text;
  std::string time = std::to_string(e.from);
  if (e.to != e.from) time += ".." + std::to_string(e.to);
  return "> " + time + " " + e.text;
}

CheckResult Failed(const Expectation* e, size_t from, size_t at) {
  CheckResult result;
  result.ok = false;
  result.failed = e;
  result.from = from;
  result.at = at;
  return result;
}

// The first of `forbidden` that matches a line in [from, to), and that line.
bool FindForbidden(const std::vector<const Expectation*>& forbidden, const std::vector<TraceEntry>& trace,
                   size_t from, size_t to, const Expectation** which, size_t* at) {
  // The order of the list decides, not that of the trace: the first forbidden expectation with a
  // match is reported, even if another matches an earlier line.
  for (const Expectation* f : forbidden) {
    *at = Find(*f, trace, from, to);
    if (*at < to) {
      *which = f;
      return true;
    }
  }
  return false;
}

}  // namespace

// Text before the first "..." must start the text, the last piece must end it, and the pieces
// between are found left to right. With "a...b...c" and "aXbYc", "b" is found at 2, t becomes 3,
// and "c" ends the remaining "Yc".
bool TextMatches(const std::string& pattern, const std::string& text) {
  size_t any = pattern.find(kAny);
  if (any == std::string::npos) return pattern == text;
  if (text.compare(0, any, pattern, 0, any) != 0) return false;
  size_t p = any + kAny.size(), t = any;
  for (;;) {
    size_t next = pattern.find(kAny, p);
    std::string piece = pattern.substr(p, next == std::string::npos ? std::string::npos : next - p);
    // The size test keeps the last piece from reusing matched characters: "ab...b" does not match
    // "ab", where t is 2 and nothing remains.
    if (next == std::string::npos)  // the last piece ends the text
      return text.size() - t >= piece.size() && text.compare(text.size() - piece.size(), piece.size(), piece) == 0;
    // Taking the earliest occurrence leaves the most text for later pieces, so no backtracking is
    // needed.
    size_t found = text.find(piece, t);
    if (found == std::string::npos) return false;
    t = found + piece.size();
    p = next + kAny.size();
  }
}

CheckResult Check(const std::vector<Expectation>& expectations, const std::vector<TraceEntry>& trace) {
  size_t from = 0, n = trace.size();
  std::vector<const Expectation*> forbidden;  // since the previous match
  const Expectation* which;
  size_t at;
  for (const Expectation& e : expectations) {
    if (e.forbidden) {
      forbidden.push_back(&e);
      continue;
    }
    size_t match = Find(e, trace, from, n);
    // This comes before the test for a missing match: with match == n it covers the rest of the
    // trace, and a forbidden line there is reported first.
    if (FindForbidden(forbidden, trace, from, match, &which, &at)) return Failed(which, from, at);
    if (match == n) {
      // The search is repeated without the time range to tell a wrong time from absent text. The
      // result points to e, since the copy dies here.
      Expectation anyTime = e;
      anyTime.timed = false;
      return Failed(&e, from, Find(anyTime, trace, from, n));
    }
    forbidden.clear();
    // Starting after the match means one trace line can't satisfy two required expectations.
    from = match + 1;
  }
  // Forbidden expectations after the last required one hold to the end of the trace.
  if (FindForbidden(forbidden, trace, from, n, &which, &at)) return Failed(which, from, at);
  return CheckResult();
}

std::string Report(const CheckResult& result, const std::vector<TraceEntry>& trace,
                   const std::string& fileName,
                   const std::function<std::string(const TraceEntry&)>& format) {
  if (result.ok) return "";
  const Expectation& e = *result.failed;
  bool atLine = result.at < trace.size();
  std::string out = fileName + ":" + std::to_string(e.line) + ": ";
  if (e.forbidden) {
    out += "a forbidden line is there (marked !!): " + Written(e) + "\n";
  } else {
    out += "no line matches: " + Written(e) + "\n";
    if (atLine) out += "  the line marked ~~ has the text, at a time outside the range\n";
  }
  out += result.from < trace.size() ? "  looked for from the line marked >>\n"
                                    : "  looked for after the last line of the trace\n";
  std::vector<bool> shown(trace.size(), false);
  auto show = [&](size_t a, size_t b) {
    for (size_t i = a; i < std::min(b, trace.size()); i++) shown[i] = true;
  };
  show(result.from >= 3 ? result.from - 3 : 0, result.from + 8);
  if (atLine) show(result.at >= 2 ? result.at - 2 : 0, result.at + 3);
  if (result.from >= trace.size()) show(trace.size() >= 3 ? trace.size() - 3 : 0, trace.size());
  for (size_t i = 0; i < trace.size(); i++) {
    if (!shown[i]) {
      // One ellipsis follows each shown stretch, however many lines are hidden; hidden lines at
      // the start get none.
      if (i > 0 && shown[i - 1]) out += "     ...\n";
      continue;
    }
    // The mark of the failing line takes precedence over ">>" when both fall on one line.
    std::string sign = !atLine || i != result.at ? "   " : e.forbidden ? "!! " : "~~ ";
    if (i == result.from && sign == "   ") sign = ">> ";
    out += "  " + sign + format(trace[i]) + "\n";
  }
  return out;
}

}  // namespace sim
