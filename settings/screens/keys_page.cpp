// Keys: the host's keys on the layer chosen, each with its line from the
// model (summary.h), a mark before the keys that do nothing; Learn selects
// the key pressed next; Edit opens the key's page.
#include "settings/memory.h"
#include "settings/screens/app.h"
#include "settings/screens/controls.h"
#include "settings/screens/ids.h"
#include "settings/summary.h"

namespace {

// Before a key that passes in every window, in place of two blanks.
const WCHAR NothingMark[] = {0x2013, ' ', 0};
const WCHAR DoingMark[] = TEXT("   ");

void AddKeyLine(App& app, Page& page, LONG index) {
  KeyId id = {index, app.Layer};
  WCHAR name[64];
  KeyName(app, id, false, name);
  RegBuffer text;
  RegBufferInit(text, AppMemory);
  bool nothing = true;
  SummarizeKey(app.Model, id, name, text, &nothing);
  const RegChar* summary = RegBufferText(text);
  Words line;
  Begin(line);
  Add(line, nothing ? NothingMark : DoingMark);
  if (summary != NULL) Add(line, (const WCHAR*)summary);
  RegBufferFree(text);
  AddItem(page.Window, IDC_KEY_LIST, line.Text, index);
}

// The host's keys, then keys the model binds that the host does not name.
void Fill(App& app, Page& page) {
  LONG selected = SelectedData(page.Window, IDC_KEY_LIST, -1);
  ClearItems(page.Window, IDC_KEY_LIST);
  Check(page.Window, IDC_LAYER_PLAIN, app.Layer == 0);
  Check(page.Window, IDC_LAYER_FN, app.Layer == 1);
  for (DWORD i = 0; i < app.Names.Count; i++) AddKeyLine(app, page, (LONG)i);
  DWORD capacity = BindingCapacity(app.Model);
  BindingRef* bindings = capacity != 0 ? (BindingRef*)Allocate(capacity * sizeof(BindingRef)) : NULL;
  DWORD count = bindings != NULL ? ListBindings(app.Model, bindings, capacity) : 0;
  for (DWORD i = 0; i < count; i++)
    if (bindings[i].Id.FnLayer == app.Layer && (bindings[i].Id.KeyIndex < 0 || (DWORD)bindings[i].Id.KeyIndex >= app.Names.Count))
      AddKeyLine(app, page, bindings[i].Id.KeyIndex);
  Free(bindings);
  if (app.Learn.End == LearnedKey) selected = app.Learn.KeyIndex;
  if (!SelectData(page.Window, IDC_KEY_LIST, selected) && app.Learn.End == LearnedKey) {
    AddKeyLine(app, page, selected);
    SelectData(page.Window, IDC_KEY_LIST, selected);
  }
  bool learning = app.Learn.Window != NULL;
  SetItemText(page.Window, IDC_LEARN, learning ? TEXT("Cancel") : TEXT("Learn"));
  Words status;
  Begin(status);
  if (learning) AddAscii(status, "Press the key you want to configure.");
  if (!learning && app.Learn.End == LearnedKey) {
    KeyId id = {app.Learn.KeyIndex, app.Layer};
    WCHAR name[64];
    KeyName(app, id, false, name);
    AddAscii(status, "You pressed ");
    Add(status, name);
    AddAscii(status, ".");
  }
  if (!learning && app.Learn.End == LearningTimedOut) AddAscii(status, "No key was pressed.");
  if (!learning && (app.Learn.End == LearningDeactivated || app.Learn.End == LearningCancelled))
    AddAscii(status, "Learning stopped.");
  SetItemText(page.Window, IDC_LEARN_STATUS, status.Text);
}

void Init(App&, Page&) {}

void Learn(App& app, Page& page) {
  if (app.Learn.Window != NULL) {
    CancelLearning(app.Learn, app.Messages);
  } else if (!StartLearning(app.Learn, app.Messages, app.Main)) {
    Say(app, TEXT("No module runs: keys cannot be learned."), MB_OK | MB_ICONINFORMATION);
    return;
  }
  Fill(app, page);
}

void Edit(App& app, Page& page) {
  LONG index = SelectedData(page.Window, IDC_KEY_LIST, -1);
  if (SelectedIndex(page.Window, IDC_KEY_LIST) < 0) return;
  KeyId id = {index, app.Layer};
  OpenPage(app, KeyPage, id, NULL, 0);
}

void Command(App& app, Page& page, int id, int code) {
  if (id == IDC_LAYER_PLAIN || id == IDC_LAYER_FN) {
    app.Layer = id == IDC_LAYER_FN ? 1 : 0;
    app.Learn.End = StillLearning;
    Refill(app);
  }
  if (id == IDC_LEARN && code == BN_CLICKED) Learn(app, page);
  if (id == IDC_EDIT_KEY || (id == IDC_KEY_LIST && code == LBN_DBLCLK)) Edit(app, page);
}

}  // namespace

const PageType KeysPage = {IDD_KEYS, true, Init, Fill, Command};
