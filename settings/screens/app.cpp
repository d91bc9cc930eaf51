#include "settings/screens/app.h"

#include "settings/file_io.h"
#include "settings/memory.h"
#include "settings/peer.h"
#include "settings/reg_file.h"
#include "settings/registry_tree.h"
#include "settings/screens/controls.h"
#include "settings/screens/dialogs.h"
#include "settings/screens/ids.h"
#include "settings/screens/pickers.h"
#include "settings/screens/shell.h"

namespace {

const WCHAR Title[] = TEXT("tapmux Settings");
const PageType* const TopPages[3] = {&KeysPage, &SettingsPage, &ExceptionsPage};
const WCHAR* const TopNames[3] = {TEXT("Keys"), TEXT("Settings"), TEXT("Exceptions")};

// The UI thread's application, for the dialog procedures (a page's learns
// its Page at WM_INITDIALOG). Owned by the UI thread.
App* Running = NULL;

Page* PageOf(App& app, HWND window) {
  for (int i = 0; i < app.Depth; i++)
    if (app.Pages[i].Window == window) return &app.Pages[i];
  return NULL;
}

INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  App& app = *Running;
  Page* page = message == WM_INITDIALOG ? (Page*)lParam : PageOf(app, window);
  if (page == NULL) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      page->Window = window;
      RecordLayout(window, page->Placed, page->Type->GrowsDown);
      app.Filling = true;
      page->Type->Init(app, *page);
      app.Filling = false;
      return FALSE;
    case WM_SIZE: ApplyLayout(page->Placed, LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_COMMAND:
      if (!app.Filling) page->Type->Command(app, *page, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
  }
  return FALSE;
}

// The top row (the page list, or where the page is), then the page.
int TopRowHeight(HWND main) {
  RECT units = {0, 0, 4, 14};
  MapDialogRect(main, &units);
  return units.bottom;
}

void Place(App& app) {
  RECT area, gap = {0, 0, 2, 2};
  ShellPageArea(app.Main, &area);
  MapDialogRect(app.Main, &gap);
  int top = TopRowHeight(app.Main);
  HWND list = GetDlgItem(app.Main, IDC_PAGE_LIST);
  RECT dropped;
  SendMessageW(list, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
  int width = area.right - area.left - 2 * gap.right;
  MoveWindow(list, area.left + gap.right, area.top + gap.bottom, width, dropped.bottom - dropped.top, TRUE);
  MoveWindow(GetDlgItem(app.Main, IDC_WHERE), area.left + gap.right, area.top + 2 * gap.bottom, width,
             top - 3 * gap.bottom, TRUE);
  if (app.Depth == 0) return;
  HWND page = app.Pages[app.Depth - 1].Window;
  MoveWindow(page, area.left, area.top + top, area.right - area.left, area.bottom - area.top - top, TRUE);
}

// The page showing gets the focus at its first control, as a page does that
// opens.
void FocusPage(App& app) {
  HWND page = app.Pages[app.Depth - 1].Window;
  HWND first = GetNextDlgTabItem(page, NULL, FALSE);
  SetFocus(first != NULL ? first : page);
}

void ShowWhere(App& app) {
  Words where;
  Begin(where);
  const Page& page = app.Pages[app.Depth - 1];
  if (app.Depth > 1) {
    WCHAR name[64];
    KeyName(app, page.Key, true, name);
    Add(where, name);
  }
  if (app.Depth > 2) {
    AddAscii(where, " > ");
    if (wcscmp(page.RuleName, FallbackRuleName) == 0)
      AddAscii(where, "Every other window");
    else
      Add(where, page.RuleName);
  }
  if (app.Depth > 3) {
    AddAscii(where, " > ");
    Add(where, GestureNames[page.ActionGesture]);
  }
  SetItemText(app.Main, IDC_WHERE, where.Text);
  ShowItem(app.Main, IDC_PAGE_LIST, app.Depth == 1);
  ShowItem(app.Main, IDC_WHERE, app.Depth > 1);
}

bool CreatePage(App& app, const PageType& type, const KeyId& key, const WCHAR* ruleName, int gesture) {
  if (app.Depth == PageDepth) return false;
  Page& page = app.Pages[app.Depth];
  page.Type = &type;
  page.Window = NULL;
  page.Key = key;
  page.RuleName[0] = 0;
  if (ruleName != NULL) {
    DWORD length = (DWORD)wcslen(ruleName);
    if (length >= 256) return false;
    memcpy(page.RuleName, ruleName, (length + 1) * sizeof(WCHAR));
  }
  page.ActionGesture = gesture;
  app.Depth++;
  HWND window = OpenDialog(app.Instance, type.Template, app.Main, PageProc, (LPARAM)&page);
  if (window == NULL) {
    app.Depth--;
    return false;
  }
  if (app.Depth > 1) ShowWindow(app.Pages[app.Depth - 2].Window, SW_HIDE);
  Place(app);
  ShowWhere(app);
  Refill(app);
  ShowWindow(window, SW_SHOW);
  FocusPage(app);
  return true;
}

void ClosePage(App& app) {
  app.Depth--;
  DestroyWindow(app.Pages[app.Depth].Window);
  app.Pages[app.Depth].Window = NULL;
  Place(app);
  ShowWhere(app);
  Refill(app);
  ShowWindow(app.Pages[app.Depth - 1].Window, SW_SHOW);
  FocusPage(app);
}

void ShowTop(App& app, int top) {
  while (app.Depth > 0) {
    app.Depth--;
    DestroyWindow(app.Pages[app.Depth].Window);
  }
  SelectIndex(app.Main, IDC_PAGE_LIST, top);
  KeyId none = NoKey;
  CreatePage(app, *TopPages[top], none, NULL, 0);
}

// ------------------------------------------------------------ the bar

bool Apply(App& app) {
  ApplyResult result = ApplyModel(app.Model, app.Messages);
  if (result == Applied) Say(app, TEXT("Applied: the module reloaded its settings."), MB_OK | MB_ICONINFORMATION);
  if (result == AppliedNoModule)
    Say(app, TEXT("Saved. No module runs: the settings take effect when it starts."), MB_OK | MB_ICONINFORMATION);
  if (result == ApplyFailed)
    Say(app, TEXT("The registry could not be written; it holds the settings it held."), MB_OK | MB_ICONERROR);
  Refill(app);
  return result != ApplyFailed;
}

void Revert(App& app) {
  if (!RevertModel(app.Model)) {
    Say(app, TEXT("Not enough memory to revert."), MB_OK | MB_ICONERROR);
    return;
  }
  ShowTop(app, SelectedIndex(app.Main, IDC_PAGE_LIST) < 0 ? 0 : SelectedIndex(app.Main, IDC_PAGE_LIST));
}

// The file's settings written, as the command line's /import writes them,
// then the model read anew.
void Import(App& app) {
  if (HasEdits(app.Model) &&
      Say(app, TEXT("Your changes are not applied. Import a file and drop them?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  WCHAR path[MAX_PATH];
  if (!PickFile(app, TEXT(".reg"), false, TEXT(""), path)) return;
  Words words;
  Begin(words);
  RegBuffer bytes;
  RegBufferInit(bytes, AppMemory);
  TreeKey* current = NULL;
  if (!ReadWholeFile(path, bytes)) {
    Add(words, path);
    AddAscii(words, " cannot be read. Nothing was imported.");
  } else if (!ReadRegistryTree(HKEY_LOCAL_MACHINE, RootPath, &current)) {
    AddAscii(words, "The settings in the registry cannot be read. Nothing was imported.");
  } else {
    ImportPlan plan;
    PrepareImport(bytes.Data, bytes.Size, current, &plan);
    if (plan.Result == ImportNoMemory) {
      AddAscii(words, "Not enough memory. Nothing was imported.");
    } else if (plan.Result != ImportReady) {
      AddAscii(words, "Nothing was imported: line ");
      AddNumber(words, (DWORD)plan.Line);
      AddAscii(words, " of ");
      Add(words, path);
      AddAscii(words, ": ");
      AddAscii(words, ImportRefusal(plan));
      AddAscii(words, ".");
    } else if (!ReplaceRegistryTree(HKEY_LOCAL_MACHINE, RootPath, plan.Tree)) {
      AddAscii(words, "The registry could not be written; it holds the settings it held.");
    } else {
      AddAscii(words, "Imported ");
      Add(words, path);
      AddAscii(words, NotifySettingsChanged(app.Messages) ? ": the module reloaded its settings."
                                                         : ". No module runs: the settings take effect when it starts.");
      FreeModel(app.Model);
      if (!LoadModel(app.Model) && !LoadModelFrom(app.Model, plan.Tree)) AddAscii(words, " (Not enough memory.)");
    }
    FreeImportPlan(plan);
  }
  FreeKey(current);
  RegBufferFree(bytes);
  Say(app, words.Text, MB_OK | MB_ICONINFORMATION);
  ShowTop(app, 0);
}

void Export(App& app) {
  WCHAR path[MAX_PATH];
  if (!PickFile(app, TEXT(".reg"), true, TEXT("tapmux.reg"), path)) return;
  RegBuffer bytes;
  RegBufferInit(bytes, AppMemory);
  Words words;
  Begin(words);
  if (!ExportTree(app.Model.Tree, app.Names, bytes)) {
    AddAscii(words, "Not enough memory to export.");
  } else if (!WriteWholeFile(path, bytes.Data, (DWORD)bytes.Size)) {
    Add(words, path);
    AddAscii(words, " cannot be written.");
  } else {
    AddAscii(words, "Exported to ");
    Add(words, path);
    AddAscii(words, ".");
    if (app.Names.Count == 0) AddAscii(words, " Without the key names: no module runs.");
    if (HasEdits(app.Model)) AddAscii(words, " It holds your changes, which are not applied yet.");
  }
  RegBufferFree(bytes);
  Say(app, words.Text, MB_OK | MB_ICONINFORMATION);
}

// Leaving asks first when there are edits: Yes applies them, No drops them.
void Leave(App& app) {
  if (HasEdits(app.Model)) {
    int answer = Say(app, TEXT("Apply your changes before leaving?"), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL || (answer == IDYES && !Apply(app))) return;
  }
  DestroyWindow(app.Main);
}

void LearningEnded(App& app) {
  if (app.Depth == 0 || app.Pages[0].Type != &KeysPage) return;
  Refill(app);
}

void Command(App& app, int id, int code) {
  switch (id) {
    case IDC_BACK:
      if (app.Depth > 1)
        ClosePage(app);
      else
        Leave(app);
      return;
    case IDC_EXIT:
    case IDCANCEL: return Leave(app);
    case IDC_APPLY: Apply(app); return;
    case IDC_REVERT: return Revert(app);
    case IDC_IMPORT: return Import(app);
    case IDC_EXPORT: return Export(app);
    case IDC_SHOW_KEYS: return ShowTop(app, 0);
    case IDC_SHOW_SETTINGS: return ShowTop(app, 1);
    case IDC_SHOW_EXCEPTIONS: return ShowTop(app, 2);
    case IDC_PAGE_LIST:
      if (code == CBN_SELCHANGE) ShowTop(app, SelectedIndex(app.Main, IDC_PAGE_LIST));
      return;
  }
}

INT_PTR CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Running == NULL) return FALSE;
  App& app = *Running;
  if (app.Main == NULL) app.Main = window;
  ShellMessage(window, message, wParam, lParam);
  bool learning = app.Learn.Window != NULL;
  bool learned = LearningMessage(app.Learn, app.Messages, message, wParam, lParam);
  if (learning && app.Learn.Window == NULL && message != WM_DESTROY) LearningEnded(app);
  if (learned) return TRUE;
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_SIZE: Place(app); return TRUE;
    case WM_COMMAND: Command(app, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_CLOSE: Leave(app); return TRUE;
    case WM_DESTROY: PostQuitMessage(0); return TRUE;
  }
  return FALSE;
}

void FetchNames(App& app) {
  Peer peer;
  if (!OpenPeer(peer, app.Instance)) return;
  FetchKeyNames(peer, &app.Names);
  ClosePeer(peer);
}

}  // namespace

void OpenPage(App& app, const PageType& type, const KeyId& key, const WCHAR* ruleName, int gesture) {
  if (!CreatePage(app, type, key, ruleName, gesture)) Say(app, TEXT("The page cannot be shown."), MB_OK | MB_ICONERROR);
}

void Refill(App& app) {
  if (app.Depth == 0) return;
  Page& page = app.Pages[app.Depth - 1];
  app.Filling = true;
  page.Type->Fill(app, page);
  app.Filling = false;
}

void KeyName(const App& app, const KeyId& key, bool layer, WCHAR (&name)[64]) {
  Words words;
  Begin(words);
  if (layer && key.FnLayer) AddAscii(words, "FN+");
  if (key.KeyIndex >= 0 && (DWORD)key.KeyIndex < app.Names.Count && app.Names.Names[key.KeyIndex][0] != 0) {
    Add(words, app.Names.Names[key.KeyIndex]);
  } else {
    AddAscii(words, "Key ");
    if (key.KeyIndex < 0) AddAscii(words, "-");
    AddNumber(words, key.KeyIndex < 0 ? 0u - (DWORD)key.KeyIndex : (DWORD)key.KeyIndex);
  }
  DWORD length = words.Length < 63 ? words.Length : 63;
  memcpy(name, words.Text, length * sizeof(WCHAR));
  name[length] = 0;
}

Node PageBinding(App& app, const Page& page, bool make) {
  Node binding = FindBinding(app.Model, page.Key);
  if (binding.Key == NULL && make) binding = AddBinding(app.Model, page.Key);
  return binding;
}

Node PageRule(App& app, const Page& page, bool make) {
  Node binding = PageBinding(app, page, make);
  Node rule = {NULL, RuleLevel};
  if (binding.Key == NULL) return rule;
  rule.Key = FindSubkey(binding.Key, page.RuleName, (DWORD)wcslen(page.RuleName));
  if (rule.Key == NULL && make) rule = AddRule(binding, page.RuleName);
  return rule;
}

int Say(App& app, const WCHAR* text, UINT flags) { return MessageBoxW(app.Main, text, Title, flags); }

int RunScreens(HINSTANCE instance) {
  App app;
  memset(&app, 0, sizeof app);
  app.Instance = instance;
  RegisterProtocol(app.Messages);
  SwitchLearningOff(app.Messages);
  InitLearning(app.Learn);
  if (!LoadModel(app.Model)) {
    MessageBoxW(NULL, TEXT("The settings cannot be read from the registry."), Title, MB_OK | MB_ICONERROR);
    return 4;
  }
  FetchNames(app);
  Running = &app;
  HWND main = OpenDialog(instance, IDD_MAIN, NULL, MainProc, 0);
  int code = 0;
  if (main == NULL || !ShellInitMain(main, instance)) {
    code = 6;
  } else {
    app.Main = main;
    for (int i = 0; i < 3; i++) AddItem(main, IDC_PAGE_LIST, TopNames[i], i);
    ShowTop(app, 0);
    Place(app);
    ShowWindow(main, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
      if (IsWindow(app.Main) && IsDialogMessageW(app.Main, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  CancelLearning(app.Learn, app.Messages);
  if (main != NULL && IsWindow(main)) DestroyWindow(main);
  Running = NULL;
  FreeKeyNames(app.Names);
  FreeModel(app.Model);
  return code;
}
