// Checking a trace against a script's expectations, and the report of every
// one that fails.
#pragma once

#include "tools/scenario/script.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct TraceEntry {
  int64_t time;      // script time
  std::string text;  // without the time and without a note
};

// Whether `text` equals `pattern`, where each "..." in the pattern matches
// any run of characters, none included.
bool TextMatches(const std::string& pattern, const std::string& text);

struct Failure {
  const Expectation* expectation;
  size_t from;  // the trace line it was looked for from (the trace's size: after the end)
  size_t at;    // >!: the line it forbids; >: the near miss, the line of closest
                // text anywhere in the trace; the trace's size when there is none
};

struct CheckResult {
  size_t checked = 0;              // expectations
  std::vector<Failure> failures;   // in file order
  bool ok() const { return failures.empty(); }
};

// Every expectation in turn. A `>` that fails leaves the search where it
// was: the next one is looked for from the same line, and a `>!` before it
// spans up to the next `>` that matches.
CheckResult Check(const std::vector<Expectation>& expectations, const std::vector<TraceEntry>& trace);

// Each failure with the trace lines around it, each printed by `format`,
// then how many failed.
std::string Report(const CheckResult& result, const std::vector<TraceEntry>& trace,
                   const std::string& fileName,
                   const std::function<std::string(const TraceEntry&)>& format);

}  // namespace sim
