// The marks on checks that Windows answers otherwise: a known difference
// takes the failures of its scope's checks on the calling thread (the
// interception GoogleTest gives its own tests of failures) and says what
// became of them.
#include "support/known_difference.h"

#include <cstdio>

namespace conformance {
namespace {

const char* BaseName(const char* path) {
  const char* name = path;
  for (const char* c = path; *c; c++)
    if (*c == '/' || *c == '\\') name = c + 1;
  return name;
}

void Say(const char* tag, const char* reason, const char* file, int line) {
  std::printf("[ %-8s ] %s:%d: %s\n", tag, BaseName(file), line, reason);
  std::fflush(stdout);
}

// A failure's text, each line indented under the mark's line.
void Show(const ::testing::TestPartResult& result) {
  std::printf("      %s:%d: ", BaseName(result.file_name() ? result.file_name() : "?"), result.line_number());
  for (const char* c = result.message(); *c; c++) {
    std::putchar(*c);
    if (*c == '\n' && c[1]) std::fputs("      ", stdout);
  }
  std::putchar('\n');
}

}  // namespace

KnownDifference::KnownDifference(bool applies, const char* reason, const char* file, int line)
    : reason_(reason), file_(file), line_(line) {
  if (applies)
    interception_.reset(new ::testing::ScopedFakeTestPartResultReporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results_));
}

KnownDifference::~KnownDifference() {
  if (!interception_) return;
  interception_.reset();
  int failed = 0;
  for (int i = 0; i < results_.size(); i++) failed += results_.GetTestPartResult(i).failed() ? 1 : 0;
  Say(failed ? "KNOWN" : "NO DIFF", reason_, file_, line_);
  for (int i = 0; i < results_.size(); i++)
    if (results_.GetTestPartResult(i).failed()) Show(results_.GetTestPartResult(i));
}

bool KnownDifference::Enter() {
  if (entered_) return false;
  entered_ = true;
  return true;
}

bool NotRunHere(const char* reason, const char* file, int line) {
  Say("CESIM", reason, file, line);
  return true;
}

}  // namespace conformance
