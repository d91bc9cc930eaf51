// A key's page: whether tapmux takes care of it, and its rules in the order
// the module tries them: the window rules as the registry lists them, the
// first that matches the foreground chosen, then the fallback rule "*",
// which applies where none does (the loader's default rule, which passes the
// key, when there is none). Add... picks a window open now or takes a typed
// text; Edit opens the rule's page.
#include "config/values.h"
#include "settings/memory.h"
#include "settings/choices.h"
#include "settings/screens/app.h"
#include "settings/screens/controls.h"
#include "settings/screens/ids.h"
#include "settings/screens/pickers.h"
#include "settings/summary.h"

namespace {

const LONG NoFallbackRule = -1;

void AddRuleLine(Page& page, const Node& rule, LONG data) {
  Words line;
  Begin(line);
  bool fallback = rule.Key == NULL || wcscmp(rule.Key->Name, FallbackRuleName) == 0;
  if (fallback) {
    AddAscii(line, "Every other window: ");
  } else {
    DWORD row = FindRow(RuleLevel, 0, TEXT("MatchType"));
    Slot match = ReadSlot(rule, row);
    const WCHAR* kind = ChoiceName(row, match.Number);
    Add(line, kind != NULL ? kind : TEXT("No match"));
    AddAscii(line, " ");
    Slot text = ReadSlot(rule, FindRow(RuleLevel, 0, TEXT("WindowText")));
    if (text.State == SlotShown) Add(line, text.Text, text.Length);
    AddAscii(line, ": ");
  }
  if (rule.Key == NULL) {
    AddAscii(line, "passes");
  } else {
    RegBuffer text;
    RegBufferInit(text, AppMemory);
    bool passes = true;
    SummarizeRule(rule, text, &passes);
    const RegChar* summary = RegBufferText(text);
    if (summary != NULL) Add(line, (const WCHAR*)summary);
    RegBufferFree(text);
  }
  AddItem(page.Window, IDC_RULE_LIST, line.Text, data);
}

void Fill(App& app, Page& page) {
  int selected = SelectedIndex(page.Window, IDC_RULE_LIST);
  ClearItems(page.Window, IDC_RULE_LIST);
  Node binding = PageBinding(app, page, false);
  Check(page.Window, IDC_ACTIVE, binding.Key != NULL && ReadSlot(binding, FindRow(BindingLevel, 0, TEXT("Active"))).Number != 0);
  DWORD count = binding.Key != NULL ? ListRules(binding, NULL, 0) : 0;
  Node* rules = count != 0 ? (Node*)Allocate(count * sizeof(Node)) : NULL;
  if (rules != NULL) ListRules(binding, rules, count);
  if (rules == NULL) count = 0;
  bool hasFallback = count != 0 && wcscmp(rules[0].Key->Name, FallbackRuleName) == 0;
  for (DWORD i = hasFallback ? 1 : 0; i < count; i++) AddRuleLine(page, rules[i], (LONG)i);
  Node none = {NULL, RuleLevel};
  if (hasFallback)
    AddRuleLine(page, rules[0], 0);
  else
    AddRuleLine(page, none, NoFallbackRule);
  Free(rules);
  SelectIndex(page.Window, IDC_RULE_LIST, selected >= 0 ? selected : 0);
}

void Init(App&, Page&) {}

// The selected rule's key name into `name`; false when none is selected.
bool SelectedRule(App& app, Page& page, WCHAR (&name)[256]) {
  if (SelectedIndex(page.Window, IDC_RULE_LIST) < 0) return false;
  LONG data = SelectedData(page.Window, IDC_RULE_LIST, NoFallbackRule);
  if (data == NoFallbackRule) {
    name[0] = '*';
    name[1] = 0;
    return true;
  }
  Node binding = PageBinding(app, page, false);
  DWORD count = binding.Key != NULL ? ListRules(binding, NULL, 0) : 0;
  Node* rules = count != 0 ? (Node*)Allocate(count * sizeof(Node)) : NULL;
  bool found = rules != NULL && ListRules(binding, rules, count) == count && data < (LONG)count;
  if (found) {
    DWORD length = rules[data].Key->NameLength < 255 ? rules[data].Key->NameLength : 255;
    memcpy(name, rules[data].Key->Name, length * sizeof(WCHAR));
    name[length] = 0;
  }
  Free(rules);
  return found;
}

// A rule named for what it matches, made unique among the binding's rules.
void AddPickedRule(App& app, Page& page) {
  PickedWindow picked;
  if (!PickWindow(app, MatchClass, false, &picked)) return;
  Node binding = PageBinding(app, page, true);
  if (binding.Key == NULL) return;
  Words name;
  Begin(name);
  for (const WCHAR* c = picked.Text; *c != 0 && name.Length < 240; c++) {
    WCHAR one[2] = {*c == '\\' || *c < ' ' ? (WCHAR)'_' : *c, 0};
    Add(name, one, 1);
  }
  if (wcscmp(name.Text, FallbackRuleName) == 0) AddAscii(name, "_");
  DWORD base = name.Length;
  for (DWORD n = 2; FindSubkey(binding.Key, name.Text, name.Length) != NULL; n++) {
    name.Length = base;
    AddAscii(name, " ");
    AddNumber(name, n);
  }
  Node rule = AddRule(binding, name.Text);
  if (rule.Key == NULL ||
      SetNumber(rule, FindRow(RuleLevel, 0, TEXT("MatchType")), picked.Match) != Edited ||
      SetText(rule, FindRow(RuleLevel, 0, TEXT("WindowText")), picked.Text, (DWORD)wcslen(picked.Text)) != Edited ||
      SetNumber(rule, FindRow(RuleLevel, 0, TEXT("ProcessKey")), 1) != Edited) {
    Say(app, TEXT("Not enough memory for the rule."), MB_OK | MB_ICONERROR);
    return;
  }
  OpenPage(app, RulePage, page.Key, name.Text, 0);
}

void Command(App& app, Page& page, int id, int code) {
  WCHAR name[256];
  if (id == IDC_ACTIVE && code == BN_CLICKED) {
    Node binding = PageBinding(app, page, true);
    if (binding.Key != NULL) SetNumber(binding, FindRow(BindingLevel, 0, TEXT("Active")), Checked(page.Window, IDC_ACTIVE));
    Refill(app);
  }
  if (id == IDC_ADD_RULE) AddPickedRule(app, page);
  if (id == IDC_REMOVE_RULE && SelectedData(page.Window, IDC_RULE_LIST, NoFallbackRule) != NoFallbackRule &&
      SelectedRule(app, page, name)) {
    RemoveRule(PageBinding(app, page, false), name);
    Refill(app);
  }
  if ((id == IDC_EDIT_RULE || (id == IDC_RULE_LIST && code == LBN_DBLCLK)) && SelectedRule(app, page, name))
    OpenPage(app, RulePage, page.Key, name, 0);
}

}  // namespace

const PageType KeyPage = {IDD_KEY, true, Init, Fill, Command};
