// ctl-check.exe: the control protocol across processes, spoken by
// tapmux-ctl.exe (next to this program) to the real tapmux.dll, which this
// program loads as the host keyboard driver does (windows/host's key table,
// entry points and load), through the module's whole life in one process:
// no control window before the load; no key names and no FN key before
// Init; the key names and the FN key after it; a reply to something that is
// no window not sent; a reload; learning on for a non-window changing nothing;
// learning by tapmux-ctl, and learning left on when its window goes away;
// no control window after the unload; and a second load in the same
// process with a new control window and the start-up load again. Each step
// prints "ok" or "FAIL" with what came instead of what was expected.
//
//   ctl-check.exe [--module PATH]    (default: the tapmux.dll next to it)
//
// Exit code 0: every step held.
#include "windows/ctlcheck/ctl_process.h"

#include "windows/host/keyboard.h"
#include "windows/host/module.h"
#include "windows/world/world.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const DWORD CtlTimeoutMs = 30000;
// The start-up load comes 2000 ms after the control window is made.
const DWORD StartupLoadMs = 2300;
const DWORD UnloadTimeoutMs = 10000;
const LONG FnKey = 5;
const int Camera = 6;  // bound (ProcessKey 1): taken once a configuration is loaded
const int Right = 3;   // not bound: passes

const char KeyNames[] =
    "key-names 36 bytes: 55 70 01 44 6F 77 6E 01 4C 65 66 74 01 52 69 67 68 74 01 45 6E 74 65 72 01 46 55 "
    "4E 43 01 43 61 6D 65 72 61\n"
    "key 0 \"Up\"\nkey 1 \"Down\"\nkey 2 \"Left\"\nkey 3 \"Right\"\nkey 4 \"Enter\"\nkey 5 \"FUNC\"\n"
    "key 6 \"Camera\"\nkey-names = 0\n";

int Failures = 0;
std::wstring RecordFile;  // the module's traced calls (TAPMUX_WIN32_LOG)

// The record of the module's calls starts here, empty.
void StartRecord() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  RecordFile = std::wstring(temp) + L"ctl-check-" + std::to_wstring(GetCurrentProcessId()) + L".log";
  DeleteFileW(RecordFile.c_str());
  SetEnvironmentVariableW(L"TAPMUX_WIN32_LOG", RecordFile.c_str());
}

bool RecordHas(const std::string& piece) {
  std::ifstream in(RecordFile.c_str(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str().find(piece) != std::string::npos;
}

void Verdict(bool ok, const std::string& step, const std::string& detail) {
  if (ok) {
    std::printf("   ok %s\n", step.c_str());
  } else {
    std::printf("FAIL %s\n%s", step.c_str(), detail.c_str());
    Failures++;
  }
  std::fflush(stdout);
}

// Each line of `text` indented, a line end after the last one.
std::string Indented(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart) out += "        ";
    out += c;
    lineStart = c == '\n';
  }
  return lineStart ? out : out + "\n";
}

