#include "format.h"

#include "config/model.h"

#include <text/utf8.h>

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
    if (*c >= 'A' && *c <= 'Z' && !field.empty()) field += '-';
    field += (char)std::tolower((int)*c);
  }
  return field;
}

namespace {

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
  if (keyName.compare(0, prefix.size() + 1, prefix + u" ") == 0) return keyName.substr(prefix.size() + 1);
  return keyName;
}

size_t MaxLabelUnits(size_t position, size_t count) { return 255 - Position(position, count).size() - 1; }

std::vector<const ValueSpec*> RowsOf(BYTE level, BYTE actionType) {
  std::vector<const ValueSpec*> rows;
  for (DWORD i = 0; i < ValueCount; i++)
    if (Values[i].Level == level && Values[i].ActionType == actionType) rows.push_back(&Values[i]);
  return rows;
}

const ValueSpec* FindRow(BYTE level, BYTE actionType, const std::u16string& name) {
  for (const ValueSpec* row : RowsOf(level, actionType))
    if (name == row->Name) return row;
  return nullptr;
}

std::string RowName(const ValueSpec& row) { return text::Narrow(row.Name); }

std::vector<const ValueSpec*> ModifierRows() {
  std::vector<const ValueSpec*> rows;
  for (const ValueSpec* row : RowsOf(ActionLevel, ActionSendKey))
    if (row->Kind == FlagKind) rows.push_back(row);
  return rows;
}

}  // namespace conf
