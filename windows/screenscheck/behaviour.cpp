// The screens' behaviour against the module: a key learned through the host
// and selected, a Click made into RunProgram with arguments, a rule added
// for a picked window, applied, and the next key event running the new
// action; only the numbers the module gives a meaning to chosen or typed;
// a bad file imported (nothing changes, its line named on the
// screen); an export imported again (the same tree); leaving with unsaved
// edits asks; the Control Panel applet starts the app.
#include "settings/screens/ids.h"
#include "windows/host/module.h"
#include "windows/screenscheck/checks.h"
#include "windows/screenscheck/driver.h"

#include <fstream>
#include <sstream>

namespace check {
namespace {

// Milliseconds. The "10 s" in the failure texts repeats this value, so change them together.
const DWORD Wait = 10000;
// The index of the Right key, used alike for TrapKey, for the line in the key list and for the
// registry key Keys\3.
const int Right = 3;
const wchar_t Title[] = L"tapmux Settings";
const wchar_t Ran[] = L"C:\\screens-check-ran.txt";

// Compares whole lines, so key, value name, type and data must all match.
bool Has(const std::vector<std::string>& tree, const std::string& line) {
  for (const std::string& l : tree)
    if (l == line) return true;
  return false;
}

std::string Lines(const std::vector<std::string>& tree) {
  std::string all;
  for (const std::string& line : tree) all += line + " | ";
  return all;
}

// The bytes of a registry string as the tree lines show them: each character's low byte, then 00,
// then the two-byte terminator. "C:" becomes 43003a000000. This holds for ASCII text only.
std::string Utf16Hex(const std::string& ascii) {
  std::string hex;
  char pair[8];
  for (char c : ascii) {
    std::snprintf(pair, sizeof pair, "%02x00", (unsigned char)c);
    hex += pair;
  }
  return hex + "0000";
}

// The message box that `what` opens; its text, the box answered with `answer`.
std::wstring Answer(HWND main, const std::string& what, int answer) {
  // The box must be opened without blocking this thread, or the wait here would never be reached;
  // the callers use PressLater or PostMessageW for that.
  HWND box = drive::WaitForDialog(main, Title, Wait);
  Verdict(box != nullptr, what + ": a message box", "none came");
  if (box == nullptr) return L"";
  std::wstring text = drive::BoxText(box);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
  // Every message box is looked for under the same title, so this one has to be gone before the
  // next wait, which could otherwise find it again.
  drive::Until([&] { return !IsWindow(box); }, Wait);
  return text;
}

void Say(bool ok, const std::string& step, const std::wstring& text) { Verdict(ok, step, "it says: " + Narrow(text)); }

// A file picker opened by `command` given `name`, then its message box.
std::wstring ThroughFilePicker(HWND main, int command, const wchar_t* title, const std::wstring& name, int answer) {
  // Two dialogs follow each other here: the picker, found by its own title, and then the result
  // box that Answer finds. If either does not come, the text returned is empty and the caller's
  // check of the wording fails as well.
  drive::PressLater(main, command);
  HWND picker = drive::WaitForDialog(main, title, Wait);
  Verdict(picker != nullptr, Narrow(title) + ": the file picker", "it did not open");
  if (picker == nullptr) return L"";
  std::vector<std::wstring> files = drive::Items(picker, IDC_FILE_LIST);
  Verdict(drive::ItemText(picker, IDC_FOLDER) == L"\\Storage Card" && !files.empty() && files[0] == L"[..]",
          "it starts on the storage card", "folder " + Narrow(drive::ItemText(picker, IDC_FOLDER)));
  drive::Type(picker, IDC_FILE_NAME, name);
  drive::PressLater(picker, IDOK);
  return Answer(main, Narrow(title), answer);
}

// Starts on the key list and relies on the key names and bindings being set up already: seven
// keys, with Up at 0, Right at 3 and Camera at 6. It ends on Right's page, where AddPickedRule
// goes on.
void LearnAndEdit(HWND main) {
  HWND keys = drive::ShownPage(main);
  std::vector<std::wstring> lines = drive::Items(keys, IDC_KEY_LIST);
  Verdict(lines.size() == 7 && lines[6] == L"   Camera: LongPress toggles Bluetooth" && lines[0] == L"\x2013 Up: not set",
          "Keys: each key's line from the model, a mark on the keys that do nothing",
          lines.size() == 7 ? Narrow(lines[0] + L" / " + lines[6]) : "lines: " + std::to_string(lines.size()));
  drive::Press(keys, IDC_LEARN);
  Verdict(drive::ItemText(keys, IDC_LEARN_STATUS) == L"Press the key you want to configure.", "Learn asks for a key",
          Narrow(drive::ItemText(keys, IDC_LEARN_STATUS)));
  // Whole key presses are repeated until one is taken, since the module may not be in learning
  // mode yet when the status text changes. KeyTrap gives 0 for a key taken and 1 for one passed.
  // The result of the down is kept, and the up is sent whatever it was, so no key stays pressed
  // between tries.
  bool taken = drive::Until([] {
    bool down = TrapKey(1, Right) == 0;
    TrapKey(2, Right);
    return down;
  }, Wait);
  Verdict(taken, "learning mode on: the module takes the key", "Right passed for 10 s");
  bool learned = drive::Until([&] { return drive::ItemText(keys, IDC_LEARN_STATUS) == L"You pressed Right."; }, Wait);
  Verdict(learned && drive::Selected(keys, IDC_KEY_LIST) == Right, "the key pressed is selected: Right",
          Narrow(drive::ItemText(keys, IDC_LEARN_STATUS)) + ", selected " + std::to_string(drive::Selected(keys, IDC_KEY_LIST)));
  // Right has no action yet, so outside learning mode both the down and the up must pass.
  Verdict(TrapKey(1, Right) == 1 && TrapKey(2, Right) == 1, "learning mode off again: Right passes", "it is taken");

  drive::Press(keys, IDC_EDIT_KEY);
  HWND key = drive::ShownPage(main);
  Verdict(drive::ItemText(main, IDC_WHERE) == L"Right" && drive::Items(key, IDC_RULE_LIST).size() == 1,
          "Edit opens Right's page: one rule, the loader's default", Narrow(drive::ItemText(main, IDC_WHERE)));
  drive::Press(key, IDC_EDIT_RULE);
  HWND rule = drive::ShownPage(main);
  drive::Checked(rule, IDC_PROCESS, true);
  Verdict(drive::Visible(rule, IDC_CLICK) && !drive::Visible(rule, IDC_MATCH) && drive::Visible(rule, IDC_FALLBACK_NOTE),
          "the fallback rule: no match to set, the gestures' actions", "controls shown otherwise");
  drive::Press(rule, IDC_CLICK);
  HWND action = drive::ShownPage(main);
  // Entry 1 is RunProgram, the same number ApplyAndRun later expects as ActionType in the
  // registry.
  drive::Choose(action, IDC_ACTION_TYPE, 1);
  Verdict(drive::Visible(action, IDC_PATH) && drive::Visible(action, IDC_ARGUMENT) && !drive::Visible(action, IDC_SEND_KEY) &&
              !drive::Visible(action, IDC_NO_FIELDS),
          "RunProgram shows its path and arguments, nothing of another kind", "controls shown otherwise");
  drive::Type(action, IDC_PATH, L"C:\\windows\\system32\\cmd.exe");
  // The redirection is carried out by cmd.exe, so the file appears only if the arguments reach the
  // program along with its path.
  drive::Type(action, IDC_ARGUMENT, std::wstring(L"/c echo ran>") + Ran);
  drive::Press(main, IDC_BACK);
  // The handle taken before the action page opened is read again, so the rule page has to live on
  // while another page covers it. rfind with position 0 tests for a prefix.
  Verdict(drive::ItemText(rule, IDC_CLICK).rfind(L"Click: runs C:\\windows\\system32\\cmd.exe /c echo ran>", 0) == 0,
          "back on the rule: Click says what it runs", Narrow(drive::ItemText(rule, IDC_CLICK)));
  drive::Press(main, IDC_BACK);
}

// Needs a window titled "Inbox" of class TapmuxCheckTarget, owned by screens-check.exe, to be open
// already. Starts on Right's page and ends back on the key list.
void AddPickedRule(HWND main) {
  HWND key = drive::ShownPage(main);
  drive::PressLater(key, IDC_ADD_RULE);
  HWND picker = drive::WaitForDialog(main, L"Pick a window", Wait);
  Verdict(picker != nullptr, "Add... opens the window picker", "it did not open");
  if (picker == nullptr) return;
  bool listed = drive::SelectItem(picker, IDC_WINDOW_LIST, L"Inbox - TapmuxCheckTarget - screens-check.exe");
  Verdict(listed, "it lists the windows open now with their class and program",
          "items: " + std::to_string(drive::Items(picker, IDC_WINDOW_LIST).size()));
  Verdict(drive::ItemText(picker, IDC_PICK_TEXT) == L"TapmuxCheckTarget", "picking one fills in its class",
          Narrow(drive::ItemText(picker, IDC_PICK_TEXT)));
  drive::Choose(picker, IDC_PICK_MATCH, 2);
  Verdict(drive::ItemText(picker, IDC_PICK_TEXT) == L"screens-check.exe", "or its program",
          Narrow(drive::ItemText(picker, IDC_PICK_TEXT)));
  // Back to matching by class after the look at the program name: the page heading, the rule's
  // text and the MatchType 0 checked after Apply all depend on it.
  drive::Choose(picker, IDC_PICK_MATCH, 0);
  drive::PressLater(picker, IDOK);
  // The result is not needed, because the check below tests the heading again and reports what it
  // shows.
  drive::Until([&] { return drive::ItemText(main, IDC_WHERE) == L"Right > TapmuxCheckTarget"; }, Wait);
  HWND rule = drive::ShownPage(main);
  Verdict(drive::ItemText(main, IDC_WHERE) == L"Right > TapmuxCheckTarget" && drive::Visible(rule, IDC_MATCH_TEXT) &&
              drive::ItemText(rule, IDC_MATCH_TEXT) == L"TapmuxCheckTarget",
          "the new rule's page", Narrow(drive::ItemText(main, IDC_WHERE)));
  // Not processing the key is what makes this rule read "passes", and it becomes ProcessKey 0 in
  // the registry.
  drive::Checked(rule, IDC_PROCESS, false);
  drive::Press(main, IDC_BACK);
  std::vector<std::wstring> rules = drive::Items(key, IDC_RULE_LIST);
  Verdict(rules.size() == 2 && rules[0] == L"Window class TapmuxCheckTarget: passes" &&
              rules[1].rfind(L"Every other window: Click runs", 0) == 0,
          "the rules in the module's order: the window's rule first, the fallback last",
          rules.size() == 2 ? Narrow(rules[0]) : "");
  drive::Press(main, IDC_BACK);
}

void ApplyAndRun(HWND main) {
  // A file left by an earlier run would otherwise pass for the output of this one.
  DeleteFileW(Ran);
  drive::PressLater(main, IDC_APPLY);
  std::wstring said = Answer(main, "Apply", IDOK);
  Say(said == L"Applied: the module reloaded its settings.", "Apply says the module reloaded", said);
  std::vector<std::string> tree = Tree();
  // In these lines type 4 is a DWORD, with its bytes in little-endian order, and type 1 is a
  // string. 1 therefore reads 01000000. The subkey * holds the fallback rule, beside the one named
  // after the picked window's class.
  bool written = Has(tree, "V T\\Keys\\3 Active 4 01000000") && Has(tree, "V T\\Keys\\3\\* ProcessKey 4 01000000") &&
                 Has(tree, "V T\\Keys\\3\\*\\Click ActionType 4 01000000") &&
                 Has(tree, "V T\\Keys\\3\\*\\Click Path 1 " + Utf16Hex("C:\\windows\\system32\\cmd.exe")) &&
                 Has(tree, "V T\\Keys\\3\\TapmuxCheckTarget MatchType 4 00000000") &&
                 Has(tree, "V T\\Keys\\3\\TapmuxCheckTarget WindowText 1 " + Utf16Hex("TapmuxCheckTarget")) &&
                 Has(tree, "V T\\Keys\\3\\TapmuxCheckTarget ProcessKey 4 00000000");
  Verdict(written, "the registry holds the edits", Lines(tree));
  // The down goes first, then the up, as a click needs. The window's own rule lets Right pass, so
  // two zeros mean the fallback rule took the key.
  int down = TrapKey(1, Right), up = TrapKey(2, Right);
  Verdict(down == 0 && up == 0, "the next key event is taken", "KeyTrap " + std::to_string(down) + std::to_string(up));
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  // cmd.exe creates the file before it writes to it, so its existence is not enough: the wait asks
  // for at least the three bytes of "ran".
  bool ran = drive::Until([&] { return GetFileAttributesExW(Ran, GetFileExInfoStandard, &data) && data.nFileSizeLow >= 3; },
                          Wait);
  std::ifstream file(Ran);
  std::string line;
  std::getline(file, line);
  Verdict(ran && line.rfind("ran", 0) == 0, "and runs the new action: the program with its arguments",
          ran ? "the file holds " + line : "no file after 10 s");
  // Windows does not delete a file this stream still holds open, so it is closed first.
  file.close();
  DeleteFileW(Ran);
}

// Only what the module gives a meaning to can be chosen or typed: the lists
// hold the table's range and no more, and a number outside it is not kept.
void RangesOnly(HWND main) {
  // Starts on the key list that AddPickedRule returned to. Up is key 0, so its edits land under
  // Keys\0.
  HWND keys = drive::ShownPage(main);
  drive::SelectItem(keys, IDC_KEY_LIST, L"Up:");
  drive::Press(keys, IDC_EDIT_KEY);
  drive::Press(drive::ShownPage(main), IDC_EDIT_RULE);
  HWND rule = drive::ShownPage(main);
  drive::Checked(rule, IDC_PROCESS, true);
  std::vector<std::wstring> modes = drive::Items(rule, IDC_MODE);
  Verdict(modes == std::vector<std::wstring>{L"Gestures", L"Another key"}, "the modes by name, the two the module knows",
          std::to_string(modes.size()) + " modes");
  drive::Choose(rule, IDC_MODE, 1);
  std::vector<std::wstring> targets = drive::Items(rule, IDC_REMAP_KEY);
  // The list index is the virtual key code itself, with 0 for None. Index 0x21 is PageUp and comes
  // back below as KeyMapCode 21000000; 254 is the last code offered.
  Verdict(targets.size() == 255 && targets[0] == L"None" && targets[0x21] == L"PageUp" && targets[254] == L"VK_OEM_CLEAR",
          "the remap's keys by name: none, and 1 to 254", std::to_string(targets.size()) + " keys");
  drive::Choose(rule, IDC_REMAP_KEY, 0x21);
  drive::Checked(rule, IDC_REPEAT, true);
  drive::Type(rule, IDC_INTERVAL, L"0");
  drive::PressLater(main, IDC_APPLY);
  Answer(main, "Apply", IDOK);
  std::vector<std::string> tree = Tree();
  bool kept = false;
  // The prefix ends after the value's name, so an interval written with any type or data is
  // caught.
  for (const std::string& line : tree) kept = kept || line.rfind("V T\\Keys\\0\\* KeyRepeatInterval ", 0) == 0;
  Verdict(Has(tree, "V T\\Keys\\0\\* KeyMapCode 4 21000000") && !kept,
          "an interval of 0, outside the range, is not written", Lines(tree));
  // The same field with a number in range shows that the missing value above came from the range
  // and not from a field that is never saved. 150 is 0x96, stored as 96000000.
  drive::Type(rule, IDC_INTERVAL, L"150");
  drive::PressLater(main, IDC_APPLY);
  Answer(main, "Apply", IDOK);
  Verdict(Has(Tree(), "V T\\Keys\\0\\* KeyRepeatInterval 4 96000000"), "one of 150 is", Lines(Tree()));
  // Once from the rule to the key's page, once more to the key list.
  drive::Press(main, IDC_BACK);
  drive::Press(main, IDC_BACK);
}

void ImportExport(HWND main) {
  // Includes what RangesOnly applied. The export below saves this state, and the last import has
  // to bring it back.
  std::vector<std::string> before = Tree();
  std::ofstream(L"C:\\Storage Card\\bad.reg", std::ios::binary)
      << "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\4]\r\n\"Active\"=dword:1\r\n\"X\"=dword:xyz\r\n";
  std::wstring said = ThroughFilePicker(main, IDC_IMPORT, L"Open a file", L"bad.reg", IDOK);
  Say(said.rfind(L"Nothing was imported: line 4 of \\Storage Card\\bad.reg: ", 0) == 0,
      "a bad file: nothing imported, its line named", said);
  Verdict(Tree() == before, "the registry unchanged", Lines(Tree()));

  said = ThroughFilePicker(main, IDC_EXPORT, L"Save as", L"backup.reg", IDOK);
  Say(said == L"Exported to \\Storage Card\\backup.reg.", "Export writes the file", said);
  HWND settings = nullptr;
  drive::SelectItem(main, IDC_PAGE_LIST, L"Settings");
  settings = drive::ShownPage(main);
  // These edits make the registry differ from the backup; without them, importing it again would
  // prove nothing. 700 is 0x2bc, stored as bc020000.
  drive::Checked(settings, IDC_VIBRATE_ACTION, true);
  drive::Type(settings, IDC_LONG_PRESS_MS, L"700");
  drive::PressLater(main, IDC_APPLY);
  Answer(main, "Apply", IDOK);
  std::vector<std::string> edited = Tree();
  Verdict(Has(edited, "V T VibrateOnAction 4 01000000") && Has(edited, "V T KeyPressTimeout 4 bc020000"),
          "the settings applied", Lines(edited));
  said = ThroughFilePicker(main, IDC_IMPORT, L"Open a file", L"backup.reg", IDOK);
  Say(said == L"Imported \\Storage Card\\backup.reg: the module reloaded its settings.", "the export imported again",
      said);
  // The whole tree is compared, so a value changed or added since the export and left behind would
  // show.
  Verdict(Tree() == before, "the registry holds the exported tree again", Lines(Tree()));
  DeleteFileW(L"C:\\Storage Card\\bad.reg");
  DeleteFileW(L"C:\\Storage Card\\backup.reg");
}

void LeaveWithEdits(HWND main) {
  std::vector<std::string> before = Tree();
  drive::SelectItem(main, IDC_PAGE_LIST, L"Settings");
  HWND settings = drive::ShownPage(main);
  drive::Checked(settings, IDC_VIBRATE_KEY, true);
  PostMessageW(main, WM_CLOSE, 0, 0);
  std::wstring said = Answer(main, "leaving with an edit", IDCANCEL);
  Say(said == L"Apply your changes before leaving?", "leaving with an edit asks", said);
  // Here the wait is meant to run out: half a second without an exit, and the window still there.
  Verdict(!drive::WaitForExit(500) && IsWindow(main), "Cancel stays", "the app is gone");
  PostMessageW(main, WM_CLOSE, 0, 0);
  // Cancel kept the edit, so closing again must ask again. No then ends the app that all the steps
  // so far have shared.
  Answer(main, "leaving again", IDNO);
  Verdict(drive::WaitForExit(Wait), "No leaves", "the app still runs");
  Verdict(Tree() == before, "and drops the edit", Lines(Tree()));
}

// The folder must end with a separator, as the file name is appended directly.
void Applet(const std::wstring& folder) {
  std::wstring line = L"control.exe \"" + folder + L"tapmux.cpl\"";
  // CreateProcessW may write to its command line, so it gets a modifiable copy with its own
  // terminator.
  std::vector<wchar_t> text(line.begin(), line.end());
  text.push_back(0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION control = {};
  bool started = CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, L"C:\\", &startup, &control);
  Verdict(started, "control.exe tapmux.cpl starts", "CreateProcessW failed");
  if (!started) return;
  drive::Forget();  // the applet starts the next one
  HWND main = drive::WaitForMain(Wait);
  Verdict(main != nullptr, "the applet starts tapmux-settings.exe", "no main window after 10 s");
  if (main != nullptr) {
    PostMessageW(main, WM_CLOSE, 0, 0);
    // A question about unsaved edits would keep the app open and let this wait run out, so the
    // exit itself shows that none was asked.
    Verdict(drive::WaitForExit(Wait), "which leaves at once without edits", "it still runs");
  }
  WaitForSingleObject(control.hProcess, Wait);
  CloseHandle(control.hThread);
  CloseHandle(control.hProcess);
}

}  // namespace

// Expects bindings for keys 0, 3 and 6 in the registry, the ones Behaviour ends with: the remap to
// PageUp every 150 ms, Right's RunProgram and Camera's Bluetooth toggle.
void WithoutModule(const std::wstring& folder) {
  Verdict(drive::Start(folder + L"tapmux-settings.exe", L"C:\\"), "without a module: tapmux-settings.exe starts",
          "CreateProcessW failed");
  HWND main = drive::WaitForMain(Wait);
  Verdict(main != nullptr, "its main window", "none after 10 s");
  if (main == nullptr) return;
  HWND keys = drive::ShownPage(main);
  std::vector<std::wstring> lines = drive::Items(keys, IDC_KEY_LIST);
  Verdict(lines.size() == 3 && lines[0] == L"   Key 0: becomes PageUp, repeating every 150 ms" &&
              lines[1].rfind(L"   Key 3: Click runs ", 0) == 0 && lines[2] == L"   Key 6: LongPress toggles Bluetooth",
          "no key names: the bound keys by their index", lines.empty() ? "no lines" : Narrow(lines.back()));
  // Without a module, Learn opens a message box, so it is pressed with PressLater here, unlike in
  // LearnAndEdit.
  drive::PressLater(keys, IDC_LEARN);
  std::wstring said = Answer(main, "Learn", IDOK);
  Say(said == L"No module runs: keys cannot be learned.", "Learn says no module runs", said);
  drive::SelectItem(main, IDC_PAGE_LIST, L"Settings");
  drive::Checked(drive::ShownPage(main), IDC_LOCKED, true);
  drive::PressLater(main, IDC_APPLY);
  said = Answer(main, "Apply", IDOK);
  Say(said == L"Saved. No module runs: the settings take effect when it starts.", "Apply says no module runs", said);
  Verdict(Has(Tree(), "V T ProcessOnLock 4 01000000"), "and the settings are written", Lines(Tree()));
  // Apply has saved the only edit, so closing must not bring up the question LeaveWithEdits sees.
  PostMessageW(main, WM_CLOSE, 0, 0);
  Verdict(drive::WaitForExit(Wait), "it leaves without asking: nothing left to apply", "it still runs");
}

// The module must be loaded and bound beforehand, since TrapKey otherwise gives -1. The order of
// the steps is fixed: each one starts from the page and the registry the one before left.
// LeaveWithEdits closes the app, and Applet then starts a new one.
void Behaviour(const std::wstring& folder) {
  Verdict(drive::Start(folder + L"tapmux-settings.exe", L"C:\\"), "tapmux-settings.exe starts", "CreateProcessW failed");
  HWND main = drive::WaitForMain(Wait);
  Verdict(main != nullptr, "its main window", "none after 10 s");
  if (main == nullptr) return;
  LearnAndEdit(main);
  AddPickedRule(main);
  ApplyAndRun(main);
  RangesOnly(main);
  ImportExport(main);
  LeaveWithEdits(main);
  Applet(folder);
}

}  // namespace check
