#include "tools/tapmux-conf/fields.h"

#include "tools/scenario/nearest.h"

#include "tools/tapmux-conf/toml_text.h"
#include "tools/tapmux-conf/typed_text.h"
#include "tools/names/virtual_keys.h"

#include "config/model.h"

#include "platform/text/ascii_case.h"
#include "platform/text/utf8.h"

namespace conf {
namespace {

const ValueDef& RowOf(const ValueSet& set, const WCHAR* name) {
  for (const ValueDef* row : set.Rows())
    if (std::u16string(row->Name) == name) return *row;
  return *set.Rows().front();  // every field names a row of its level
}

bool SameWord(const std::string& a, const std::string& b) {
  return text::AsciiUpper(text::Widen(a)) == text::AsciiUpper(text::Widen(b));
}

// "Ctrl+Shift+F4": each part a modifier (SendKey's flag rows, by name, in
// any case) or the one key.
void CompileKeys(const Field& field, const Node& value, const std::string& name, Position at, ValueSet& set,
                 Context& context) {
  if (value.kind != Node::String) {
    context.Fail(value.at, std::string("needs the keys to send (\"Ctrl+Shift+F4\"), not ") + value.TypeName());
    return;
  }
  std::vector<const ValueDef*> modifiers = ModifierRows();
  std::vector<bool> held(modifiers.size(), false);
  // -1 means that no key has been named yet. Rows are set only after the loop, so a faulty part
  // leaves them all unset.
  int64_t code = -1;
  const ValueDef& keyRow = RowOf(set, field.row);
  // The bound is `<=` so that an empty last part is still tested: in "Ctrl+" start becomes 5,
  // which equals the size. "Ctrl+Shift+F4" has 13 characters and ends when start becomes 14.
  for (size_t start = 0; start <= value.text.size();) {
    size_t plus = value.text.find('+', start);
    std::string part = value.text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    start = plus == std::string::npos ? value.text.size() + 1 : plus + 1;
    // Modifiers are tried first, so a part that names one is never taken as the key. Naming one
    // twice just sets its flag again.
    size_t m = 0;
    while (m < modifiers.size() && !SameWord(part, text::Narrow(modifiers[m]->Name))) m++;
    if (m < modifiers.size()) {
      held[m] = true;
      continue;
    }
    if (code != -1) {
      context.Fail(value.at, "\"" + value.text + "\" names two keys to send: one key, after its modifiers");
      return;
    }
    std::string near;
    if (!ParseVirtualKey(part, &code, &near)) {
      std::vector<std::string> names = VirtualKeyNames();
      for (const ValueDef* modifier : modifiers) names.push_back(text::Narrow(modifier->Name));
      near = sim::Suggestion(part, names);
      std::string nearest;
      for (const std::string& name : sim::NearestNames(part, names, 3))
        nearest += (nearest.empty() ? "\"" : ", \"") + name + "\"";
      context.Fail(value.at, "\"" + part + "\" is neither a modifier nor a virtual key" +
                                 (near.empty() ? " (the nearest names: " + nearest + ")" : " (did you mean " + near + "?)"));
      return;
    }
    if (code < keyRow.Low || code > keyRow.High) {
      context.Fail(value.at, "virtual key " + part + " is out of range: " + std::to_string(keyRow.Low) + " to " +
                                 std::to_string(keyRow.High));
      return;
    }
  }
  if (code == -1) {
    context.Fail(value.at, "\"" + value.text + "\" names no key to send, only modifiers");
    return;
  }
  set.Set(field.row, (DWORD)code, name, at, context);
  // Modifiers that were not named are set too, as 0.
  for (size_t m = 0; m < modifiers.size(); m++) set.Set(modifiers[m]->Name, held[m], name, at, context);
}

std::string DecompileKeys(const Field& field, StoredRows& rows) {
  StoredRow& key = rows[field.row];
  // Tested before a row is marked, so that a code out of range leaves the modifiers unmarked as
  // well and the whole combination is written by registry names.
  if ((LONG)key.number < key.def->Low || (LONG)key.number > key.def->High) return "";
  std::string keys;
  // Modifiers come out in the table's order: "shift+ctrl+F4" returns as "Ctrl+Shift+F4".
  for (const ValueDef* modifier : ModifierRows()) {
    StoredRow& row = rows[modifier->Name];
    row.used = true;
    if (row.number) keys += row.Name() + "+";
  }
  key.used = true;
  return TomlString(keys + VirtualKeyWord(key.number));
}

}  // namespace

void CompileField(const Field& field, const Node& value, const std::string& name, Position at, ValueSet& set,
                  Context& context) {
  const ValueDef& row = RowOf(set, field.row);
  std::u16string text;
  bool flag = false;
  int64_t number = 0;
  LONG word = 0;
  switch (field.form) {
    case TextForm:
      if (ReadText(value, kTextUnits, &text, context)) set.SetText(field.row, text, name, at, context);
      break;
    case TypedTextForm: {
      std::u16string stored;
      std::string error;
      if (!ReadText(value, kTextUnits, &text, context)) break;
      // The limit applies twice, to the text as written and to its stored form, which the escapes
      // can make longer.
      if (!StoredTypedText(text, &stored, &error))
        context.Fail(value.at, error);
      else if (stored.size() > kTextUnits)
        context.Fail(value.at, "the text is stored in " + std::to_string(stored.size()) +
                                   " UTF-16 units: the module reads at most " + std::to_string(kTextUnits));
      else
        set.SetText(field.row, stored, name, at, context);
      break;
    }
    case FlagForm:
    case SwitchForm:
      if (ReadBool(value, &flag, context)) set.Set(field.row, flag, name, at, context);
      break;
    case WordsForm:
      if (ReadWord(value, *WordsOf(field.row), &word, context)) set.Set(field.row, (DWORD)word, name, at, context);
      break;
    case DurationForm:
      if (ReadMilliseconds(value, row.Low, row.High, &number, context))
        set.Set(field.row, (DWORD)number, name, at, context);
      break;
    case KeysForm: CompileKeys(field, value, name, at, set, context); break;
    case DegreesForm:
      // The row counts quarter turns, so its range times 90 bounds the angle: 270 is stored as 3,
      // while 100 is within bounds but leaves a remainder of 10 and is refused.
      if (!ReadInteger(value, row.Low * 90, row.High * 90, &number, context)) break;
      if (number % 90 != 0)
        context.Fail(value.at, "an angle of " + std::to_string(number) + " degrees: 90, 180 or 270");
      else
        set.Set(field.row, (DWORD)(number / 90), name, at, context);
      break;
  }
}

std::string DecompileField(const Field& field, StoredRows& rows) {
  StoredRow& row = rows[field.row];
  LONG number = (LONG)row.number;
  std::string value;
  switch (field.form) {
    case TextForm: value = TomlText(row.text); break;
    case TypedTextForm: {
      std::u16string stored;
      std::string error;
      // `stored` is dropped: the call only tells whether the text can be compiled again, and the
      // field carries the text itself.
      if (StoredTypedText(row.text, &stored, &error)) value = TomlText(row.text);
      break;
    }
    case FlagForm: value = row.number ? "true" : "false"; break;
    case SwitchForm:
      // A flag takes any nonzero number as true; a switch leaves 2 and above out of the field, so
      // that the number is kept under its registry name.
      if (row.number <= 1) value = row.number ? "true" : "false";
      break;
    case WordsForm:
      for (const Word& word : *WordsOf(field.row))
        if (word.number == number) value = TomlString(word.word);
      break;
    case DurationForm:
      if (row.number <= (DWORD)row.def->High) value = std::to_string(row.number);
      break;
    case KeysForm: return DecompileKeys(field, rows);
    case DegreesForm:
      if (number >= row.def->Low && number <= row.def->High) value = std::to_string(number * 90);
      break;
  }
  if (!value.empty()) row.used = true;
  return value;
}

}  // namespace conf
