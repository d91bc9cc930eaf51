// Small helpers over a dialog's controls: texts, check boxes, lists and
// choice lists whose items carry a number.
#pragma once

#include "settings/platform_calls.h"

const DWORD TextChars = 1024;  // a value's text and its NUL

void SetItemText(HWND dialog, int id, const WCHAR* text);
// The control's text, cut to `capacity` - 1 characters; its length.
DWORD ItemText(HWND dialog, int id, WCHAR* text, DWORD capacity);
void ShowItem(HWND dialog, int id, bool shown);
bool Checked(HWND dialog, int id);
void Check(HWND dialog, int id, bool on);

// A list box or a combo box: items with a number each.
void ClearItems(HWND dialog, int id);
void AddItem(HWND dialog, int id, const WCHAR* text, LONG data);
// The selected item's number, `none` when none is selected.
LONG SelectedData(HWND dialog, int id, LONG none);
// Selects the item whose number is `data`; false (and nothing selected) when none has it.
bool SelectData(HWND dialog, int id, LONG data);
int SelectedIndex(HWND dialog, int id);
void SelectIndex(HWND dialog, int id, int index);
// The text of item `index`, cut to `capacity` - 1 characters.
void ItemAt(HWND dialog, int id, int index, WCHAR* text, DWORD capacity);

// Decimal digits of a number into `text` (at least 12 characters).
void NumberText(DWORD number, WCHAR* text);
// The number a text of decimal digits gives; false for an empty text, one
// with another character, or one above 2147483647.
bool ParseNumber(const WCHAR* text, LONG* number);

// A sentence put together for a message or a list's line, cut at its capacity.
struct Words {
  WCHAR Text[640];
  DWORD Length;
};
void Begin(Words& words);
void Add(Words& words, const WCHAR* text);
void Add(Words& words, const WCHAR* text, DWORD length);
void AddAscii(Words& words, const char* text);
void AddNumber(Words& words, DWORD number);
