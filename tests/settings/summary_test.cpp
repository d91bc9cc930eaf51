// The words of the key list and of a rule's gesture buttons, from the
// model: what the loader will make of each value, said the way a key's
// line says it.
#include "tests/settings/settings_fixture.h"

#include "platform/text/utf8.h"
#include "settings/memory.h"
#include "settings/reg_file.h"
#include "settings/summary.h"

namespace settings_test {
namespace {

// Builds settings models from .reg sections in memory and checks the words that SummarizeKey and
// SummarizeAction write about them. Small helpers put together the sections for key 3; the fixture
// sends them through PrepareImport and LoadModelFrom, so the model does not come from the
// registry. The summary is written to a RegBuffer, copied out as a narrow string and compared. The
// table tests reuse one model, which they free before each refill and which the teardown frees at
// the end.
std::string Ascii(const RegBuffer& text) {
  return text::Narrow(std::u16string(RegBufferUnits(text), RegBufferUnitCount(text)));
}

class SummaryTest : public SettingsTest {
 protected:
  // The model of `sections` (a .reg file's sections after its header).
  void Model(const std::string& sections) {
    std::string file = RegFile(sections);
    ImportPlan plan;
    // With no current tree to start from, the plan holds just the given sections.
    PrepareImport((const BYTE*)file.data(), file.size(), nullptr, &plan);
    // An ASSERT leaves only this helper, so after a failure here the calling test goes on with the
    // model as it stands.
    ASSERT_EQ(plan.Result, ImportReady) << "line " << plan.Line;
    ASSERT_TRUE(LoadModelFrom(model_, plan.Tree));
    FreeImportPlan(plan);
  }
  void TearDown() override {
    FreeModel(model_);
    SettingsTest::TearDown();
  }
  // Checks that the summary succeeds and returns its line; doesNothing is an output that the
  // caller checks for itself.
  std::string Key(KeyId id, bool* doesNothing) {
    RegBuffer text;
    RegBufferInit(text, AppMemory);
    EXPECT_TRUE(SummarizeKey(model_, id, u"Camera", text, doesNothing));
    std::string line = Ascii(text);
    RegBufferFree(text);
    return line;
  }
  // Starts as nulls because the table tests call FreeModel on it before their first load.
  SettingsModel model_ = {nullptr, nullptr};
};

// The fallback rule of key 3, already taking the key; without Bound around it the key has no
// Active value of its own.
std::string Rule(const std::string& values) { return Section(KeyPath("3") + "\\*", Dword("ProcessKey", 1) + values); }
std::string Action(const char* gesture, const std::string& values) {
  return Section(KeyPath("3") + "\\*\\" + gesture, values);
}
std::string Bound(const std::string& rest) { return Section(KeyPath("3"), Dword("Active", 1)) + rest; }

TEST_F(SummaryTest, AKeyLineSaysWhatTheFallbackRuleDoes) {
  struct Case {
    std::string sections;
    std::string line;
    bool doesNothing;
  };
  // The flag is true while the key behaves as if unbound: not set, off, or passed on. A key that
  // is taken does something even without an action, because its press no longer gets through, and
  // so does a window rule under a key that otherwise passes. 0x21 is the virtual key code of
  // PageUp. A repeat interval without RepeatKey is left unsaid, and the code 0xFFFFFFFF, which is
  // -1, maps to no key.
  const Case cases[] = {
      {"", "Camera: not set", true},
      {Section(KeyPath("3"), Dword("Active", 0)) + Rule(""), "Camera: off", true},
      {Bound(""), "Camera: passes", true},
      {Bound(Section(KeyPath("3") + "\\*", Dword("ProcessKey", 0))), "Camera: passes", true},
      {Bound(Rule("")), "Camera: is taken", false},
      {Bound(Rule("") + Action("Click", Dword("ActionType", 1) + Sz("Path", "\\Windows\\camera.exe")) +
             Action("LongPress", Dword("ActionType", 6))),
       "Camera: Click runs \\Windows\\camera.exe; LongPress toggles Bluetooth", false},
      // The loader reads no action of a rule in remap mode.
      {Bound(Rule(Dword("KeyMode", 1) + Dword("KeyMapCode", 0x21) + Dword("RepeatKey", 1) +
                  Dword("KeyRepeatInterval", 100)) +
             Action("Click", Dword("ActionType", 7))),
       "Camera: becomes PageUp, repeating every 100 ms", false},
      {Bound(Rule(Dword("KeyMode", 1) + Dword("KeyMapCode", 0x21) + Dword("KeyRepeatInterval", 100))),
       "Camera: becomes PageUp", false},
      {Bound(Rule(Dword("KeyMode", 1) + Dword("KeyMapCode", 0xFFFFFFFF))), "Camera: is taken", false},
      // A mode the loader gives no meaning takes the key; an action type
      // outside 1 to 11 is no action.
      {Bound(Rule(Dword("KeyMode", 2))), "Camera: is taken", false},
      {Bound(Rule("") + Action("DoubleClick", Dword("ActionType", 12))), "Camera: is taken", false},
      // Window rules: the key does something somewhere.
      {Bound(Section(KeyPath("3") + "\\office", Dword("ProcessKey", 1))), "Camera: passes; 1 more rule", false},
      {Bound(Section(KeyPath("3") + "\\office", "") + Rule("") + Section(KeyPath("3") + "\\games", "")),
       "Camera: is taken; 2 more rules", false},
  };
  for (const Case& c : cases) {
    FreeModel(model_);
    Model(c.sections);
    // Starts as the opposite of what is expected, so a summary that never sets it fails.
    bool doesNothing = !c.doesNothing;
    EXPECT_EQ(Key({3, 0}, &doesNothing), c.line) << c.sections;
    EXPECT_EQ(doesNothing, c.doesNothing) << c.sections;
  }
}

TEST_F(SummaryTest, EveryActionTypeIsSaidFromThePayloadItsTypeReads) {
  // A flag counts as set for any number but 0, as the Shift of 7 shows. Of KeyCode only the low
  // byte is said: 0x141 leaves 0x41, which is A. A RotationAngle counts quarter turns, so 3 gives
  // 270 degrees.
  const std::pair<std::string, std::string> cases[] = {
      {Dword("ActionType", 1) + Sz("Path", "\\Windows\\pword.exe") + Sz("Argument", "-n"),
       "runs \\Windows\\pword.exe -n"},
      {Dword("ActionType", 2) + Dword("KeyCode", 'C') + Dword("Ctrl", 1) + Dword("Shift", 7), "sends Ctrl+Shift+C"},
      {Dword("ActionType", 2) + Dword("KeyCode", 0xFFFFFFFF) + Dword("RWin", 1), "sends RWin+no key"},
      // Absent, KeyCode is 0 as the loader reads it.
      {Dword("ActionType", 2), "sends 0x00"},
      {Dword("ActionType", 2) + Dword("KeyCode", 0x141), "sends A"},
      {Dword("ActionType", 3) + Sz("Text", "Hi\\n"), "pastes \"Hi\\n\""},
      {Dword("ActionType", 3) + Sz("Text", "ok") + Dword("Method", 1), "types \"ok\""},
      {Dword("ActionType", 4) + Sz("Text", "Inbox") + Sz("Class", "tmail"), "brings \"Inbox\" of tmail forward"},
      {Dword("ActionType", 4) + Sz("Class", "tmail"), "brings tmail forward"},
      {Dword("ActionType", 4), "brings no window forward"},
      {Dword("ActionType", 5), "closes the window"},
      {Dword("ActionType", 5) + Dword("Minimize", 1), "minimizes the window"},
      {Dword("ActionType", 6) + Dword("Discoverable", 1), "toggles Bluetooth, discoverable"},
      {Dword("ActionType", 7), "toggles Wi-Fi"},
      {Dword("ActionType", 8), "toggles the screen"},
      {Dword("ActionType", 8) + Dword("PowerType", 1), "suspends"},
      {Dword("ActionType", 8) + Dword("PowerType", 2), "resets the device"},
      {Dword("ActionType", 8) + Dword("PowerType", 3), "asks for no power state"},
      {Dword("ActionType", 9) + Dword("RotationAngle", 3), "rotates the screen to 270 degrees and back"},
      {Dword("ActionType", 9), "rotates the screen to 0 degrees and back"},
      {Dword("ActionType", 9) + Dword("RotationType", 1), "turns the screen a quarter"},
      {Dword("ActionType", 10), "hangs up the connection"},
      {Dword("ActionType", 11), "does its own press"},
      // Another type's payload is not read: the path of a SendKey action.
      {Dword("ActionType", 2) + Sz("Path", "x.exe") + Dword("KeyCode", 13), "sends Enter"},
      {Dword("ActionType", 0), "nothing"},
      // A string stored otherwise reads as empty.
      {Dword("ActionType", 1) + Dword("Path", 5), "runs "},
  };
  for (const auto& c : cases) {
    FreeModel(model_);
    Model(Bound(Rule("") + Action("Click", c.first)));
    Node rule = {nullptr, 0};
    // Exactly one rule must exist, the fallback; were there more, the action looked up below might
    // belong to another.
    ASSERT_EQ(ListRules(FindBinding(model_, {3, 0}), &rule, 1), 1u);
    RegBuffer text;
    RegBufferInit(text, AppMemory);
    EXPECT_TRUE(SummarizeAction(FindAction(rule, Click), text));
    EXPECT_EQ(Ascii(text), c.second) << c.first;
    RegBufferFree(text);
  }
}

TEST_F(SummaryTest, TheFnLayerIsAKeyOfItsOwn) {
  // Only the FN layer is bound. The plain key 3 must then read as not set, so neither layer falls
  // back on the other.
  Model(Section(KeyPath("FN+3"), Dword("Active", 1)) + Section(KeyPath("FN+3") + "\\*", Dword("ProcessKey", 1)) +
        Section(KeyPath("FN+3") + "\\*\\Click", Dword("ActionType", 7)));
  // Starts false so that the first call has to set it, and the second has to clear it again.
  bool doesNothing = false;
  EXPECT_EQ(Key({3, 0}, &doesNothing), "Camera: not set");
  EXPECT_TRUE(doesNothing);
  EXPECT_EQ(Key({3, 1}, &doesNothing), "Camera: Click toggles Wi-Fi");
  EXPECT_FALSE(doesNothing);
}

}  // namespace
}  // namespace settings_test
