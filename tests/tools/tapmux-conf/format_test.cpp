// The readable names against the module's table of values: each row has a
// readable field (of a setting, an action, or a key's or rule's own),
// each numbered choice a word for every number the module gives a meaning
// to, each virtual key a name that reads back as its code; and a text to
// type stored so that the module's escapes give it back.
#include "tools/tapmux-conf/format.h"
#include "tools/tapmux-conf/typed_text.h"
#include "tools/names/virtual_keys.h"

#include "config/loader.h"

#include "platform/text/ascii_case.h"
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(FormatTest, EveryRowOfTheTableHasAReadableName) {
  std::set<std::u16string> named;
  for (const conf::Field& field : conf::SettingFields()) named.insert(field.row);
  for (const conf::ActionForm& form : conf::ActionForms())
    for (const conf::Field& field : form.fields) named.insert(field.row);
  for (const ValueDef* modifier : conf::ModifierRows()) named.insert(modifier->Name);  // "send" writes them
  for (const conf::KeyField& field : conf::KeyFields())
    for (const conf::KeyField::Gives& gives : field.gives) {
      EXPECT_TRUE(conf::FindRow(BindingLevel, 0, gives.row) || conf::FindRow(RuleLevel, 0, gives.row)) << field.name;
      named.insert(gives.row);
    }
  named.insert(u"ActionType");  // an action's name writes it
  for (DWORD i = 0; i < ValueCount; i++)
    EXPECT_TRUE(named.count(Values[i].Name)) << text::Narrow(Values[i].Name) << " has no readable name";
  std::set<LONG> types;
  for (const conf::ActionForm& form : conf::ActionForms()) types.insert(form.type);
  EXPECT_EQ(types.size(), (size_t)(ActionNativeKeyPress - ActionRunProgram + 1));
  EXPECT_EQ(*types.begin(), (LONG)ActionRunProgram);
  EXPECT_EQ(conf::GestureField(Click) + " " + conf::GestureField(DoubleClick) + " " + conf::GestureField(LongPress),
            "click double-click long-press");
}

TEST(FormatTest, ChoicesHaveAWordForEachNumber) {
  for (const conf::ActionForm& form : conf::ActionForms())
    for (const conf::Field& field : form.fields) {
      if (field.form != conf::WordsForm) continue;
      const ValueDef* row = conf::FindRow(ActionLevel, (BYTE)form.type, field.row);
      ASSERT_NE(row, nullptr);
      std::set<LONG> numbers;
      for (const conf::Word& word : *conf::WordsOf(field.row)) numbers.insert(word.number);
      EXPECT_EQ(numbers.size(), (size_t)(row->High - row->Low + 1)) << field.name;
      EXPECT_EQ(*numbers.begin(), row->Low) << field.name;
    }
}

TEST(FormatTest, VirtualKeysReadBackAsTheirCodes) {
  for (int64_t code = 0; code <= 255; code++) {
    std::string word = conf::VirtualKeyWord(code), near;
    int64_t back = -1;
    EXPECT_TRUE(conf::ParseVirtualKey(word, &back, &near)) << word;
    EXPECT_EQ(back, code) << word;
  }
  std::set<std::u16string> folded;
  for (const std::string& name : conf::VirtualKeyNames())
    EXPECT_TRUE(folded.insert(text::AsciiUpper(text::Widen(name))).second) << name << " twice";
  for (const char* name : {"PageUp", "pageup", "VK_PRIOR", "0x21"}) {
    int64_t code = 0;
    std::string near;
    EXPECT_TRUE(conf::ParseVirtualKey(name, &code, &near) && code == 0x21) << name;
  }
}

TEST(FormatTest, TypedTextsComeBackThroughTheModulesEscapes) {
  struct Case {
    const char16_t* typed;
    const char16_t* stored;  // null: it cannot be stored
  };
  std::vector<Case> cases = {
      {u"plain", u"plain"},
      {u"a\nb\nc", u"a\nb\nc"},                  // control characters stored as they are
      {u"a\nb\\nc", u"a\\nb\\nc"},               // the line feed before a backslash-n as its escape
      {u"\r\t\\r\\t\\n", nullptr},               // no line feed before the backslash-n
      {u"x\r\n\t\\t\\r\\n", u"x\\r\\n\\t\\t\\r\\n"},
      {u"\\\n\\n", u"\\\\n\\n"},                 // a backslash just before the escape
      {u"\\q\\", u"\\q\\"},
  };
  for (const Case& c : cases) {
    std::u16string stored;
    std::string error;
    bool ok = conf::StoredTypedText(c.typed, &stored, &error);
    EXPECT_EQ(ok, c.stored != nullptr) << text::Narrow(c.typed) << error;
    if (!ok || !c.stored) continue;
    EXPECT_EQ(stored, c.stored) << text::Narrow(c.typed);
    std::u16string converted = stored;
    DWORD length = (DWORD)converted.size();
    ConvertTextEscapes(&converted[0], &length);
    EXPECT_EQ(converted.substr(0, length), std::u16string(c.typed)) << text::Narrow(stored);
  }
}

}  // namespace
