// The registry loader: registry trees imported from .reg text, then
// LoadConfiguration() called on the booted device and the published
// configuration inspected.
#include "config/key_names.h"
#include "config/loader.h"
#include "config/publication.h"
#include "config/registry_values.h"
#include "device/vibration.h"
#include "support/device_fixture.h"
#include "support/loaded_configuration.h"
#include "support/model_checks.h"
#include "support/model_view.h"
#include "support/reg_text.h"
#include "tapmux.h"

#include "cesim/registry.h"
#include "platform/text/utf8.h"

#include <string>
#include <vector>

namespace {

const char RegHeader[] = "Windows Registry Editor Version 5.00\n\n";
const std::string Root = ConfigurationRoot;

// Built from the source directory, so the tests do not depend on the directory they are run from.
std::string Fixture(const char* name) {
  return std::string(TAPMUX_SOURCE_DIR) + "/tests/module/fixtures/" + name;
}

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }
typedef std::vector<std::u16string> Names;

// Adds to the device fixture the set-up that loads need, helpers that write registry trees, and a
// Load() that checks every configuration it returns. Tests change the registry, call Load() and
// then look up bindings and rules by key and entry.
class LoaderTest : public DeviceTest {
 protected:
  // The lock a load publishes under, and the events it needs when the
  // settings start the vibration thread.
  void SetUp() override {
    DeviceTest::SetUp();
    BeginLoads();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp(), while the device that the loads ran on still exists.
    EndLoads();
    DeviceTest::TearDown();
  }

  // Merges the text into the registry as it stands: keys and values from earlier imports remain
  // unless the body deletes them. A failed assertion leaves only this helper, and the test goes on
  // with the failure recorded.
  void Import(const std::string& body) {
    std::string error;
    ASSERT_TRUE(cesim::reg::ImportText(RegHeader + body, "test.reg", &error)) << error;
  }
  void ImportFixture(const char* name) {
    std::string error;
    ASSERT_TRUE(cesim::reg::ImportFile(Fixture(name), &error)) << error;
  }
  // A value with exactly these bytes, whatever its type says.
  void SetRaw(const std::u16string& path, const std::u16string& name, DWORD type,
              const std::vector<BYTE>& data) {
    // The key is created together with any missing parents, or opened if it is there already, so
    // several values can be set under one path.
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, NULL, 0, 0, NULL, &key, NULL),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, data.data(), (DWORD)data.size()),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // Stores the terminating NUL as well: "ab" becomes six bytes. SetRaw() is the way to a string
  // without one.
  void SetString(const std::u16string& path, const std::u16string& name, const std::u16string& text) {
    const BYTE* bytes = (const BYTE*)text.c_str();
    SetRaw(path, name, REG_SZ, std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(WCHAR)));
  }

  // Open handles besides the vibration thread's, which a load may open or close.
  static size_t KeyHandles() { return cesim::OpenHandles() - (VibrationThreadHandle ? 1 : 0); }

  // Every load in these tests goes through here, so key handles, the model's rules and the fresh
  // press state are checked each time, also under injected failures. The reference lasts until a
  // later load frees that configuration; a test that needs it longer must hold a ConfigReader.
  const Configuration& Load() {
    size_t handles = KeyHandles();
    LoadConfiguration();
    EXPECT_EQ(KeyHandles(), handles) << "a key was left open";
    Faults faults = ConfigurationFaults(*CurrentConfiguration());
    Faults fresh = FreshPressStateFaults(*CurrentConfiguration());
    faults.insert(faults.end(), fresh.begin(), fresh.end());
    EXPECT_TRUE(faults.empty()) << Describe(faults);
    return *CurrentConfiguration();
  }

  // Throws when there is no binding, since a function that returns a reference cannot use the
  // ASSERT macros. The exception fails the test before a null is used.
  static const KeyBinding& Binding(const Configuration& config, LONG index, BYTE fn = 0) {
    const KeyBinding* binding = FindBinding(config, KeyId{index, fn});
    if (!binding) throw std::runtime_error("no binding " + std::to_string(index));
    return *binding;
  }
  // Entry 0 is the fallback rule, read or default, so the other rules count from 1. An entry whose
  // key could not be opened is null and throws here.
  static const WindowRule& Rule(const KeyBinding& binding, DWORD index) {
    const WindowRule* rule = RuleAt(binding, index);
    if (!rule) throw std::runtime_error("empty rule entry " + std::to_string(index));
    return *rule;
  }
  // Gives the entries in order, so one comparison covers their number, order and kind. A default
  // rule is told by KeyMapCode -1 with an empty text; a rule read without a KeyMapCode has 0 there
  // and shows as an empty string instead.
  static std::vector<std::string> RuleTexts(const KeyBinding& binding) {
    std::vector<std::string> texts;
    for (DWORD i = 0; i < binding.RuleCount; i++) {
      const WindowRule* rule = binding.Rules[i];
      texts.push_back(!rule                                                       ? "<empty>"
                      : rule->KeyMapCode == -1 && rule->WindowText.Length == 0 ? "<default>"
                                                                                  : Narrow(Str(rule->WindowText)));
    }
    return texts;
  }
};

