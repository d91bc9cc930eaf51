// The reference's list of diagnostics: each example gives the diagnostic it
// stands for, of its severity, in the one form every tool writes.
#include "tools/checker/diagnostics.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace {

// "FILE:LINE:COLUMN: error|warning|note: MESSAGE".
bool InTheForm(const std::string& line) {
  for (const char* severity : {": error: ", ": warning: ", ": note: "}) {
    size_t at = line.find(severity);
    // A marker that ends the line has no message after it, so it does not count.
    if (at == std::string::npos || at + std::strlen(severity) >= line.size()) continue;
    std::string place = line.substr(0, at);
    // The place is read from its right end, so a colon within the file name does no harm. For
    // "a.reg:5:1" column is 7 and row is 5: the digits checked are "5" and "1", and "a.reg" is
    // left as the name.
    size_t column = place.rfind(':'), row = column == std::string::npos ? column : place.rfind(':', column - 1);
    auto digits = [&](size_t from, size_t to) {
      if (from >= to) return false;
      for (size_t i = from; i < to; i++)
        if (!std::isdigit((unsigned char)place[i])) return false;
      return true;
    };
    // A row of 0 would mean an empty file name.
    if (row != std::string::npos && row > 0 && digits(row + 1, column) && digits(column + 1, place.size())) return true;
  }
  return false;
}

TEST(DiagnosticsTest, EachExampleGivesItsDiagnostic) {
  for (const sim::DiagnosticExample& example : sim::DiagnosticExamples()) {
    std::vector<std::string> lines = sim::ExampleDiagnostics(example, TAPMUX_EXPLAIN_MODULE_PATH);
    // Each line an example gives must have the form, but one line with both the severity and the
    // mark is enough: an example may give other diagnostics beside its own.
    bool found = false;
    for (const std::string& line : lines) {
      EXPECT_TRUE(InTheForm(line)) << line;
      std::string severity = std::string(": ") + sim::SeverityWord(example.severity) + ": ";
      found = found || (line.find(severity) != std::string::npos && line.find(example.mark) != std::string::npos);
    }
    EXPECT_TRUE(found) << example.what << ": no " << sim::SeverityWord(example.severity) << " with \""
                       << example.mark << "\" among " << ::testing::PrintToString(lines);
  }
}

}  // namespace
