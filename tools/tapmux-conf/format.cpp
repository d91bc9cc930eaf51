#include "tools/tapmux-conf/format.h"

#include "config/model.h"

#include "platform/text/utf8.h"

#include <cctype>

namespace conf {

const std::vector<Field>& SettingFields() {
  static const std::vector<Field> fields = {
      {"long-press-ms", DurationForm, TEXT("KeyPressTimeout")},
      {"double-click-ms", DurationForm, TEXT("DoubleClickTimeout")},
      {"vibrate-on-key-press", SwitchForm, TEXT("VibrateOnKeyPress")},
      {"vibrate-on-action", SwitchForm, TEXT("VibrateOnAction")},
      {"process-when-locked", SwitchForm, TEXT("ProcessOnLock")},
  };
  return fields;
}

// These are visible to other sources only through the `extern` declarations in format.h; a const
// array is otherwise local to its source.
const char kActiveField[] = "active";
const char kPassField[] = "pass";
const char kRemapField[] = "remap";
const char kRepeatField[] = "repeat";
const char kNameField[] = "name";
const char kWhenField[] = "when";

const std::vector<MatchField>& MatchFields() {
  static const std::vector<MatchField> fields = {{"class", MatchClass}, {"title", MatchTitle}, {"process", MatchProcess}};
  return fields;
}

const std::vector<KeyField>& KeyFields() {
  static const std::vector<KeyField> fields = [] {
    std::vector<KeyField> all = {{kActiveField, {{TEXT("Active"), "`false` 0, `true` or left out 1"}}}};
    // Class, title and process give the same two rows; only the MatchType number tells them apart.
    for (const MatchField& match : MatchFields())
      all.push_back({match.name, {{TEXT("MatchType"), std::to_string(match.type)}, {TEXT("WindowText"), "its text"}}});
    all.push_back({kPassField, {{TEXT("ProcessKey"), "`true` 0, `false` or left out 1"}}});
    all.push_back({kRemapField, {{TEXT("KeyMode"), "1 (left out: 0, gestures)"}, {TEXT("KeyMapCode"), "its key"}}});
    all.push_back({kRepeatField, {{TEXT("RepeatKey"), "1"}, {TEXT("KeyRepeatInterval"), "its milliseconds"}}});
    return all;
  }();
  return fields;
}

const char* const kExceptionFields[3] = {"classes", "titles", "processes"};

const std::vector<ActionForm>& ActionForms() {
  static const std::vector<ActionForm> forms = {
      {ActionRunProgram, "run", true, {{"path", TextForm, TEXT("Path")}, {"arguments", TextForm, TEXT("Argument")}}},
      {ActionSendKey, "send", true, {{"keys", KeysForm, TEXT("KeyCode")}, {"target", WordsForm, TEXT("Target")}}},
      {ActionTypeText, "type", true, {{"text", TypedTextForm, TEXT("Text")}, {"method", WordsForm, TEXT("Method")}}},
      {ActionActivateWindow, "activate", true, {{"title", TextForm, TEXT("Text")}, {"class", TextForm, TEXT("Class")}}},
      {ActionCloseForeground, "close", false, {{"minimize", FlagForm, TEXT("Minimize")}}},
      {ActionToggleBluetooth, "toggle-bluetooth", false, {{"discoverable", FlagForm, TEXT("Discoverable")}}},
      {ActionToggleWifi, "toggle-wifi", false, {}},
      {ActionPowerControl, "power", true, {{"state", WordsForm, TEXT("PowerType")}}},
      {ActionRotateScreen, "rotate", true,
       {{"rotation", WordsForm, TEXT("RotationType")}, {"angle", DegreesForm, TEXT("RotationAngle")}}},
      {ActionHangUpConnection, "hang-up", false, {}},
      {ActionNativeKeyPress, "native-key-press", false, {}},
  };
  return forms;
}

const ActionForm* FindAction(LONG type) {
  for (const ActionForm& form : ActionForms())
    if (form.type == type) return &form;
  return nullptr;
}

const ActionForm* FindAction(const std::string& name) {
  for (const ActionForm& form : ActionForms())
    if (name == form.name) return &form;
  return nullptr;
}

// A field of WordsForm must have its row here, since fields.cpp dereferences the result.
const std::vector<Word>* WordsOf(const WCHAR* row) {
  struct Choice {
    const WCHAR* row;
    std::vector<Word> words;
  };
  static const std::vector<Choice> choices = {
      {TEXT("Target"), {{TargetKeyboardEvent, "event"}, {TargetKeyMessage, "message"}}},
      {TEXT("Method"), {{MethodPaste, "paste"}, {MethodType, "type"}}},
      {TEXT("PowerType"), {{PowerToggleIdle, "toggle-idle"}, {PowerSuspend, "suspend"}, {PowerReset, "reset"}}},
      {TEXT("RotationType"), {{RotationToggle, "toggle"}, {RotationStep, "step"}}},
  };
  for (const Choice& choice : choices)
    if (std::u16string(choice.row) == row) return &choice.words;
  return nullptr;
}

std::string GestureField(int gesture) {
  std::string field;
  for (const WCHAR* c = GestureNames[gesture]; *c; c++) {
    // "DoubleClick" becomes "double-click": D gets no hyphen because `field` is still empty, C
    // gets one.
    if (*c >= 'A' && *c <= 'Z' && !field.empty()) field += '-';
    field += (char)std::tolower((int)*c);
  }
  return field;
}

namespace {

// `position` must be below `count`, or the unsigned subtraction could wrap. Position 2 of 12 gives
// "03"; without the zero, "10" would sort before "3".
std::u16string Position(size_t position, size_t count) {
  std::string number = std::to_string(position + 1);
  number.insert(0, std::to_string(count).size() - number.size(), '0');
  return text::Widen(number);
}

}  // namespace

std::u16string RuleKeyName(size_t position, size_t count, const std::u16string& label) {
  return Position(position, count) + (label.empty() ? u"" : u" " + label);
}

std::u16string RuleLabel(const std::u16string& keyName, size_t position, size_t count) {
  std::u16string prefix = Position(position, count);
  if (keyName == prefix) return u"";
  // The blank must follow the number: at position 2 of 12, "03 Mail" gives "Mail", while "3 Mail"
  // comes back whole.
  if (keyName.compare(0, prefix.size() + 1, prefix + u" ") == 0) return keyName.substr(prefix.size() + 1);
  return keyName;
}

// Takes off the number and the blank: with 12 rules, 255 - 2 - 1 leaves 252 units.
size_t MaxLabelUnits(size_t position, size_t count) { return 255 - Position(position, count).size() - 1; }

std::vector<const ValueDef*> RowsOf(BYTE level, BYTE actionType) {
  std::vector<const ValueDef*> rows;
  // Both columns must match, so an action's common rows (type 0) and its payload are two separate
  // requests. The type also tells apart rows of one name, such as the "Text" of `type` and of
  // `activate`.
  for (DWORD i = 0; i < ValueCount; i++)
    if (Values[i].Level == level && Values[i].ActionType == actionType) rows.push_back(&Values[i]);
  return rows;
}

const ValueDef* FindRow(BYTE level, BYTE actionType, const std::u16string& name) {
  for (const ValueDef* row : RowsOf(level, actionType))
    if (name == row->Name) return row;
  return nullptr;
}

std::string RowName(const ValueDef& row) { return text::Narrow(row.Name); }

std::vector<const ValueDef*> ModifierRows() {
  std::vector<const ValueDef*> rows;
  // A flag row added to SendKey becomes a modifier in key combinations with no further change
  // here.
  for (const ValueDef* row : RowsOf(ActionLevel, ActionSendKey))
    if (row->Kind == FlagKind) rows.push_back(row);
  return rows;
}

}  // namespace conf