TEST_F(LoaderTest, EveryValueOfTheTableIsReadIntoItsField) {
  ImportFixture("values.reg");
  const Configuration& config = Load();

  const GlobalSettings& s = config.Settings;
  EXPECT_EQ(s.KeyPressTimeout, 500u);
  EXPECT_EQ(s.DoubleClickTimeout, 400u);
  EXPECT_EQ(s.VibrateOnKeyPress, 2u);
  EXPECT_EQ(s.VibrateOnAction, 3u);
  EXPECT_EQ(s.ProcessOnLock, 4u);
  EXPECT_EQ(List(config.ClassExceptions), (Names{u"Dialog", u"MS_SIPBUTTON"}));
  EXPECT_EQ(List(config.TextExceptions), (Names{u"Calendar"}));
  EXPECT_EQ(List(config.ProcessExceptions), (Names{u"games.exe", u"tmail.exe"}));

  const KeyBinding& key = Binding(config, 12);
  EXPECT_EQ(key.Active, 1);
  // The fallback rule comes first, and the others follow in the order their keys enumerate.
  ASSERT_EQ(RuleTexts(key), (std::vector<std::string>{"fallback.exe", "Four", "Seven", "Ten"}));
  const WindowRule& fallback = Rule(key, 0);
  EXPECT_EQ(fallback.ProcessKey, 1);
  EXPECT_EQ(fallback.MatchType, 2);
  EXPECT_EQ(fallback.KeyMode, 0);
  EXPECT_EQ(fallback.KeyMapCode, -1);
  EXPECT_EQ(fallback.KeyRepeatInterval, 100);
  EXPECT_EQ(fallback.RepeatKey, 1);

  auto run = ActionOf(fallback, Click).Payload.RunProgram;
  EXPECT_EQ(Str(run.Path), u"\\Windows\\camera.exe");
  EXPECT_EQ(Str(run.Argument), u"-fast");
  auto send = ActionOf(fallback, DoubleClick).Payload.SendKey;
  EXPECT_EQ(send.KeyCode, 0x41);
  EXPECT_EQ(send.Target, 1);
  EXPECT_TRUE(send.Ctrl == 1 && send.Shift == 1 && send.Alt == 1 && send.Win == 1 && send.RWin == 1);
  auto type = ActionOf(fallback, LongPress).Payload.TypeText;
  // The expected text has a real line break after the a, but a backslash and an n after the b.
  EXPECT_EQ(Str(type.Text), u"a\nb\\nc");
  EXPECT_EQ(type.Method, 1);

  const WindowRule& four = Rule(key, 1);
  auto activate = ActionOf(four, Click).Payload.ActivateWindow;
  EXPECT_EQ(Str(activate.Class), u"Worker");
  EXPECT_EQ(Str(activate.Text), u"Inbox\\n") << "no escapes outside TypeText";
  EXPECT_EQ(ActionOf(four, DoubleClick).Payload.CloseForeground.Minimize, 1);
  EXPECT_EQ(ActionOf(four, LongPress).Payload.ToggleBluetooth.Discoverable, 1);

  const WindowRule& seven = Rule(key, 2);
  EXPECT_EQ(seven.GestureActions[Click]->ActionType, ActionToggleWifi);
  EXPECT_EQ(ActionOf(seven, DoubleClick).Payload.PowerControl.PowerType, 2);
  auto rotate = ActionOf(seven, LongPress).Payload.RotateScreen;
  EXPECT_EQ(rotate.RotationType, 1);
  EXPECT_EQ(rotate.RotationAngle, 3);

  const WindowRule& ten = Rule(key, 3);
  EXPECT_EQ(ten.GestureActions[Click]->ActionType, ActionHangUpConnection);
  EXPECT_EQ(ten.GestureActions[DoubleClick]->ActionType, ActionNativeKeyPress);
  EXPECT_FALSE(ten.GestureActions[LongPress]) << "ActionType 12 gives no action";

  // The same key index on the FN layer is a binding of its own with its own rules.
  const KeyBinding& fnKey = Binding(config, 12, 1);
  ASSERT_EQ(fnKey.RuleCount, 2u);
  // This key has no fallback rule in the registry, so entry 0 is a built-in one: it processes
  // nothing and maps to nothing.
  EXPECT_EQ(Rule(fnKey, 0).KeyMapCode, -1) << "the default rule";
  EXPECT_FALSE(Rule(fnKey, 0).ProcessKey);
  const WindowRule& remap = Rule(fnKey, 1);
  EXPECT_EQ(remap.KeyMode, 1);
  // The code does not fit in one byte and has to arrive whole.
  EXPECT_EQ(remap.KeyMapCode, 0x141);
  EXPECT_EQ(remap.KeyRepeatInterval, 50);
  for (const Action* action : remap.GestureActions) EXPECT_FALSE(action) << "a remap rule has no actions";
}

