#include "settings/screens/controls.h"

namespace {

bool IsCombo(HWND control) {
  WCHAR name[16];
  int length = GetClassNameW(control, name, 16);
  return length == 8 && _wcsicmp(name, TEXT("ComboBox")) == 0;
}

}  // namespace

void SetItemText(HWND dialog, int id, const WCHAR* text) { SetWindowTextW(GetDlgItem(dialog, id), text); }

DWORD ItemText(HWND dialog, int id, WCHAR* text, DWORD capacity) {
  text[0] = 0;
  int length = GetWindowTextW(GetDlgItem(dialog, id), text, (int)capacity);
  if (length < 0) length = 0;
  text[length] = 0;
  return (DWORD)length;
}

void ShowItem(HWND dialog, int id, bool shown) { ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE); }

bool Checked(HWND dialog, int id) { return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) {
  SendMessageW(GetDlgItem(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ClearItems(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  SendMessageW(control, IsCombo(control) ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
}

void AddItem(HWND dialog, int id, const WCHAR* text, LONG data) {
  HWND control = GetDlgItem(dialog, id);
  bool combo = IsCombo(control);
  LRESULT index = SendMessageW(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, (LPARAM)text);
  if (index >= 0) SendMessageW(control, combo ? CB_SETITEMDATA : LB_SETITEMDATA, (WPARAM)index, (LPARAM)data);
}

int SelectedIndex(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return (int)SendMessageW(control, IsCombo(control) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
}

void SelectIndex(HWND dialog, int id, int index) {
  HWND control = GetDlgItem(dialog, id);
  SendMessageW(control, IsCombo(control) ? CB_SETCURSEL : LB_SETCURSEL, (WPARAM)index, 0);
}

LONG SelectedData(HWND dialog, int id, LONG none) {
  HWND control = GetDlgItem(dialog, id);
  bool combo = IsCombo(control);
  int index = SelectedIndex(dialog, id);
  if (index < 0) return none;
  return (LONG)SendMessageW(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, (WPARAM)index, 0);
}

bool SelectData(HWND dialog, int id, LONG data) {
  HWND control = GetDlgItem(dialog, id);
  bool combo = IsCombo(control);
  int count = (int)SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; i++) {
    if ((LONG)SendMessageW(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, (WPARAM)i, 0) != data) continue;
    SelectIndex(dialog, id, i);
    return true;
  }
  SelectIndex(dialog, id, -1);
  return false;
}

void ItemAt(HWND dialog, int id, int index, WCHAR* text, DWORD capacity) {
  HWND control = GetDlgItem(dialog, id);
  bool combo = IsCombo(control);
  text[0] = 0;
  LRESULT length = SendMessageW(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, (WPARAM)index, 0);
  if (length < 0 || (DWORD)length >= capacity) return;
  SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)index, (LPARAM)text);
}

void NumberText(DWORD number, WCHAR* text) {
  WCHAR digits[12];
  int count = 0;
  do {
    digits[count++] = (WCHAR)('0' + number % 10);
    number /= 10;
  } while (number != 0);
  int at = 0;
  while (count > 0) text[at++] = digits[--count];
  text[at] = 0;
}

bool ParseNumber(const WCHAR* text, LONG* number) {
  if (text[0] == 0) return false;
  DWORD value = 0;
  for (const WCHAR* c = text; *c != 0; c++) {
    if (*c < '0' || *c > '9') return false;
    if (value > (0x7FFFFFFFu - (DWORD)(*c - '0')) / 10) return false;
    value = value * 10 + (DWORD)(*c - '0');
  }
  *number = (LONG)value;
  return true;
}

void Begin(Words& words) {
  words.Length = 0;
  words.Text[0] = 0;
}

void Add(Words& words, const WCHAR* text, DWORD length) {
  const DWORD capacity = sizeof words.Text / sizeof words.Text[0];
  for (DWORD i = 0; i < length && text[i] != 0 && words.Length + 1 < capacity; i++) words.Text[words.Length++] = text[i];
  words.Text[words.Length] = 0;
}

void Add(Words& words, const WCHAR* text) { Add(words, text, (DWORD)wcslen(text)); }

void AddAscii(Words& words, const char* text) {
  WCHAR wide[2] = {0, 0};
  for (; *text != 0; text++) {
    wide[0] = (WCHAR)(unsigned char)*text;
    Add(words, wide, 1);
  }
}

void AddNumber(Words& words, DWORD number) {
  WCHAR digits[12];
  NumberText(number, digits);
  Add(words, digits);
}
