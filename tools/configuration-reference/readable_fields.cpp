#include "tools/configuration-reference/readable_fields.h"

#include "tools/tapmux-conf/format.h"
#include "tools/names/virtual_keys.h"

#include "platform/text/utf8.h"

namespace reference {
namespace {

std::string Code(const std::string& text) { return "`" + text + "`"; }

bool Same(const WCHAR* a, const WCHAR* b) { return std::u16string(a) == b; }

// A field of a setting or an action and what it writes in `def`; an
// action's first field may be given as { ACTION = VALUE }.
std::string FieldWords(const conf::Field& field, const ValueDef& def, const conf::ActionForm* form = nullptr) {
  std::string name = Code(field.name);
  if (form && form->primary && &field == &form->fields[0])
    name += " or `{ " + std::string(form->name) + " = ... }`";
  switch (field.form) {
    case conf::TypedTextForm: return name + ": the text as typed";
    case conf::FlagForm:
    case conf::SwitchForm: return name + ": `true` 1, `false` 0";
    case conf::WordsForm: {
      std::string words;
      for (const conf::Word& word : *conf::WordsOf(field.row))
        words += (words.empty() ? "" : ", ") + Code("\"" + std::string(word.word) + "\"") + " " +
                 std::to_string(word.number);
      return name + ": " + words;
    }
    case conf::KeysForm: return name + ": the key after the modifiers (`\"Ctrl+F4\"`)";
    case conf::DegreesForm: {
      std::string degrees;
      for (LONG n = def.Low; n <= def.High; n++)
        degrees += (degrees.empty() ? "" : ", ") + std::to_string(n * 90) + " " + std::to_string(n);
      return name + ": " + degrees;
    }
    default: return name;
  }
}

// The key's and rules' own fields that give `def`: "`pass`: `true` 0, ...",
// or, when they give it alike, "`class`, `title`, `process`: its text".
std::string KeyFieldWords(const ValueDef& def) {
  std::vector<std::pair<std::string, std::string>> given;
  for (const conf::KeyField& field : conf::KeyFields())
    for (const conf::KeyField::Gives& gives : field.gives)
      if (Same(gives.row, def.Name)) given.push_back({Code(field.name), gives.value});
  bool alike = true;
  for (auto& g : given) alike = alike && g.second == given[0].second;
  std::string words;
  for (auto& g : given) words += (words.empty() ? "" : ", ") + g.first + (alike ? "" : " " + g.second);
  return alike && !given.empty() ? words + ": " + given[0].second : words;
}

}  // namespace

std::string ReadableField(const ValueDef& def) {
  if (def.Level == SettingsLevel)
    for (const conf::Field& field : conf::SettingFields())
      if (Same(field.row, def.Name)) return FieldWords(field, def);
  if (def.Level == ActionLevel && def.ActionType == 0) return "the action's name (above)";
  if (const conf::ActionForm* form = def.Level == ActionLevel ? conf::FindAction((LONG)def.ActionType) : nullptr) {
    for (const conf::Field& field : form->fields)
      if (Same(field.row, def.Name)) return FieldWords(field, def, form);
    for (const conf::Field& field : form->fields)
      if (field.form == conf::KeysForm) return Code(field.name) + ": " + Code(conf::RowName(def) + "+") + " before the key";
  }
  return KeyFieldWords(def);
}

std::string ReadableAction(long type) {
  const conf::ActionForm* form = conf::FindAction((LONG)type);
  return form ? Code(form->name) : "";
}

std::string ReadableKey(int code) { return Code(conf::VirtualKeyWord(code)); }

}  // namespace reference