TEST_F(LoaderTest, AbsentValuesGiveTheirDefaults) {
  ImportFixture("absent.reg");
  const Configuration& config = Load();

  const KeyBinding& key = Binding(config, 3);
  EXPECT_EQ(key.Active, 0);
  // The last entry was read from the registry but has no text, which is not the same as the
  // default rule in entry 0.
  ASSERT_EQ(RuleTexts(key), (std::vector<std::string>{"<default>", "Notes", ""}));
  const WindowRule& bare = Rule(key, 2);
  EXPECT_EQ(Str(bare.WindowText), u"") << "not the text of the rule read before it";
  EXPECT_TRUE(bare.ProcessKey == 0 && bare.MatchType == 0 && bare.KeyMode == 0);
  // The -1 belongs to the default rule only. Code that takes -1 to mean "no mapping" will not find
  // it in a rule that merely lacks the value.
  EXPECT_EQ(bare.KeyMapCode, 0) << "an absent KeyMapCode reads 0, not -1";
  EXPECT_TRUE(bare.KeyRepeatInterval == 0 && bare.RepeatKey == 0);
  EXPECT_FALSE(bare.GestureActions[Click]) << "no ActionType";
  EXPECT_FALSE(bare.GestureActions[DoubleClick]) << "ActionType 0";
  auto send = ActionOf(bare, LongPress).Payload.SendKey;
  EXPECT_EQ(send.KeyCode, 0) << "an absent KeyCode reads 0, not -1";
  EXPECT_TRUE(send.Target == 0 && !send.Ctrl && !send.Alt && !send.Shift && !send.Win && !send.RWin);

  const KeyBinding& noRules = Binding(config, 4);
  EXPECT_EQ(noRules.Active, 1);
  // A key without any rule subkeys still gets entry 0, so code that uses a binding can count on at
  // least one entry.
  EXPECT_EQ(RuleTexts(noRules), (std::vector<std::string>{"<default>"}));
  EXPECT_TRUE(config.ClassExceptions.Count == 0 && config.TextExceptions.Count == 0);
}

