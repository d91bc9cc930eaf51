// Every number the loader reads with a meaning per value is offered by
// name, and only the numbers of its range: a row added to the table of
// values without names, or names for a number outside the range, fail here.
#include "tools/names/virtual_keys.h"
#include "config/values.h"
#include "platform/text/utf8.h"
#include "settings/choices.h"
#include "settings/key_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

bool Quantity(const ValueDef& def) { return def.High == 0x7FFFFFFF && def.Low >= 0; }
bool Flag(const ValueDef& def) { return def.Kind == FlagKind || def.Low == (LONG)0x80000000; }
bool Text(const ValueDef& def) { return def.Kind == StringKind || def.Kind == EscapedKind; }

TEST(ChoicesTest, EveryChoiceOfTheTableIsNamedAndNoneOutsideItsRange) {
  int named = 0;
  for (DWORD row = 0; row < ValueCount; row++) {
    const ValueDef& def = Values[row];
    DWORD count = 0;
    const Choice* choices = RowChoices(row, &count);
    std::string name = text::Narrow(def.Name);
    if (Text(def) || Flag(def) || Quantity(def) || IsKeyCodeRow(row)) {
      EXPECT_EQ(choices, nullptr) << name << " is no choice";
      continue;
    }
    ASSERT_NE(choices, nullptr) << name << " is read as a number with a meaning per value, but has no names";
    std::set<LONG> wanted;
    for (LONG v = def.Low; v <= def.High; v++) wanted.insert(v);
    if (def.Also != 0) wanted.insert(def.Also);
    std::set<LONG> offered;
    std::set<std::u16string> names;
    for (DWORD i = 0; i < count; i++) {
      offered.insert(choices[i].Value);
      names.insert(choices[i].Name);
      EXPECT_EQ(ChoiceName(row, choices[i].Value), choices[i].Name);
      if (i > 0) {
        EXPECT_LT(choices[i - 1].Value, choices[i].Value) << name << ": in value order";
      }
    }
    EXPECT_EQ(offered, wanted) << name;
    EXPECT_EQ(names.size(), count) << name << ": two choices of one name";
    EXPECT_EQ(ChoiceName(row, def.High + 1), nullptr);
    named++;
  }
  EXPECT_EQ(named, 8);  // MatchType, KeyMode, ActionType, Target, Method, PowerType, RotationType, RotationAngle
}

TEST(ChoicesTest, KeyCodesAreNamedAsTheReadableFormatNamesThem) {
  for (LONG code = 0; code <= 255; code++) {
    WCHAR name[KeyCodeNameChars];
    DWORD length = KeyCodeName(code, name);
    EXPECT_EQ(text::Narrow(std::u16string(name, length)), conf::VirtualKeyWord(code)) << code;
  }
  WCHAR name[KeyCodeNameChars];
  EXPECT_EQ(KeyCodeName(256, name), 0u);
  EXPECT_EQ(KeyCodeName(-1, name), 0u);
  int rows = 0;
  for (DWORD row = 0; row < ValueCount; row++)
    if (IsKeyCodeRow(row)) {
      rows++;
      EXPECT_EQ(Values[row].Low, 1);
      EXPECT_EQ(Values[row].High, 254);
      EXPECT_EQ(Values[row].Also, -1);
    }
  EXPECT_EQ(rows, 2);  // KeyMapCode, KeyCode
}

}  // namespace
