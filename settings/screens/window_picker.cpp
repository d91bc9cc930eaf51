#include "settings/choices.h"
#include "config/values.h"
#include "settings/screens/controls.h"
#include "settings/screens/dialogs.h"
#include "settings/screens/ids.h"
#include "settings/screens/pickers.h"
#include "settings/screens/shell.h"

namespace {

const int MostWindows = 64;

struct OpenWindow {
  WCHAR Class[PickedChars];
  WCHAR Title[PickedChars];
  WCHAR Program[PickedChars];
};

// The picker's state, for its dialog procedure: one picker at a time, on the
// UI thread, which owns it.
struct WindowPicker {
  OpenWindow Windows[MostWindows];
  int Count;
  DWORD OwnProcess;
  LONG Match;
  bool Fixed;
  PickedWindow* Picked;
  Layout Placed;
};
WindowPicker* Picking = NULL;

void FileNameOnly(const WCHAR* path, WCHAR (&name)[PickedChars]) {
  const WCHAR* last = path;
  for (const WCHAR* c = path; *c != 0; c++)
    if (*c == '\\' || *c == '/') last = c + 1;
  DWORD length = (DWORD)wcslen(last);
  if (length >= PickedChars) length = PickedChars - 1;
  memcpy(name, last, length * sizeof(WCHAR));
  name[length] = 0;
}

void ProgramOf(DWORD process, WCHAR (&name)[PickedChars]) {
  name[0] = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32 entry;
  memset(&entry, 0, sizeof entry);
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (entry.th32ProcessID == process) {
      FileNameOnly(entry.szExeFile, name);
      break;
    }
  CloseToolhelp32Snapshot(snapshot);
}

BOOL CALLBACK ListWindow(HWND window, LPARAM context) {
  WindowPicker& picker = *(WindowPicker*)context;
  if (picker.Count == MostWindows || !IsWindowVisible(window)) return TRUE;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == picker.OwnProcess) return TRUE;
  OpenWindow& open = picker.Windows[picker.Count];
  if (GetClassNameW(window, open.Class, PickedChars) <= 0) return TRUE;
  if (GetWindowTextW(window, open.Title, PickedChars) <= 0) open.Title[0] = 0;
  ProgramOf(process, open.Program);
  picker.Count++;
  return TRUE;
}

const WCHAR* Attribute(const OpenWindow& open, LONG match) {
  return match == MatchTitle ? open.Title : match == MatchProcess ? open.Program : open.Class;
}

void ShowPicked(HWND dialog, WindowPicker& picker) {
  int index = SelectedIndex(dialog, IDC_WINDOW_LIST);
  if (index < 0 || index >= picker.Count) return;
  LONG match = SelectedData(dialog, IDC_PICK_MATCH, MatchClass);
  SetItemText(dialog, IDC_PICK_TEXT, Attribute(picker.Windows[(int)SelectedData(dialog, IDC_WINDOW_LIST, 0)], match));
}

void Init(HWND dialog, WindowPicker& picker) {
  EnumWindows(ListWindow, (LPARAM)&picker);
  for (int i = 0; i < picker.Count; i++) {
    Words line;
    Begin(line);
    const OpenWindow& open = picker.Windows[i];
    Add(line, open.Title[0] != 0 ? open.Title : TEXT("(no title)"));
    AddAscii(line, " - ");
    Add(line, open.Class);
    if (open.Program[0] != 0) {
      AddAscii(line, " - ");
      Add(line, open.Program);
    }
    AddItem(dialog, IDC_WINDOW_LIST, line.Text, i);
  }
  DWORD row = FindRow(RuleLevel, 0, TEXT("MatchType")), count = 0;
  const Choice* choices = RowChoices(row, &count);
  for (DWORD i = 0; i < count; i++)
    if (!picker.Fixed || choices[i].Value == picker.Match) AddItem(dialog, IDC_PICK_MATCH, choices[i].Name, choices[i].Value);
  SelectData(dialog, IDC_PICK_MATCH, picker.Match);
  SendMessageW(GetDlgItem(dialog, IDC_PICK_TEXT), EM_LIMITTEXT, PickedChars - 1, 0);
}

bool Finish(HWND dialog, WindowPicker& picker) {
  PickedWindow& picked = *picker.Picked;
  picked.Match = SelectedData(dialog, IDC_PICK_MATCH, picker.Match);
  if (ItemText(dialog, IDC_PICK_TEXT, picked.Text, PickedChars) == 0) return false;
  picked.Title[0] = 0;
  picked.Class[0] = 0;
  int index = SelectedIndex(dialog, IDC_WINDOW_LIST);
  if (index >= 0) {
    const OpenWindow& open = picker.Windows[(int)SelectedData(dialog, IDC_WINDOW_LIST, 0)];
    memcpy(picked.Title, open.Title, sizeof picked.Title);
    memcpy(picked.Class, open.Class, sizeof picked.Class);
  }
  return true;
}

INT_PTR CALLBACK PickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Picking == NULL) return FALSE;
  WindowPicker& picker = *Picking;
  switch (message) {
    case WM_INITDIALOG:
      RecordLayout(dialog, picker.Placed, true);
      Init(dialog, picker);
      ShellInitPicker(dialog, GetParent(dialog));
      return TRUE;
    case WM_SIZE: ApplyLayout(picker.Placed, LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if ((id == IDC_WINDOW_LIST && code == LBN_SELCHANGE) || (id == IDC_PICK_MATCH && code == CBN_SELCHANGE))
        ShowPicked(dialog, picker);
      if (id == IDOK && Finish(dialog, picker)) EndDialog(dialog, IDOK);
      if (id == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

bool PickWindow(App& app, LONG match, bool fixed, PickedWindow* picked) {
  WindowPicker* picker = (WindowPicker*)LocalAlloc(LPTR, sizeof(WindowPicker));
  if (picker == NULL) return false;
  GetWindowThreadProcessId(app.Main, &picker->OwnProcess);
  picker->Match = match;
  picker->Fixed = fixed;
  picker->Picked = picked;
  Picking = picker;
  INT_PTR result = RunDialog(app.Instance, IDD_PICK_WINDOW, app.Main, PickerProc, 0);
  Picking = NULL;
  LocalFree(picker);
  return result == IDOK;
}
