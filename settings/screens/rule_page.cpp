// A rule's page: what it matches (not for the fallback rule "*"), whether
// it takes the key, and what it does: each gesture's action (a button that
// says it and opens the action's page), or the key it becomes with its
// auto-repeat.
#include "config/values.h"
#include "settings/memory.h"
#include "settings/screens/app.h"
#include "settings/screens/controls.h"
#include "settings/screens/fields.h"
#include "settings/screens/ids.h"
#include "settings/summary.h"

namespace {

const Field Fields[] = {
    {IDC_MATCH, 0, RuleLevel, 0, ChoiceField, TEXT("MatchType")},
    {IDC_MATCH_TEXT, 0, RuleLevel, 0, TextField, TEXT("WindowText")},
    {IDC_PROCESS, 0, RuleLevel, 0, CheckField, TEXT("ProcessKey")},
    {IDC_MODE, IDC_MODE_LABEL, RuleLevel, 0, ChoiceField, TEXT("KeyMode")},
    {IDC_REMAP_KEY, IDC_REMAP_LABEL, RuleLevel, 0, KeyCodeField, TEXT("KeyMapCode")},
    {IDC_REPEAT, 0, RuleLevel, 0, CheckField, TEXT("RepeatKey")},
    {IDC_INTERVAL, IDC_INTERVAL_UNIT, RuleLevel, 0, NumberField, TEXT("KeyRepeatInterval")},
};
const int FieldCount = sizeof Fields / sizeof Fields[0];
const int FirstRemapField = 4;  // the fields from here on are the remap's
const int GestureButtons[3] = {IDC_CLICK, IDC_DOUBLE_CLICK, IDC_LONG_PRESS};

bool IsFallback(const Page& page) { return wcscmp(page.RuleName, FallbackRuleName) == 0; }

void Init(App&, Page& page) {
  for (int i = 0; i < FieldCount; i++) PrepareField(page.Window, Fields[i]);
}

void Fill(App& app, Page& page) {
  Node rule = PageRule(app, page, false);
  for (int i = 0; i < FieldCount; i++) FillField(page.Window, Fields[i], rule);
  bool fallback = IsFallback(page);
  ShowItem(page.Window, IDC_MATCH, !fallback);
  ShowItem(page.Window, IDC_MATCH_TEXT, !fallback);
  ShowItem(page.Window, IDC_FALLBACK_NOTE, fallback);
  LONG mode = rule.Key != NULL ? ReadSlot(rule, FindRow(RuleLevel, 0, TEXT("KeyMode"))).Number : (LONG)GestureMode;
  bool remap = mode == RemapMode, gestures = mode == GestureMode;
  for (int i = FirstRemapField; i < FieldCount; i++) {
    ShowItem(page.Window, Fields[i].Control, remap);
    if (Fields[i].Label != 0) ShowItem(page.Window, Fields[i].Label, remap);
  }
  for (int g = 0; g < 3; g++) {
    Words line;
    Begin(line);
    Add(line, GestureNames[g]);
    AddAscii(line, ": ");
    Node action = rule.Key != NULL ? FindAction(rule, (Gesture)g) : rule;
    if (rule.Key == NULL) action.Key = NULL;
    RegBuffer text;
    RegBufferInit(text, AppMemory);
    SummarizeAction(action, text);
    const RegChar* summary = RegBufferText(text);
    if (summary != NULL) Add(line, (const WCHAR*)summary);
    RegBufferFree(text);
    SetItemText(page.Window, GestureButtons[g], line.Text);
    ShowItem(page.Window, GestureButtons[g], gestures);
  }
}

void Command(App& app, Page& page, int id, int code) {
  for (int g = 0; g < 3; g++)
    if (id == GestureButtons[g] && code == BN_CLICKED) return OpenPage(app, ActionPage, page.Key, page.RuleName, g);
  for (int i = 0; i < FieldCount; i++) {
    const Field& field = Fields[i];
    if (field.Control != id) continue;
    bool edit = field.Kind == TextField || field.Kind == NumberField;
    if (edit && code == EN_KILLFOCUS) return Refill(app);
    if (edit ? code != EN_CHANGE : (code != BN_CLICKED && code != CBN_SELCHANGE)) return;
    Node rule = PageRule(app, page, true);
    if (rule.Key == NULL) return;
    if (StoreField(page.Window, field, rule) == EditNoMemory)
      Say(app, TEXT("Not enough memory for the change."), MB_OK | MB_ICONERROR);
    if (!edit) Refill(app);
  }
}

}  // namespace

const PageType RulePage = {IDD_RULE, false, Init, Fill, Command};
