/*
 * Matches trace lines against expectations in one forward pass and writes up those that fail.
 * Check keeps a position that moves past the line each successful `>` matches, and holds back the
 * `>!` expectations until the next match or the trace's end closes their span. A failed `>` gets
 * its nearest line from NearMiss, which Report then shows in context. Failures point into the
 * vector of expectations given to Check, so that vector must stay alive and unchanged as long as
 * the result is used.
 */
#include "tools/scenario/expect.h"

#include "tools/scenario/diagnostic.h"
#include "tools/scenario/nearest.h"

#include <algorithm>
#include <tuple>

namespace sim {
namespace {

const std::string kAny = "...";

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

// How far a line's time lies outside the expectation's range.
int64_t TimeOff(const Expectation& e, int64_t time) {
  if (!e.timed) return 0;
  return time < e.from ? e.from - time : time > e.to ? time - e.to : 0;
}

// The line of closest text; between equals, the one of closest time, then
// the first after `from`, then the last before it.
size_t NearMiss(const Expectation& e, const std::vector<TraceEntry>& trace, size_t from) {
  // The trace's size means none chosen yet, and is also what an empty trace returns.
  size_t best = trace.size();
  std::tuple<size_t, int64_t, bool, size_t> bestRank;
  for (size_t i = 0; i < trace.size(); i++) {
    auto rank = std::make_tuple(PatternDistance(e.text, trace[i].text), TimeOff(e, trace[i].time), i < from,
                                i < from ? from - i : i - from);
    if (best == trace.size() || rank < bestRank) {
      best = i;
      bestRank = rank;
    }
  }
  return best;
}

std::string Written(const Expectation& e) {
  if (e.forbidden) return ">! " + e.text;
  if (!e.timed) return "> " + e.text;
  std::string time = std::to_string(e.from);
  if (e.to != e.from) time += ".." + std::to_string(e.to);
  return "> " + time + " " + e.text;
}

std::string NearMissWhy(const Failure& f, const std::vector<TraceEntry>& trace) {
  const Expectation& e = *f.expectation;
  size_t differ = PatternDistance(e.text, trace[f.at].text);
  std::string why = "  the line marked ~~ ";
  if (differ > 0)
    why += "is the nearest text (" + std::to_string(differ) + (differ == 1 ? " character differs" : " characters differ");
  else
    why += "has the text";
  if (TimeOff(e, trace[f.at].time) > 0) return why + (differ > 0 ? "), " : ", ") + "at a time outside the range\n";
  // A distance of 0 means the text matches, and the time is in range by now, so Find would have
  // taken this line had it stood at or after f.from.
  if (differ == 0) return why + ", before where it was looked for\n";
  return why + ")\n";
}

std::string ReportOne(const Failure& f, const std::vector<TraceEntry>& trace, const std::string& fileName,
                      const std::function<std::string(const TraceEntry&)>& format) {
  const Expectation& e = *f.expectation;
  bool atLine = f.at < trace.size();
  std::string what = e.forbidden ? "a forbidden line is there (marked !!): " : "no line matches: ";
  std::string out = DiagnosticText({fileName, (size_t)e.line, 1, Severity::Error, what + Written(e)}) + "\n";
  if (!e.forbidden && atLine) out += NearMissWhy(f, trace);
  out += f.from >= trace.size() ? "  looked for after the last line of the trace\n"
         : atLine && f.at == f.from ? "  looked for from that line on\n"
                                    : "  looked for from the line marked >>\n";
  std::vector<bool> shown(trace.size(), false);
  auto show = [&](size_t a, size_t b) {
    for (size_t i = a; i < std::min(b, trace.size()); i++) shown[i] = true;
  };
  show(f.from >= 3 ? f.from - 3 : 0, f.from + 8);
  if (atLine) show(f.at >= 2 ? f.at - 2 : 0, f.at + 3);
  if (f.from >= trace.size()) show(trace.size() >= 3 ? trace.size() - 3 : 0, trace.size());
  for (size_t i = 0; i < trace.size(); i++) {
    if (!shown[i]) {
      // One ellipsis stands for a whole run of hidden lines, written at the run's first line;
      // lines hidden at the top of the trace get none.
      if (i > 0 && shown[i - 1]) out += "     ...\n";
      continue;
    }
    std::string sign = !atLine || i != f.at ? "   " : e.forbidden ? "!! " : "~~ ";
    if (i == f.from && sign == "   ") sign = ">> ";
    out += "  " + sign + format(trace[i]) + "\n";
  }
  return out;
}

}  // namespace

bool TextMatches(const std::string& pattern, const std::string& text) {
  size_t any = pattern.find(kAny);
  if (any == std::string::npos) return pattern == text;
  if (text.compare(0, any, pattern, 0, any) != 0) return false;
  size_t p = any + kAny.size(), t = any;
  for (;;) {
    size_t next = pattern.find(kAny, p);
    std::string piece = pattern.substr(p, next == std::string::npos ? std::string::npos : next - p);
    // The length test keeps the last piece from reusing characters already matched: "a...a" does
    // not match "a".
    if (next == std::string::npos)  // the last piece ends the text
      return text.size() - t >= piece.size() && text.compare(text.size() - piece.size(), piece.size(), piece) == 0;
    // Taking the earliest place for a middle piece leaves the most text for the pieces after it,
    // so no other place need be tried. With "a...b...c" on "abbc" the first b is taken and t
    // becomes 2.
    size_t found = text.find(piece, t);
    if (found == std::string::npos) return false;
    t = found + piece.size();
    p = next + kAny.size();
  }
}

CheckResult Check(const std::vector<Expectation>& expectations, const std::vector<TraceEntry>& trace) {
  CheckResult result;
  result.checked = expectations.size();
  size_t from = 0, n = trace.size();
  std::vector<const Expectation*> forbidden;  // since the previous match
  auto endSpan = [&](size_t to) {
    for (const Expectation* f : forbidden) {
      size_t at = Find(*f, trace, from, to);
      if (at < to) result.failures.push_back({f, from, at});
    }
    forbidden.clear();
  };
  for (const Expectation& e : expectations) {
    if (e.forbidden) {
      forbidden.push_back(&e);
      continue;
    }
    size_t match = Find(e, trace, from, n);
    if (match == n) {
      result.failures.push_back({&e, from, NearMiss(e, trace, from)});
      continue;
    }
    // The span must close before `from` moves: endSpan searches from the old position up to the
    // matched line, which it leaves out.
    endSpan(match);
    from = match + 1;
  }
  endSpan(n);
  // A `>!` is judged when its span closes, which can be after a later `>` has already failed, so
  // file order is restored here. Comparing pointers gives that order because they all point into
  // one vector.
  std::sort(result.failures.begin(), result.failures.end(),
            [](const Failure& a, const Failure& b) { return a.expectation < b.expectation; });
  return result;
}

std::string Report(const CheckResult& result, const std::vector<TraceEntry>& trace,
                   const std::string& fileName,
                   const std::function<std::string(const TraceEntry&)>& format) {
  std::string out;
  for (const Failure& f : result.failures) out += ReportOne(f, trace, fileName, format);
  size_t failed = result.failures.size();
  if (failed == 0) return out + fileName + ": " + std::to_string(result.checked) + " expectations hold\n";
  return out + fileName + ": " + std::to_string(failed) + " of " + std::to_string(result.checked) +
         (failed == 1 ? " expectations fails\n" : " expectations fail\n");
}

}  // namespace sim
