/*
 * Prints the verdicts of the steps and builds what they start from. Failures add up in
 * FailureCount, from which main takes its exit code. Each configuration is a list of registry
 * edits that main applies in order before it loads the module, so the deletion at the head of a
 * list has to stay first. The storage card and the target window give the app's pickers something
 * known to show.
 */
#include "tests/reg_differential/tree_dump.h"
#include "windows/screenscheck/checks.h"

#include <cstdio>
#include <fstream>

namespace check {
namespace {

int FailureCount = 0;
const char Root[] = "[HKEY_LOCAL_MACHINE\\Software\\Quorvane";

// Root opens the bracket and this closes it: Key("") gives [HKEY_LOCAL_MACHINE\Software\Quorvane],
// and a path of Keys\6 gives [HKEY_LOCAL_MACHINE\Software\Quorvane\Keys\6].
std::string Key(const std::string& path) { return Root + std::string(path.empty() ? "" : "\\") + path + "]"; }

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void Verdict(bool ok, const std::string& step, const std::string& detail) {
  if (ok) {
    std::printf("   ok %s\n", step.c_str());
  } else {
    std::printf("FAIL %s\n      %s\n", step.c_str(), detail.c_str());
    FailureCount++;
  }
  // Flushed at each step, so the lines so far still reach a pipe or a file if a later step hangs
  // or ends the process.
  std::fflush(stdout);
}

int Failures() { return FailureCount; }

// One character comes out for each UTF-16 unit: ASCII stays and the rest turns into '?', so a
// surrogate pair gives two. Fit for messages, not for comparing names.
std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? (char)c : '?';
  return out;
}

// Camera (6) does something on a long press; the rest is for the steps.
std::vector<std::pair<std::string, std::string>> BehaviourConfiguration() {
  // The minus deletes the key and everything under it. Numbers after dword: are hexadecimal, so
  // 1f4 is 500.
  return {{"[-HKEY_LOCAL_MACHINE\\Software\\Quorvane]", ""},
          {Key(""), "\"KeyPressTimeout\"=dword:1f4"},
          {Key("Keys\\6"), "\"Active\"=dword:1"},
          {Key("Keys\\6\\*"), "\"ProcessKey\"=dword:1"},
          {Key("Keys\\6\\*\\LongPress"), "\"ActionType\"=dword:6"}};
}

// Something on every page: Camera's gestures and a window rule, a remap on
// Up, an FN-layer binding, the settings, an exception of each kind.
std::vector<std::pair<std::string, std::string>> PicturesConfiguration() {
  return {{"[-HKEY_LOCAL_MACHINE\\Software\\Quorvane]", ""},
          {Key(""), "\"KeyPressTimeout\"=dword:1f4"},
          {Key(""), "\"VibrateOnAction\"=dword:1"},
          {Key("Keys\\6"), "\"Active\"=dword:1"},
          {Key("Keys\\6\\*"), "\"ProcessKey\"=dword:1"},
          {Key("Keys\\6\\*\\Click"), "\"ActionType\"=dword:1"},
          {Key("Keys\\6\\*\\Click"), "\"Path\"=\"\\\\Windows\\\\camera.exe\""},
          {Key("Keys\\6\\*\\Click"), "\"Argument\"=\"-still\""},
          {Key("Keys\\6\\*\\LongPress"), "\"ActionType\"=dword:6"},
          {Key("Keys\\6\\tmail"), "\"MatchType\"=dword:2"},
          {Key("Keys\\6\\tmail"), "\"WindowText\"=\"tmail.exe\""},
          {Key("Keys\\6\\tmail"), "\"ProcessKey\"=dword:0"},
          {Key("Keys\\0"), "\"Active\"=dword:1"},
          {Key("Keys\\0\\*"), "\"ProcessKey\"=dword:1"},
          {Key("Keys\\0\\*"), "\"KeyMode\"=dword:1"},
          {Key("Keys\\0\\*"), "\"KeyMapCode\"=dword:21"},
          {Key("Keys\\0\\*"), "\"RepeatKey\"=dword:1"},
          {Key("Keys\\0\\*"), "\"KeyRepeatInterval\"=dword:64"},
          {Key("Keys\\FN+4"), "\"Active\"=dword:1"},
          {Key("Keys\\FN+4\\*"), "\"ProcessKey\"=dword:1"},
          {Key("Keys\\FN+4\\*\\Click"), "\"ActionType\"=dword:7"},
          {Key("WindowExceptions\\Class"), "\"Dialog\"=\"\""},
          {Key("WindowExceptions\\Class"), "\"MSNavigator\"=\"\""},
          {Key("WindowExceptions\\Process"), "\"games.exe\"=\"\""}};
}

void MakeStorageCard() {
  // The folder comes before what lies in it. On a second run the folders already exist and the
  // files are written anew; binary mode keeps \r\n from becoming \r\r\n.
  CreateDirectoryW(L"C:\\Storage Card", nullptr);
  CreateDirectoryW(L"C:\\Storage Card\\Backups", nullptr);
  std::ofstream(L"C:\\Storage Card\\camera.reg", std::ios::binary) << "REGEDIT4\r\n";
  std::ofstream(L"C:\\Storage Card\\notes.txt", std::ios::binary) << "notes\r\n";
}

HWND TargetWindow() {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = TargetProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TapmuxCheckTarget";
  RegisterClassW(&windowClass);
  // Placed at x 700, right of the widest size toured (640), so it covers no picture. The caller
  // destroys it.
  HWND window = CreateWindowExW(0, L"TapmuxCheckTarget", L"Inbox", WS_POPUP | WS_VISIBLE, 700, 500, 60, 40, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  Verdict(window != nullptr, "a window of this process to pick", "CreateWindowExW failed");
  return window;
}

std::vector<std::string> Tree() {
  std::vector<std::string> lines;
  regdiff::DumpTree(HKEY_LOCAL_MACHINE, u"Software\\Quorvane", "T", &lines);
  return lines;
}

}  // namespace check
