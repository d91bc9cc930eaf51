// Settings (the two timeouts, vibration, keys while locked) and Exceptions
// (the windows and programs in which configured keys always pass).
#include "config/values.h"
#include "settings/screens/app.h"
#include "settings/screens/controls.h"
#include "settings/screens/fields.h"
#include "settings/screens/ids.h"
#include "settings/screens/pickers.h"

namespace {

const Field Fields[] = {
    {IDC_LONG_PRESS_MS, IDC_LONG_PRESS_LABEL, SettingsLevel, 0, NumberField, TEXT("KeyPressTimeout")},
    {IDC_DOUBLE_CLICK_MS, IDC_DOUBLE_CLICK_LABEL, SettingsLevel, 0, NumberField, TEXT("DoubleClickTimeout")},
    {IDC_VIBRATE_KEY, 0, SettingsLevel, 0, CheckField, TEXT("VibrateOnKeyPress")},
    {IDC_VIBRATE_ACTION, 0, SettingsLevel, 0, CheckField, TEXT("VibrateOnAction")},
    {IDC_LOCKED, 0, SettingsLevel, 0, CheckField, TEXT("ProcessOnLock")},
};
const int FieldCount = sizeof Fields / sizeof Fields[0];

void InitSettings(App&, Page& page) {
  for (int i = 0; i < FieldCount; i++) PrepareField(page.Window, Fields[i]);
}

void FillSettings(App& app, Page& page) {
  for (int i = 0; i < FieldCount; i++) FillField(page.Window, Fields[i], SettingsNode(app.Model));
}

void SettingsCommand(App& app, Page& page, int id, int code) {
  for (int i = 0; i < FieldCount; i++) {
    const Field& field = Fields[i];
    if (field.Control != id) continue;
    bool number = field.Kind == NumberField;
    if (number && code == EN_KILLFOCUS) return Refill(app);
    if (number ? code != EN_CHANGE : code != BN_CLICKED) return;
    if (StoreField(page.Window, field, SettingsNode(app.Model)) == EditNoMemory)
      Say(app, TEXT("Not enough memory for the change."), MB_OK | MB_ICONERROR);
  }
}

// The three lists, by what their entries are compared with.
const WCHAR* const ListNames[3] = {TEXT("Keys pass in windows of the class"), TEXT("Keys pass in windows titled"),
                                   TEXT("Keys pass in the program")};
const LONG ListMatches[3] = {MatchClass, MatchTitle, MatchProcess};

void InitExceptions(App&, Page& page) {
  for (int i = 0; i < 3; i++) AddItem(page.Window, IDC_EXCEPTION_KIND, ListNames[i], i);
  SelectIndex(page.Window, IDC_EXCEPTION_KIND, 0);
}

int ListShown(Page& page) {
  int list = SelectedIndex(page.Window, IDC_EXCEPTION_KIND);
  return list < 0 ? 0 : list;
}

void FillExceptions(App& app, Page& page) {
  ClearItems(page.Window, IDC_EXCEPTION_LIST);
  Node list = ExceptionList(app.Model, ListShown(page));
  for (const TreeValue* v = list.Key != NULL ? list.Key->Values : NULL; v != NULL; v = v->Next)
    AddItem(page.Window, IDC_EXCEPTION_LIST, v->Name, 0);
}

void ExceptionsCommand(App& app, Page& page, int id, int code) {
  int list = ListShown(page);
  if (id == IDC_EXCEPTION_KIND && code == CBN_SELCHANGE) Refill(app);
  if (id == IDC_ADD_EXCEPTION) {
    PickedWindow picked;
    if (!PickWindow(app, ListMatches[list], true, &picked)) return;
    if (!AddException(app.Model, list, picked.Text)) Say(app, TEXT("Not enough memory for the entry."), MB_OK | MB_ICONERROR);
    Refill(app);
  }
  int index = SelectedIndex(page.Window, IDC_EXCEPTION_LIST);
  if (id == IDC_REMOVE_EXCEPTION && index >= 0) {
    WCHAR name[256];
    ItemAt(page.Window, IDC_EXCEPTION_LIST, index, name, 256);
    RemoveException(app.Model, list, name);
    Refill(app);
  }
}

}  // namespace

const PageType SettingsPage = {IDD_SETTINGS, false, InitSettings, FillSettings, SettingsCommand};
const PageType ExceptionsPage = {IDD_EXCEPTIONS, true, InitExceptions, FillExceptions, ExceptionsCommand};
