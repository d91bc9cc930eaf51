// Marks on the checks of cesim's conformance tests that Windows answers
// otherwise (tests/support/known_difference.h, where they are plain scopes,
// says how to use them). Here each mark prints one line the Windows stage
// reads (scripts/wine/run-wine-tests):
//   [ KNOWN    ] FILE:LINE: REASON    a check inside failed, as expected
//   [ NO DIFF  ] FILE:LINE: REASON    every check inside passed
//   [ CESIM    ] FILE:LINE: REASON    the checks there were not run
// A failure inside a KNOWN_DIFFERENCE, on the thread that runs it, does not
// fail the test; its text follows the line, indented.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

namespace conformance {

class KnownDifference {
 public:
  KnownDifference(bool applies, const char* reason, const char* file, int line);
  ~KnownDifference();
  KnownDifference(const KnownDifference&) = delete;
  KnownDifference& operator=(const KnownDifference&) = delete;
  // True once: the scope's body runs one time.
  bool Enter();

 private:
  const char* reason_;
  const char* file_;
  int line_;
  bool entered_ = false;
  ::testing::TestPartResultArray results_;
  std::unique_ptr<::testing::ScopedFakeTestPartResultReporter> interception_;
};

// Prints the line of a check not run on Windows; always true.
bool NotRunHere(const char* reason, const char* file, int line);

}  // namespace conformance

#define KNOWN_DIFFERENCE_IF(condition, reason)                                                      \
  for (::conformance::KnownDifference known_difference_((condition), (reason), __FILE__, __LINE__); \
       known_difference_.Enter();)
#define KNOWN_DIFFERENCE(reason) KNOWN_DIFFERENCE_IF(true, reason)
#define CESIM_ONLY(reason)                                            \
  if (::conformance::NotRunHere((reason), __FILE__, __LINE__)) { \
  } else
#define CESIM_ONLY_TEST(reason)                                 \
  if (::conformance::NotRunHere((reason), __FILE__, __LINE__)) \
  GTEST_SKIP() << "cesim: " << (reason)
