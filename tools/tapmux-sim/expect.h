// Checking a trace against a script's expectations, and the report of the
// first one that fails.
#pragma once

#include "script.h"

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

struct CheckResult {
  bool ok = true;
  const Expectation* failed = nullptr;
  size_t from = 0;     // the trace line the failed expectation was looked for from
  size_t at = 0;       // >!: the line that matched; >: a line with the text but
                       // outside the time range, or the end when there is none
};

CheckResult Check(const std::vector<Expectation>& expectations, const std::vector<TraceEntry>& trace);

// What failed and the trace lines around it, each printed by `format`.
std::string Report(const CheckResult& result, const std::vector<TraceEntry>& trace,
                   const std::string& fileName,
                   const std::function<std::string(const TraceEntry&)>& format);

}  // namespace sim