TEST_F(LoaderTest, AbsentPayloadValuesGiveZeroFalseOrEmpty) {
  for (int type = ActionRunProgram; type <= ActionNativeKeyPress; type++) {
    // Each round overwrites ActionType under the same key and writes no payload value, so every
    // payload field must come from its default.
    Import(GestureAction("1", "*", "Click", Dword("ActionType", type)));
    const Action* action = RuleAt(Binding(Load(), 1), 0)->GestureActions[Click];
    ASSERT_TRUE(action) << type;
    EXPECT_EQ(action->ActionType, type);
    const auto& p = action->Payload;
    // Types without a case here are checked only for being present and having the right type.
    switch (type) {
      case ActionSendKey:
        EXPECT_TRUE(p.SendKey.KeyCode == 0 && p.SendKey.Target == 0 && !p.SendKey.Ctrl && !p.SendKey.RWin);
        break;
      case ActionRunProgram:
        EXPECT_TRUE(p.RunProgram.Path.Length == 0 && p.RunProgram.Argument.Length == 0);
        break;
      case ActionTypeText: EXPECT_TRUE(p.TypeText.Text.Length == 0 && p.TypeText.Method == 0); break;
      case ActionActivateWindow:
        EXPECT_TRUE(p.ActivateWindow.Text.Length == 0 && p.ActivateWindow.Class.Length == 0);
        break;
      case ActionRotateScreen:
        EXPECT_TRUE(p.RotateScreen.RotationType == 0 && p.RotateScreen.RotationAngle == 0);
        break;
    }
  }
}

TEST_F(LoaderTest, SettingsKeepTheirValueWhileAbsent) {
  EXPECT_EQ(CurrentConfiguration()->Settings.KeyPressTimeout, 300u) << "before any load";
  Load();
  EXPECT_EQ(CurrentConfiguration()->Settings.KeyPressTimeout, 300u) << "no root key";
  // 500 differs from the initial 300, so the check below can tell a kept value from one reset to
  // its default.
  Import(Settings(Dword("KeyPressTimeout", 500) + Dword("ProcessOnLock", 1)));
  Load();
  // Deletes one value and sets the other to 0: the absent one keeps 500, while the explicit 0
  // replaces the 1.
  Import(Settings(DeletedValue("KeyPressTimeout") + Dword("ProcessOnLock", 0)));
  const GlobalSettings& s = Load().Settings;
  EXPECT_EQ(s.KeyPressTimeout, 500u);
  EXPECT_EQ(s.ProcessOnLock, 0u);
  // Never given in any import, so it still has its initial value after three loads.
  EXPECT_EQ(s.DoubleClickTimeout, 300u);
}

TEST_F(LoaderTest, MissingRootKeepsSettingsAndListsAndEmptiesTables) {
  ImportFixture("values.reg");
  Load();
  Import(Deleted(Root));
  const Configuration& config = Load();
  // Bindings are not carried over as the settings and lists are: without the root nothing is
  // bound.
  EXPECT_TRUE(config.BindingCount == 0);
  EXPECT_EQ(config.Settings.KeyPressTimeout, 500u);
  EXPECT_EQ(config.Settings.VibrateOnAction, 3u);
  EXPECT_EQ(List(config.ProcessExceptions), (Names{u"games.exe", u"tmail.exe"}));
}

TEST_F(LoaderTest, RootWithoutKeysReloadsSettingsAndLists) {
  ImportFixture("values.reg");
  Load();
  // The root stays, so what lies below it is read again: a list whose key is gone becomes empty,
  // and a list that lost one value keeps the rest. With the root itself missing, the lists would
  // have been kept.
  Import(Deleted(Root + "\\Keys") + Deleted(Root + "\\WindowExceptions\\Text") +
         Exceptions("Process", DeletedValue("games.exe")) + Settings(Dword("DoubleClickTimeout", 100)));
  const Configuration& config = Load();
  EXPECT_TRUE(config.BindingCount == 0);
  EXPECT_EQ(config.Settings.DoubleClickTimeout, 100u);
  EXPECT_EQ(config.ClassExceptions.Count, 2u);
  EXPECT_TRUE(config.TextExceptions.Count == 0) << "its key is gone";
  EXPECT_EQ(List(config.ProcessExceptions), (Names{u"tmail.exe"}));
}

