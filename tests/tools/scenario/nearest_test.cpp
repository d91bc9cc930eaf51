// Distances between texts: edits, "..." in patterns, and the nearest name.
#include "tools/scenario/nearest.h"

#include <gtest/gtest.h>

namespace {

TEST(NearestTest, Distances) {
  struct Case {
    const char* a;
    const char* b;
    size_t distance, pattern;  // Distance(a, b), PatternDistance(a, b)
  };
  std::vector<Case> cases = {
      {"", "", 0, 0},
      {"", "abc", 3, 3},
      {"abc", "", 3, 3},
      {"kitten", "sitting", 3, 3},
      {"Camera", "camera", 1, 1},
      {"...", "anything", 8, 0},
      {"Key...(1, 2)", "KeyTrap(1, 3)", 5, 1},
      {"a...c", "ab", 4, 1},
      {"a...b...c", "xaybzc", 7, 1},
      {"x......y", "x", 7, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim::Distance(c.a, c.b), c.distance) << c.a << " / " << c.b;
    EXPECT_EQ(sim::PatternDistance(c.a, c.b), c.pattern) << c.a << " / " << c.b;
  }
}

TEST(NearestTest, NearestNameAndSuggestion) {
  std::vector<std::string> names = {"Up", "Down", "Camera", "CAMERA2", "VolUp"};
  struct Case {
    const char* word;
    const char* nearest;
    const char* suggestion;
  };
  std::vector<Case> cases = {
      {"camera", "Camera", "Camera"},  // case counts less than a letter more
      {"CAMERA", "Camera", "Camera"},  // and then by its own count
      {"Vol", "VolUp", ""},            // nearest, but two letters of three are not a slip
      {"Dwon", "Down", ""},
      {"Dow", "Down", "Down"},
      {"Power", "Down", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names[sim::Nearest(c.word, names)], c.nearest) << c.word;
    EXPECT_EQ(sim::Suggestion(c.word, names), c.suggestion) << c.word;
  }
  EXPECT_EQ(sim::Nearest("x", {}), 0u);
  EXPECT_EQ(sim::Suggestion("x", {}), "");
}

}  // namespace
