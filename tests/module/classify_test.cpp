// Classification of press times into gestures, as a table.
#include "hook/classify_presses.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  // Key-down and key-up times in turn, starting with a down: an odd count means the key is still
  // held, an even one that it is released.
  std::vector<DWORD> times;
  DWORD now;
  bool hasDoubleClick;
  std::vector<UINT> gestures;
  // How many entries are used up; 0 while waiting leaves them for a later call.
  size_t consumed;
  // Rows are filled by position, so one that changes only the double-click timeout must write this
  // one too, as "300, 100" does.
  DWORD keyPressTimeout = 300;
  DWORD doubleClickTimeout = 300;
};

// Wrap + 300 overflows to 44, yet 44 - Wrap in unsigned arithmetic is still 300.
const DWORD Wrap = 0xFFFFFF00;  // 256 ms before the tick count wraps

// A timeout counts as reached at exactly its length: held from 1000, nothing at 1299, LongPress at
// 1300. The wait for a second press runs from the key-up, so a release at 1050 becomes a Click at
// 1350.
const Case kCases[] = {
    {"nothing recorded", {}, 1000, true, {}, 0},
    {"held short of the timeout", {1000}, 1299, false, {}, 0},
    {"held for the timeout", {1000}, 1300, false, {LongPress}, 1},
    {"held, longer press timeout", {1000}, 1400, true, {}, 0, 500},
    {"released, no DoubleClick action", {1000, 1050}, 1050, false, {Click}, 2},
    {"released, DoubleClick action, waiting", {1000, 1050}, 1349, true, {}, 0},
    {"released, DoubleClick action, timed out", {1000, 1050}, 1350, true, {Click}, 2},
    {"released, shorter double-click timeout", {1000, 1050}, 1150, true, {Click}, 2, 300, 100},
    {"second key-down", {1000, 1050, 1100}, 1100, true, {DoubleClick}, 3},
    {"second key-down without DoubleClick action", {1000, 1050, 1100}, 1100, false, {DoubleClick}, 3},
    {"two full presses", {1000, 1050, 1100, 1150}, 1150, false, {DoubleClick}, 4},
    {"five entries in one scan", {1000, 1050, 1100, 1150, 1200}, 1200, true, {DoubleClick}, 3},
    {"six entries, last pair waits", {1000, 1050, 1100, 1150, 1200, 1250}, 1250, true,
     {DoubleClick}, 4},
    {"six entries, last pair clicks", {1000, 1050, 1100, 1150, 1200, 1250}, 1250, false,
     {DoubleClick, Click}, 6},
    {"seven entries, the last held", {1000, 1050, 1100, 1150, 1200, 1250, 1300}, 1600, true,
     {DoubleClick, DoubleClick, LongPress}, 7},
    {"held across the wrap, short", {Wrap}, Wrap + 299, false, {}, 0},
    {"held across the wrap", {Wrap}, Wrap + 300, false, {LongPress}, 1},
    {"released across the wrap, waiting", {Wrap + 200, Wrap + 300}, Wrap + 599, true, {}, 0},
    {"released across the wrap, timed out", {Wrap + 200, Wrap + 300}, Wrap + 600, true, {Click}, 2},
};

class ClassifyTest : public ::testing::TestWithParam<Case> {};

TEST_P(ClassifyTest, GivesTheGesturesAndConsumes) {
  const Case& c = GetParam();
  // For the empty row data() may be null, with a count of 0.
  Classification result = ClassifyPresses(c.times.data(), (DWORD)c.times.size(), c.now,
                                          c.keyPressTimeout, c.doubleClickTimeout, c.hasDoubleClick);
  EXPECT_EQ(std::vector<UINT>(result.Gestures, result.Gestures + result.GestureCount), c.gestures);
  EXPECT_EQ(result.Consumed, c.consumed);
}

INSTANTIATE_TEST_SUITE_P(Table, ClassifyTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores, and must be
                           // unique, so rows must differ in more than punctuation: "held, longer"
                           // becomes "held__longer".
                           for (const char* p = info.param.name; *p; ++p)
                             name += isalnum((unsigned char)*p) ? *p : '_';
                           return name;
                         });

}  // namespace