TEST(KeyIdTest, SubkeyNamesParseToKeyIdsAndBack) {
  struct Case {
    const char* name;
    bool taken;
    LONG index;
    BYTE fn;
    const char* canonical;
  } cases[] = {
      {"12", true, 12, 0, "12"},       {"FN+12", true, 12, 1, "FN+12"}, {"fn+12", true, 12, 1, "FN+12"},
      {"Fn+12", true, 12, 1, "FN+12"}, {"007", true, 7, 0, "7"},        {"FN", true, 0, 0, "0"},
      {"FN+", true, 0, 1, "FN+0"},     {"FN+1+2", true, 1, 1, "FN+1"},  {"AB+3", false, 0, 0, ""},
      {"+3", false, 0, 0, ""},         {"5", true, 5, 0, "5"},          {"05", true, 5, 0, "5"},
      {" -4x", true, -4, 0, "-4"},     {"FN+ 9", true, 9, 1, "FN+9"},   {"abc", true, 0, 0, "0"},
  };
  for (const Case& c : cases) {
    KeyId id = {99, 1};
    ASSERT_EQ(ParseKeyId(text::Widen(c.name).c_str(), &id), c.taken) << c.name;
    if (!c.taken) continue;
    EXPECT_EQ(id.KeyIndex, c.index) << c.name;
    EXPECT_EQ(id.FnLayer, c.fn) << c.name;
    WCHAR name[16];
    DWORD length = CanonicalKeyName(id, name);
    EXPECT_EQ(Narrow(std::u16string(name, length)), c.canonical) << c.name;
  }
}

// A subkey's name is parsed to a key id, and the binding is then read from the key with that id's
// canonical name. "05" alone leads to "5", which does not exist, so nothing is bound. With both
// present, the two names give one binding, whose values come from "5". "fn+3" does bind, because
// registry names ignore case.
TEST_F(LoaderTest, BindingsAreReadThroughTheirCanonicalName) {
  struct Case {
    std::vector<std::string> subkeys;  // "name" or "name=Active"
    std::vector<std::pair<LONG, BYTE>> bindings;
    BYTE active;  // Active of the first binding
  } cases[] = {
      {{"5=1", "05=0"}, {{5, 0}}, 1},
      {{"05=1"}, {}, 0},
      {{"007=1"}, {}, 0},
      {{"fn+3=1"}, {{3, 1}}, 1},
      {{"FN=0", "0=1"}, {{0, 0}}, 1},
      {{"AB+3=1", "+3=1", "FN+1+2=1", "FN+1=0"}, {{1, 1}}, 0},
  };
  for (const Case& c : cases) {
    // Starts each case from an empty tree, so that no subkey of the case before can be enumerated.
    std::string body = Deleted(Root);
    for (const std::string& subkey : c.subkeys) {
      size_t eq = subkey.find('=');
      // The global Binding() makes registry text; without the colons the name would mean the
      // fixture's lookup.
      body += ::Binding(subkey.substr(0, eq), subkey.substr(eq + 1) == "1");
    }
    Import(body);
    const Configuration& config = Load();
    std::vector<std::pair<LONG, BYTE>> found;
    for (const KeyId& id : BoundKeys(config)) found.push_back({id.KeyIndex, id.FnLayer});
    EXPECT_EQ(found, c.bindings) << c.subkeys[0];
    // The first entry exists only if something was bound.
    if (!found.empty()) {
      EXPECT_EQ(config.Bindings[0]->Active, c.active) << c.subkeys[0];
    }
  }
}

TEST_F(LoaderTest, FallbackRuleTakesEntryZero) {
  // Subkeys enumerate in name order: " *" < "!a" < "*" < "**" < "games".
  struct Case {
    std::vector<std::string> rules;
    std::vector<std::string> expected;
  } cases[] = {
      {{"!a", "*", "games"}, {"*", "!a", "games"}},
      {{"!a", "games"}, {"<default>", "!a", "games"}},
      {{}, {"<default>"}},
      {{"*"}, {"*"}},
      {{" *", "**", "games"}, {"<default>", " *", "**", "games"}},
  };
  for (const Case& c : cases) {
    Import(Deleted(Root) + Section(KeyPath("1"), ""));
    for (const std::string& rule : c.rules)
      SetString(u"Software\\Quorvane\\Keys\\1\\" + text::Widen(rule), u"WindowText", text::Widen(rule));
    const KeyBinding& key = Binding(Load(), 1);
    EXPECT_EQ(RuleTexts(key), c.expected);
    EXPECT_EQ(key.RuleCount, c.expected.size());
  }
}

