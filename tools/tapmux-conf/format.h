// The readable format's names for what the module reads (config/values.h):
// the settings, the action types with their fields, the gestures and the
// words of numbered choices. A value of the table without a readable name
// is still written, by its registry name, as the registry holds it; a test
// keeps this file in step with the table.
#pragma once

#include "config/values.h"

#include <string>
#include <vector>

namespace conf {

// How a readable field is written and what it stores.
enum FieldForm {
  TextForm,        // a text: a string (or an array of UTF-16 units)
  TypedTextForm,   // a text to type, stored so that the module's escapes give it back
  FlagForm,        // true or false
  WordsForm,       // one of the row's words (Words below)
  DurationForm,    // whole milliseconds within the row's range
  SwitchForm,      // true (1) or false (0); other numbers by the registry name
  KeysForm,        // "Ctrl+Shift+F4": modifiers and one virtual key
  DegreesForm,     // 90, 180 or 270: RotationAngle 1, 2 or 3
};

struct Field {
  const char* name;
  FieldForm form;
  const WCHAR* row;  // the registry value it stands for
};

// An action type by name. With `primary`, `{ NAME = VALUE }` gives the
// first field's value: { run = '\Windows\camera.exe' }.
struct ActionForm {
  LONG type;
  const char* name;
  bool primary;
  std::vector<Field> fields;
};

struct Word {
  LONG number;
  const char* word;
};

const std::vector<Field>& SettingFields();

// The fields of a key's own table and of its window rules
// ([[key.KEY.when]]) besides the gestures and the registry names.
extern const char kActiveField[];  // Active
extern const char kPassField[];    // ProcessKey: true 0, false 1
extern const char kRemapField[];   // KeyMode 1 and KeyMapCode
extern const char kRepeatField[];  // RepeatKey 1 and KeyRepeatInterval
extern const char kNameField[];    // a window rule's label, in its key's name
extern const char kWhenField[];    // the window rules

// A window rule's match, indexed by its MatchType: class, title, process;
// each gives MatchType and WindowText.
struct MatchField {
  const char* name;
  LONG type;
};
const std::vector<MatchField>& MatchFields();

// The fields above that stand for rows of the binding and rule levels
// (active, class, title, process, pass, remap, repeat), with the rows each
// gives and, in words for the reference, what it gives them.
struct KeyField {
  struct Gives {
    const WCHAR* row;
    std::string value;  // "1", "its text", "`false` 0, `true` or left out 1"
  };
  const char* name;
  std::vector<Gives> gives;
};
const std::vector<KeyField>& KeyFields();

// The exception lists' fields of [exceptions], in the order of
// ExceptionPaths: classes, titles, processes.
extern const char* const kExceptionFields[3];
const std::vector<ActionForm>& ActionForms();
const ActionForm* FindAction(LONG type);
const ActionForm* FindAction(const std::string& name);
// The words of a numbered choice by its registry name (Target, Method,
// PowerType, RotationType); null for another row.
const std::vector<Word>* WordsOf(const WCHAR* row);

// "click", "double-click", "long-press": GestureNames in lower case with a
// hyphen before each inner capital.
std::string GestureField(int gesture);

// A window rule's registry key name: its position from 1, with leading
// zeros to the width of `count` ("1" to "9" for up to nine rules, "01" to
// "99" for up to 99), so that the registry, which enumerates a key's rules
// sorted by name, gives them in the file's order; then a blank and its
// label, if it has one. RuleLabel gives the label back from a name made so
// (else the whole name); MaxLabelUnits is the longest label a name of at
// most 255 UTF-16 units can hold.
std::u16string RuleKeyName(size_t position, size_t count, const std::u16string& label);
std::u16string RuleLabel(const std::u16string& keyName, size_t position, size_t count);
size_t MaxLabelUnits(size_t position, size_t count);

// The rows of the table at `level` (and, for a payload, of `actionType`),
// in its order; the row named `name` among them, or null.
std::vector<const ValueDef*> RowsOf(BYTE level, BYTE actionType);
const ValueDef* FindRow(BYTE level, BYTE actionType, const std::u16string& name);
std::string RowName(const ValueDef& row);  // its registry name, in UTF-8

// The modifiers of SendKey: its flag rows, in the table's order (Ctrl, Alt,
// Shift, Win, RWin).
std::vector<const ValueDef*> ModifierRows();

}  // namespace conf