std::string Narrowed(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// tapmux-ctl ARGUMENTS, its whole output and exit code as expected.
void Ctl(const std::wstring& arguments, const std::string& output, DWORD exitCode) {
  CtlProcess ctl(arguments);
  DWORD code = 0;
  std::string got = ctl.Finish(CtlTimeoutMs, &code);
  Verdict(got == output && code == exitCode, "tapmux-ctl " + Narrowed(arguments),
          "      printed (exit " + std::to_string(code) + "):\n" + Indented(got) + "      expected (exit " +
              std::to_string(exitCode) + "):\n" + Indented(output));
}

// A key event offered to the module, and whether it took it (0) or passes it (1).
void Key(int type, int key, int expected, const char* why) {
  int result = TrapKey(type, key);
  Verdict(result == expected,
          "KeyTrap(" + std::to_string(type) + ", " + std::to_string(key) + ") = " + std::to_string(expected) + ": " + why,
          "      answered " + std::to_string(result) + "\n");
}

void Press(int key, int expected, const char* why) {
  Key(1, key, expected, why);
  Key(2, key, expected, why);
}

void Configure() {
  const char* const edits[][2] = {
      {"[-HKEY_LOCAL_MACHINE\\Software\\Quorvane]", ""},
      {"[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]", "\"Active\"=dword:1"},
      {"[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]", "\"ProcessKey\"=dword:1"},
  };
  for (const auto& edit : edits) {
    std::string result = world::ApplyRegistryEdit(edit[0], edit[1]);
    Verdict(result == "ok", std::string("the configuration: ") + edit[0], "      " + result + "\n");
  }
}

void Load(const std::wstring& module, DWORD* loadedAt) {
  *loadedAt = GetTickCount();
  Verdict(LoadModule(module), "tapmux.dll loaded", "      LoadLibraryW failed\n");
}

void Unload() {
  std::string problem;
  Verdict(UnloadModule(UnloadTimeoutMs, &problem), "tapmux.dll unloaded, no thread of it left", "      " + problem + "\n");
}

void WaitForStartupLoad(DWORD loadedAt) {
  DWORD since = GetTickCount() - loadedAt;
  if (since < StartupLoadMs) Sleep(StartupLoadMs - since);
}

void Learning() {
  Ctl(L"learn-on 0x1234", "learning-mode on = 0\n", 1);
  Press(Right, 1, "learning on for a non-window changed nothing");

  CtlProcess learner(L"learn --count 3 --timeout 20000");
  std::string line = learner.ReadLine();
  Verdict(line == "learning-mode on = 1", "tapmux-ctl learn: on", "      printed: " + line + "\n");
  Key(1, Right, 0, "learning takes every event");
  Press(FnKey, 0, "learning takes the FN key's events, and does not forward them");
  Key(2, Right, 0, "learning takes every event");
  Key(4, 0, 0, "learning takes every event");
  DWORD code = 0;
  std::string rest = learner.Finish(CtlTimeoutMs, &code);
  std::string expected = "key-event 1 3\nkey-event 2 3\nkey-event 4 0\nlearning-mode off = 1\n";
  Verdict(rest == expected && code == 0, "tapmux-ctl learn: the events, then off",
          "      printed (exit " + std::to_string(code) + "):\n" + Indented(rest) + "      expected (exit 0):\n" +
              Indented(expected));
  Press(Right, 1, "learning is off");

  // The learning program dies: its window goes with it, learning stays on.
  CtlProcess dying(L"learn --timeout 20000");
  line = dying.ReadLine();
  Verdict(line == "learning-mode on = 1", "tapmux-ctl learn, to be ended: on", "      printed: " + line + "\n");
  Key(1, Right, 0, "learning takes every event");
  line = dying.ReadLine();
  Verdict(line == "key-event 1 3", "tapmux-ctl learn, to be ended: the event arrived", "      printed: " + line + "\n");
  dying.Kill();
  Key(2, Right, 0, "learning stays on when its window is gone");
  Press(Right, 0, "learning stays on when its window is gone");
  Ctl(L"learn-off", "learning-mode off = 1\n", 0);
  Press(Right, 1, "learning is off");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring module = L"tapmux.dll";
  if (argc == 3 && std::wstring(argv[1]) == L"--module") {
    module = argv[2];
  } else if (argc != 1) {
    std::fputs("usage: ctl-check.exe [--module PATH]\n", stderr);
    return 2;
  }
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(NULL, self, MAX_PATH);
  std::wstring folder = self;
  folder.resize(folder.find_last_of(L"\\/") + 1);
  if (argc == 1) module = folder + module;
  SetKeyTable({"Up", "Down", "Left", "Right", "Enter", "FUNC", "Camera"}, FnKey);
  Configure();
  StartRecord();

  Ctl(L"fn-key", "no control window\n", 1);
  DWORD loadedAt = 0;
  Load(module, &loadedAt);
  Ctl(L"--wait 5000 fn-key", "fn-key = 0\n", 0);
  Ctl(L"key-names", "key-names = 0\nno key names\n", 0);
  BindModule();
  Ctl(L"fn-key", "fn-key = 5\n", 0);
  Ctl(L"key-names", KeyNames, 0);
  Verdict(RecordHas("SendMessageW(<TapmuxCtlListener \"tapmux-ctl\">, 74, "), "the key names sent as WM_COPYDATA",
          "      the record has no such line\n");
  Ctl(L"key-names --to 0x1234", "key-names = 0\nno key names\n", 0);
  Verdict(!RecordHas("SendMessageW(0x1234, "), "no key names sent to what is no window",
          "      the record has SendMessageW(0x1234, ...)\n");
  WaitForStartupLoad(loadedAt);
  Press(Camera, 0, "the configuration is loaded at start-up");
  Ctl(L"settings-changed", "settings-changed = 0\n", 0);
  Press(Camera, 0, "the configuration is loaded again");
  Learning();
  Unload();
  Ctl(L"fn-key", "no control window\n", 1);

  // Loaded again in the same process: a new control window, the start-up load again.
  Load(module, &loadedAt);
  BindModule();
  Press(Camera, 1, "every key passes until the start-up load");
  Ctl(L"--wait 5000 fn-key", "fn-key = 5\n", 0);
  WaitForStartupLoad(loadedAt);
  Press(Camera, 0, "the configuration is loaded at start-up again");
  Unload();

  DeleteFileW(RecordFile.c_str());
  std::printf("== ctl-check: %d failure(s)\n", Failures);
  return Failures == 0 ? 0 : 1;
}