// Keys are opened in this order: the root, the three exception keys, Keys,
// then per binding its key, each rule and the rule's three action keys.
TEST_F(LoaderTest, KeysThatCannotBeOpenedSupplyNothing) {
  Import(::Rule("1", "a", Sz("WindowText", "a")) + GestureAction("1", "a", "Click", Dword("ActionType", 7)) +
         GestureAction("1", "a", "LongPress", Dword("ActionType", 10)) + ::Rule("1", "b", Sz("WindowText", "b")) +
         Section(KeyPath("2"), ""));
  struct Case {
    // Counts the calls in the order above. The root, the three exception keys and Keys are 1 to 5,
    // key 1 is 6 and rule a is 7; its Click, DoubleClick and LongPress are 8, 9 and 10.
    uint32_t failingOpen;
    std::vector<std::string> rulesOfKey1;  // empty: no binding 1
    bool longPress;
  } cases[] = {
      {6, {}, true},
      {7, {"<default>", "<empty>", "b"}, true},
      {8, {"<default>", "a", "b"}, true},
      {10, {"<default>", "a", "b"}, false},
  };
  for (const Case& c : cases) {
    // Only the call with that number fails, and the opens after it succeed again.
    cesim::Fail("RegOpenKeyExW", c.failingOpen, false);
    const Configuration& config = Load();
    cesim::ClearFailures();
    // Key 2 is read after the failure in every case, so its presence shows that the load went on.
    EXPECT_TRUE(FindBinding(config, KeyId{2, 0})) << c.failingOpen;
    const KeyBinding* key = FindBinding(config, KeyId{1, 0});
    if (c.rulesOfKey1.empty()) {
      EXPECT_FALSE(key) << c.failingOpen;
      continue;
    }
    ASSERT_TRUE(key);
    EXPECT_EQ(RuleTexts(*key), c.rulesOfKey1) << c.failingOpen;
    // Null when the open of rule a itself failed; there are no actions to check then.
    if (const WindowRule* a = RuleAt(*key, 1)) {
      EXPECT_EQ(!a->GestureActions[Click], c.failingOpen == 8);
      EXPECT_EQ(!!a->GestureActions[LongPress], c.longPress);
    }
  }
}

TEST_F(LoaderTest, EnumerationSkipsAnIndexThatFails) {
  Import(Section(KeyPath("1"), "") + Section(KeyPath("2"), "") + Section(KeyPath("3"), "") +
         Exceptions("Class", Sz("A", "") + Sz("B", "") + Sz("C", "")));
  // The second subkey of Keys and the first value of the Class list are lost. The loop must move
  // on to the next index after such an error and stop only at the end of the items, or key 3 and
  // the names B and C would be missing.
  cesim::Fail("RegEnumKeyExW", 2, false);
  cesim::Fail("RegEnumValueW", 1, false);
  const Configuration& config = Load();
  EXPECT_TRUE(FindBinding(config, KeyId{1, 0}) && !FindBinding(config, KeyId{2, 0}) &&
              FindBinding(config, KeyId{3, 0}));
  EXPECT_EQ(List(config.ClassExceptions), (Names{u"B", u"C"}));
}

TEST_F(LoaderTest, NumbersOfTheWrongSize) {
  const std::u16string root = u"Software\\Quorvane", rule = u"Software\\Quorvane\\Keys\\1\\*";
  // Puts 500 in force, a value that neither the initial 300 nor the 0x10 written below could
  // produce.
  Import(Settings(Dword("KeyPressTimeout", 500)));
  Load();
  // Eight bytes: the registry copies the first four and reports more data.
  SetRaw(root, u"KeyPressTimeout", REG_BINARY, {0x10, 0, 0, 0, 0, 0, 0, 0});
  // The preset is 300, or 0x0000012C. The two bytes 2C 02 replace its low half and give
  // 0x0000022C, which is 556.
  SetRaw(root, u"DoubleClickTimeout", REG_BINARY, {0x2C, 0x02});  // 556 over the preset's high bytes
  // One byte too many: although the first four would make 0x41, the rule must end up with its
  // preset of 0.
  SetRaw(rule, u"KeyMapCode", REG_BINARY, {0x41, 0, 0, 0, 1});
  SetRaw(rule, u"MatchType", REG_BINARY, {0x02});
  // The value's type is not looked at. The two bytes are stored as they are, and the character 1
  // gives 49.
  SetRaw(rule, u"KeyMode", REG_SZ, {'1', 0});  // a string read as a number
  const Configuration& config = Load();
  EXPECT_EQ(config.Settings.KeyPressTimeout, 500u) << "kept: the data do not fit";
  EXPECT_EQ(config.Settings.DoubleClickTimeout, 556u);
  const WindowRule& r = Rule(Binding(config, 1), 0);
  EXPECT_EQ(r.KeyMapCode, 0) << "the preset, not the bytes the registry copied";
  EXPECT_EQ(r.MatchType, 2);
  EXPECT_EQ(r.KeyMode, '1');
}

