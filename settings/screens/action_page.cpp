// An action's page: the gesture's kind of action, and exactly the fields
// that kind reads (the table of values' payload of its type).
#include "config/values.h"
#include "settings/choices.h"
#include "settings/screens/app.h"
#include "settings/screens/controls.h"
#include "settings/screens/fields.h"
#include "settings/screens/ids.h"
#include "settings/screens/pickers.h"

namespace {

const Field Fields[] = {
    {IDC_PATH, IDC_PATH_LABEL, ActionLevel, ActionRunProgram, TextField, TEXT("Path")},
    {IDC_ARGUMENT, IDC_ARGUMENT_LABEL, ActionLevel, ActionRunProgram, TextField, TEXT("Argument")},
    {IDC_SEND_KEY, IDC_SEND_KEY_LABEL, ActionLevel, ActionSendKey, KeyCodeField, TEXT("KeyCode")},
    {IDC_TARGET, IDC_TARGET_LABEL, ActionLevel, ActionSendKey, ChoiceField, TEXT("Target")},
    {IDC_CTRL, 0, ActionLevel, ActionSendKey, CheckField, TEXT("Ctrl")},
    {IDC_ALT, 0, ActionLevel, ActionSendKey, CheckField, TEXT("Alt")},
    {IDC_SHIFT, 0, ActionLevel, ActionSendKey, CheckField, TEXT("Shift")},
    {IDC_WIN, 0, ActionLevel, ActionSendKey, CheckField, TEXT("Win")},
    {IDC_RWIN, 0, ActionLevel, ActionSendKey, CheckField, TEXT("RWin")},
    {IDC_TEXT, IDC_TEXT_LABEL, ActionLevel, ActionTypeText, TextField, TEXT("Text")},
    {IDC_METHOD, IDC_METHOD_LABEL, ActionLevel, ActionTypeText, ChoiceField, TEXT("Method")},
    {IDC_WINDOW_TITLE, IDC_TITLE_LABEL, ActionLevel, ActionActivateWindow, TextField, TEXT("Text")},
    {IDC_WINDOW_CLASS, IDC_CLASS_LABEL, ActionLevel, ActionActivateWindow, TextField, TEXT("Class")},
    {IDC_MINIMIZE, 0, ActionLevel, ActionCloseForeground, CheckField, TEXT("Minimize")},
    {IDC_DISCOVERABLE, 0, ActionLevel, ActionToggleBluetooth, CheckField, TEXT("Discoverable")},
    {IDC_POWER, IDC_POWER_LABEL, ActionLevel, ActionPowerControl, ChoiceField, TEXT("PowerType")},
    {IDC_ROTATION, IDC_ROTATION_LABEL, ActionLevel, ActionRotateScreen, ChoiceField, TEXT("RotationType")},
    {IDC_ANGLE, IDC_ANGLE_LABEL, ActionLevel, ActionRotateScreen, ChoiceField, TEXT("RotationAngle")},
};
const int FieldCount = sizeof Fields / sizeof Fields[0];
const LONG NoAction = 0;

Node PageAction(App& app, Page& page) {
  Node rule = PageRule(app, page, false);
  Node action = {NULL, ActionLevel};
  return rule.Key != NULL ? FindAction(rule, (Gesture)page.ActionGesture) : action;
}

LONG TypeOf(const Node& action) {
  return action.Key != NULL ? ReadSlot(action, FindRow(ActionLevel, 0, TEXT("ActionType"))).Number : NoAction;
}

void Init(App&, Page& page) {
  AddItem(page.Window, IDC_ACTION_TYPE, TEXT("Nothing"), NoAction);
  DWORD count = 0;
  const Choice* choices = RowChoices(FindRow(ActionLevel, 0, TEXT("ActionType")), &count);
  for (DWORD i = 0; i < count; i++) AddItem(page.Window, IDC_ACTION_TYPE, choices[i].Name, choices[i].Value);
  for (int i = 0; i < FieldCount; i++) PrepareField(page.Window, Fields[i]);
}

void Fill(App& app, Page& page) {
  Node action = PageAction(app, page);
  LONG type = TypeOf(action);
  if (!SelectData(page.Window, IDC_ACTION_TYPE, type)) SelectData(page.Window, IDC_ACTION_TYPE, NoAction);
  bool any = false;
  for (int i = 0; i < FieldCount; i++) {
    FillField(page.Window, Fields[i], action);
    any = any || (action.Key != NULL && RowReadAt(action, FieldRow(Fields[i])));
  }
  ShowItem(page.Window, IDC_BROWSE, type == ActionRunProgram);
  ShowItem(page.Window, IDC_PICK, type == ActionActivateWindow);
  ShowItem(page.Window, IDC_NO_FIELDS, !any && type >= ActionRunProgram && type <= ActionNativeKeyPress);
}

void SetType(App& app, Page& page) {
  LONG type = SelectedData(page.Window, IDC_ACTION_TYPE, NoAction);
  Node rule = PageRule(app, page, true);
  if (rule.Key == NULL) return;
  if (type == NoAction)
    RemoveAction(rule, (Gesture)page.ActionGesture);
  else if (SetActionType(rule, (Gesture)page.ActionGesture, type).Key == NULL)
    Say(app, TEXT("Not enough memory for the change."), MB_OK | MB_ICONERROR);
  Refill(app);
}

void StoreText(App& app, Page& page, int control, const WCHAR* text) {
  SetItemText(page.Window, control, text);
  for (int i = 0; i < FieldCount; i++)
    if (Fields[i].Control == control) StoreField(page.Window, Fields[i], PageAction(app, page));
}

void Browse(App& app, Page& page) {
  WCHAR path[MAX_PATH];
  if (PickFile(app, TEXT(""), false, TEXT(""), path)) StoreText(app, page, IDC_PATH, path);
}

void Pick(App& app, Page& page) {
  PickedWindow picked;
  if (!PickWindow(app, MatchTitle, false, &picked)) return;
  bool fromWindow = picked.Class[0] != 0;
  StoreText(app, page, IDC_WINDOW_TITLE, fromWindow ? picked.Title : picked.Text);
  StoreText(app, page, IDC_WINDOW_CLASS, fromWindow ? picked.Class : TEXT(""));
}

void Command(App& app, Page& page, int id, int code) {
  if (id == IDC_ACTION_TYPE && code == CBN_SELCHANGE) return SetType(app, page);
  if (id == IDC_BROWSE && code == BN_CLICKED) return Browse(app, page);
  if (id == IDC_PICK && code == BN_CLICKED) return Pick(app, page);
  for (int i = 0; i < FieldCount; i++) {
    const Field& field = Fields[i];
    if (field.Control != id) continue;
    bool edit = field.Kind == TextField;
    if (edit ? code != EN_CHANGE : (code != BN_CLICKED && code != CBN_SELCHANGE)) return;
    Node action = PageAction(app, page);
    if (action.Key != NULL && StoreField(page.Window, field, action) == EditNoMemory)
      Say(app, TEXT("Not enough memory for the change."), MB_OK | MB_ICONERROR);
  }
}

}  // namespace

const PageType ActionPage = {IDD_ACTION, false, Init, Fill, Command};
