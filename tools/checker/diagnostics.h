// The list of the diagnostics the configuration's tools give, for the
// reference (docs/configuration.md): each with an example that makes it
// and its fix. The reference shows what the tools say for each example, so
// the list cannot drift from them; a test checks that each example gives
// the diagnostic it stands for.
#pragma once

#include "tools/scenario/diagnostic.h"

#include <string>
#include <vector>

namespace sim {

struct DiagnosticExample {
  const char* group;    // the part of the reference it stands in
  const char* what;     // the mistake, in a few words
  Severity severity;
  const char* file;     // the example's name: *.toml (compiled, then checked), *.reg or *.xml (checked), *.sim (a script)
  const char* input;    // its text
  const char* keys;     // the key table given with --keys; "" for none
  const char* mark;     // a part of the diagnostic's message that tells it from the others
  const char* fix;      // the fix, in words ("" when the message says it)
};

const std::vector<DiagnosticExample>& DiagnosticExamples();

// What the tools write for the example: tapmux-conf compile's errors, or
// the checker's findings (as tapmux-sim --lint writes them), or a script's
// error; a diagnostic a line.
std::vector<std::string> ExampleDiagnostics(const DiagnosticExample& example, const std::string& modulePath);

}  // namespace sim