// The buffer holds 1024 units, or 2048 bytes. Data that fill it without a NUL lose their last unit
// to the terminator, while data larger than the buffer give an empty string, not a shortened one.
TEST_F(LoaderTest, StringsAreTakenUpToTheirNulWithinTheBuffer) {
  const std::u16string rule = u"Software\\Quorvane\\Keys\\1\\";
  auto text = [](size_t units, bool terminated) {
    std::vector<BYTE> bytes;
    // Letters that repeat every 26 units, low byte first, so text that is shifted or mixed up
    // shows as well as a wrong length.
    for (size_t i = 0; i < units; i++) bytes.insert(bytes.end(), {(BYTE)('a' + i % 26), 0});
    if (terminated) bytes.insert(bytes.end(), {0, 0});
    return bytes;
  };
  struct Case {
    const char16_t* rule;
    size_t units;
    bool terminated;
    size_t expected;
  } cases[] = {
      {u"a", 1023, true, 1023},   // the longest string that fits
      {u"b", 1024, false, 1023},  // fills the buffer without a NUL
      {u"c", 1024, true, 0},      // 2050 bytes: more than the buffer
      {u"d", 3000, true, 0},
      {u"e", 2, false, 2},  // no NUL, short
  };
  for (const Case& c : cases) SetRaw(rule + c.rule, u"WindowText", REG_SZ, text(c.units, c.terminated));
  // Gives rule a an action with two strings of the greatest length, so that one rule holds three
  // of them at once.
  SetRaw(rule + u"a\\Click", u"ActionType", REG_DWORD, {1, 0, 0, 0});
  SetRaw(rule + u"a\\Click", u"Path", REG_SZ, text(1023, true));
  SetRaw(rule + u"a\\Click", u"Argument", REG_SZ, text(1023, true));
  // Loaded twice: the first configuration with its long strings is released.
  Load();
  const KeyBinding& key = Binding(Load(), 1);
  for (size_t i = 0; i < std::size(cases); i++) {
    // There is no "*" among the rules, so the default rule takes entry 0 and case i is in entry i
    // + 1.
    std::u16string got = Str(Rule(key, (DWORD)i + 1).WindowText);
    EXPECT_EQ(got.size(), cases[i].expected) << i;
    for (size_t u = 0; u < got.size(); u++) ASSERT_EQ(got[u], (WCHAR)('a' + u % 26)) << i;
  }
  EXPECT_EQ(ActionOf(Rule(key, 1), Click).Payload.RunProgram.Argument.Length, 1023u);
}

TEST_F(LoaderTest, NamesAndPathsAreComposedInFull) {
  // Together with the longest positive key index on the FN layer and a gesture key below it, this
  // makes a very long path. A path cut short anywhere would lose the rule's text or its action.
  std::string name(255, 'r');  // the longest key name component
  Import(::Rule("FN+2147483647", name, Sz("WindowText", "deep")) +
         GestureAction("FN+2147483647", name, "DoubleClick", Dword("ActionType", 7)) +
         Exceptions("Class", Sz(std::string(511, 'c'), "") + Sz(std::string(512, 'x'), "")));
  const Configuration& config = Load();
  const WindowRule& rule = Rule(Binding(config, 2147483647, 1), 1);
  EXPECT_EQ(Str(rule.WindowText), u"deep");
  EXPECT_TRUE(rule.GestureActions[DoubleClick]);
  // 511 characters are kept whole. The longer name is left out entirely, since a shortened one
  // would match some other window class.
  EXPECT_EQ(List(config.ClassExceptions), (Names{std::u16string(511, u'c')})) << "a name of 512 is dropped";
}

