#include "settings/screens/fields.h"

#include "config/registry_values.h"
#include "config/values.h"
#include "settings/choices.h"
#include "settings/key_codes.h"
#include "settings/screens/controls.h"

namespace {

const WCHAR NoKeyName[] = TEXT("None");

}  // namespace

DWORD FieldRow(const Field& field) { return FindRow(field.Level, field.ActionType, field.Name); }

void PrepareField(HWND page, const Field& field) {
  DWORD row = FieldRow(field);
  if (field.Kind == ChoiceField) {
    DWORD count = 0;
    const Choice* choices = RowChoices(row, &count);
    for (DWORD i = 0; i < count; i++) AddItem(page, field.Control, choices[i].Name, choices[i].Value);
  }
  if (field.Kind == KeyCodeField) {
    AddItem(page, field.Control, NoKeyName, NoKeyMapCode);
    for (LONG code = Values[row].Low; code <= Values[row].High; code++) {
      WCHAR name[KeyCodeNameChars];
      KeyCodeName(code, name);
      AddItem(page, field.Control, name, code);
    }
  }
  if (field.Kind == TextField) SendMessageW(GetDlgItem(page, field.Control), EM_LIMITTEXT, StringValueChars - 1, 0);
  if (field.Kind == NumberField) SendMessageW(GetDlgItem(page, field.Control), EM_LIMITTEXT, 10, 0);
}

void FillField(HWND page, const Field& field, const Node& node) {
  DWORD row = FieldRow(field);
  bool shown = node.Key != NULL ? RowReadAt(node, row) : Values[row].ActionType == 0;
  ShowItem(page, field.Control, shown);
  if (field.Label != 0) ShowItem(page, field.Label, shown);
  Slot slot = {SlotAbsent, Values[row].Default, NULL, 0};
  if (node.Key != NULL && shown) slot = ReadSlot(node, row);
  switch (field.Kind) {
    case CheckField: return Check(page, field.Control, slot.Number != 0);
    case ChoiceField:
    case KeyCodeField: SelectData(page, field.Control, slot.Number); return;
    case NumberField: {
      WCHAR digits[12];
      NumberText((DWORD)slot.Number, digits);
      return SetItemText(page, field.Control, digits);
    }
    case TextField: {
      WCHAR text[TextChars];
      DWORD length = slot.State == SlotShown ? slot.Length : 0;
      if (length >= TextChars) length = TextChars - 1;
      if (length != 0) memcpy(text, slot.Text, length * sizeof(WCHAR));
      text[length] = 0;
      return SetItemText(page, field.Control, text);
    }
  }
}

EditResult StoreField(HWND page, const Field& field, const Node& node) {
  DWORD row = FieldRow(field);
  switch (field.Kind) {
    case CheckField: return SetNumber(node, row, Checked(page, field.Control) ? 1 : 0);
    case ChoiceField:
    case KeyCodeField: {
      if (SelectedIndex(page, field.Control) < 0) return EditOutOfRange;
      return SetNumber(node, row, SelectedData(page, field.Control, 0));
    }
    case NumberField: {
      WCHAR digits[12];
      ItemText(page, field.Control, digits, 12);
      LONG number = 0;
      if (!ParseNumber(digits, &number)) return EditOutOfRange;
      return SetNumber(node, row, number);
    }
    case TextField: {
      WCHAR text[TextChars];
      DWORD length = ItemText(page, field.Control, text, TextChars);
      return SetText(node, row, text, length);
    }
  }
  return EditNotRead;
}
