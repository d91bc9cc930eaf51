// The marks themselves: a known difference takes its scope's failures and
// says so, says when nothing inside failed, and leaves the checks outside
// its scope alone; a cesim-only check is not run.
#include "support/known_difference.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace {

bool Says(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

TEST(KnownDifference, TakesTheFailuresOfItsScopeAndSaysWhatBecameOfThem) {
  testing::internal::CaptureStdout();
  KNOWN_DIFFERENCE("differs") { EXPECT_EQ(1, 2) << "inside"; }
  KNOWN_DIFFERENCE("holds now") { EXPECT_EQ(1, 1); }
  KNOWN_DIFFERENCE_IF(false, "elsewhere") { EXPECT_EQ(3, 3); }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Says(out, "[ KNOWN    ] known_difference_test.cpp:17: differs\n")) << out;
  EXPECT_TRUE(Says(out, "inside")) << out;
  EXPECT_TRUE(Says(out, "[ NO DIFF  ] known_difference_test.cpp:18: holds now\n")) << out;
  EXPECT_FALSE(Says(out, "elsewhere")) << out;
}

TEST(KnownDifference, AFailureOutsideItsScopeOrInAScopeThatDoesNotApplyStillFails) {
  EXPECT_NONFATAL_FAILURE(
      {
        KNOWN_DIFFERENCE("differs") {}
        EXPECT_EQ(1, 2) << "after the scope";
      },
      "after the scope");
  EXPECT_NONFATAL_FAILURE(KNOWN_DIFFERENCE_IF(false, "elsewhere") { EXPECT_EQ(1, 2) << "not here"; }, "not here");
}

TEST(CesimOnly, ItsChecksDoNotRun) {
  testing::internal::CaptureStdout();
  bool ran = false;
  CESIM_ONLY("a simulation's") { ran = true; }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(Says(out, "[ CESIM    ] known_difference_test.cpp:40: a simulation's\n")) << out;
}

}  // namespace
