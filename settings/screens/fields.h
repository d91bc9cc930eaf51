// The controls that show a value of the table of values, each bound to its
// row: a check box for a flag, an edit box for a string or a quantity, a
// choice list of names for a number with a meaning per value, and the list
// of key names for a key code. Filling one shows what the loader reads
// (ReadSlot); storing one edits the model within the table's range only
// (SetNumber, SetText): nothing outside it can be entered.
#pragma once

#include "settings/model.h"

enum FieldKind { CheckField = 0, TextField, NumberField, ChoiceField, KeyCodeField };

struct Field {
  int Control;
  int Label;  // 0 for none
  BYTE Level;
  BYTE ActionType;  // an action's payload: the type that reads it
  BYTE Kind;
  const WCHAR* Name;
};

DWORD FieldRow(const Field& field);
// Fills a choice list with its names (once, at WM_INITDIALOG).
void PrepareField(HWND page, const Field& field);
// Shows the field (and its label) when `node` reads its value, with what
// the loader reads there.
void FillField(HWND page, const Field& field, const Node& node);
// Stores what the control holds into `node`; a number outside the range, or
// an empty number, is not stored (FillField shows the stored one again).
EditResult StoreField(HWND page, const Field& field, const Node& node);