TEST_F(LoaderTest, AReaderKeepsItsConfigurationAcrossReloads) {
  Import(::Rule("1", "*", Sz("WindowText", std::string(1000, 'x'))));
  Load();
  {
    ConfigReader reader;
    // Kept as a plain address, to compare with later configurations without taking a second hold.
    const Configuration* held = &*reader;
    Import(Deleted(Root + "\\Keys"));
    Load();
    ConfigReader nested;
    EXPECT_EQ(&*nested, CurrentConfiguration()) << "a nested hold takes the one in force";
    // Both held configurations have now been replaced, the first one twice, and neither may be
    // freed yet.
    Load();
    EXPECT_NE(CurrentConfiguration(), held);
    // Reads through the old hold after two more loads: the binding that has since been deleted
    // must still be there in full.
    ASSERT_TRUE(FindBinding(*reader, KeyId{1, 0}));
    EXPECT_EQ(Rule(Binding(*reader, 1), 0).WindowText.Length, 1000u);
    EXPECT_EQ(nested->BindingCount, 0u);
  }
  // The two readers above have ended with their block, so this is the only hold left.
  ConfigReader gesture;
  EXPECT_EQ(&*gesture, CurrentConfiguration());
  EXPECT_EQ(gesture->BindingCount, 0u);
  Load();  // frees the configurations the readers held (ASan checks no reader met them)
  // This reader's own configuration was replaced by the load just made, but it is still held and
  // must stay readable.
  EXPECT_EQ(gesture->BindingCount, 0u);
}

// Every slot taken: a further reader holds the initial configuration, in
// which nothing is bound, rather than one a reload could free under it.
TEST_F(LoaderTest, AReaderWithNoSlotLeftSeesNothingBound) {
  ImportFixture("values.reg");
  Load();
  std::vector<std::unique_ptr<ConfigReader>> readers;
  // Held through pointers, so that a single reader can be ended below while the others stay.
  for (int i = 0; i < ReaderSlotCount; i++) readers.emplace_back(new ConfigReader());
  // The last slot still gives the loaded configuration; the limit shows only with one reader more.
  EXPECT_NE(readers.back()->operator*().BindingCount, 0u);
  ConfigReader extra;
  EXPECT_EQ(extra->BindingCount, 0u);
  // The reader keeps what it got when it was made: it does not move to the loaded configuration
  // when a slot becomes free.
  EXPECT_NE(&*extra, CurrentConfiguration());
  readers.pop_back();
  ConfigReader again;
  EXPECT_EQ(&*again, CurrentConfiguration()) << "a slot given back is taken again";
}

TEST_F(LoaderTest, VibrationThreadFollowsTheSettings) {
  Import(Settings(Dword("VibrateOnAction", 1)));
  Load();
  // The handle is compared after later loads: the same value means that the thread was kept and
  // not stopped and started again.
  HANDLE first = VibrationThreadHandle;
  EXPECT_TRUE(first);
  Load();
  EXPECT_EQ(VibrationThreadHandle, first) << "one thread for two loads";
  // The device has no other thread here, so the count also rules out a second vibration thread
  // whose handle was lost.
  EXPECT_EQ(cesim::LiveThreads(), 1u);

  // Without the root the settings keep their values, so VibrateOnAction is still 1 and the thread
  // is still wanted.
  Import(Deleted(Root));
  Load();
  EXPECT_EQ(VibrationThreadHandle, first) << "a load without the root key leaves it";

  Import(Settings(Dword("VibrateOnAction", 0)));
  uint64_t start = cesim::Now();
  Load();
  // The load waits for the thread to end before it returns, and that takes a single polling step.
  EXPECT_EQ(cesim::Now() - start, 100u) << "the stop is polled every 100 ms";
  EXPECT_FALSE(VibrationThreadHandle);
  // Back at 0 along with the cleared handle, so the next thread does not start out already marked
  // as finished.
  EXPECT_EQ(VibrationThreadFinished, 0);
  EXPECT_EQ(cesim::LiveThreads(), 0u);

  // VibrateOnAction is still 0 in the registry, so either setting on its own is enough to start
  // the thread.
  Import(Settings(Dword("VibrateOnKeyPress", 1)));
  Load();
  EXPECT_TRUE(VibrationThreadHandle) << "a later load starts a new one";
}

}  // namespace
