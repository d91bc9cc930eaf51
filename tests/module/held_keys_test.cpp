// The table of keys the module holds, where a script cannot reach: a host
// that never sends key-ups fills it, and the unload releases what is left
// in the order it was pressed, whichever slots the presses took.
#include "tests/module/hook_harness.h"

namespace hook {
namespace {

const int Keys = 18;  // 0 to 16 remapped to VK 65 + index, 17 a gesture key

std::string Configuration() {
  std::string reg;
  for (int key = 0; key < 17; key++) reg += RemapKey(std::to_string(key), 65 + key);
  return reg + GestureKey("17");
}

std::vector<std::string> KeyEvents() {
  std::vector<std::string> lines;
  for (const std::string& line : cesim::TraceTexts())
    if (line.rfind("keybd_event(", 0) == 0) lines.push_back(line);
  return lines;
}

class HeldKeysTest : public HookTest {};

// Sixteen keys held fill the table (a gesture key's taken key-down holds a
// place too); the next press releases the oldest to make room, whose
// key-up then has nothing to release. Every other key-up releases its key.
TEST_F(HeldKeysTest, AFullTableReleasesItsOldestPress) {
  Start(Configuration(), Names(Keys));
  EXPECT_EQ(host_->Down(17), 0);
  for (int key = 0; key < 16; key++) EXPECT_EQ(host_->Down(key), 0);
  Lines expected;
  for (int key = 0; key < 15; key++) expected.push_back(Press(65 + key));
  expected.push_back(Press(80));  // key 15: the gesture key's place is the oldest
  EXPECT_EQ(KeyEvents(), expected);
  cesim::ClearTrace();
  EXPECT_EQ(host_->Down(16), 0);
  EXPECT_EQ(KeyEvents(), (Lines{Release(65), Press(81)}));
  cesim::ClearTrace();
  EXPECT_EQ(host_->Up(17), 0) << "the gesture key, forgotten to make room, still has its rule";
  EXPECT_EQ(host_->Up(0), 0);
  EXPECT_EQ(KeyEvents(), Lines{}) << "key 0's key was released to make room";
  for (int key = 1; key <= 16; key++) EXPECT_EQ(host_->Up(key), 0);
  Lines released;
  for (int key = 1; key <= 16; key++) released.push_back(Release(65 + key));
  EXPECT_EQ(KeyEvents(), released);
  EXPECT_TRUE(cesim::kbd::KeysDown().empty());
}

TEST_F(HeldKeysTest, UnloadReleasesWhatIsHeldInTheOrderItWasPressed) {
  Start(Configuration(), Names(Keys));
  host_->Down(1);
  host_->Down(2);
  host_->Up(1);    // frees the first place
  host_->Down(3);  // takes it
  host_->Down(4);
  cesim::ClearTrace();
  Unload();
  EXPECT_EQ(KeyEvents(), (Lines{Release(67), Release(68), Release(69)}));
  EXPECT_TRUE(cesim::kbd::KeysDown().empty());
}

}  // namespace
}  // namespace hook
