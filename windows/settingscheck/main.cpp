// settings-check.exe: tapmux-settings.exe (next to this program) against the
// real tapmux.dll, which this program loads as the host keyboard driver does
// (windows/host's key table, entry points and load): the command line in
// processes of its own, the registry read after each (/export with the
// host's key names; /import of a file with a line Windows skips, refused
// with nothing changed; /import of a new configuration, which the module
// then follows; /import of the export, which restores the tree; /reload; a
// bad command line; /reload without a module), and the application's core
// learning a key that the host sends. Each step prints "ok" or "FAIL".
//
//   settings-check.exe [--module PATH]    (default: the tapmux.dll next to it)
//
// Exit code 0: every step held.
#include "windows/host/keyboard.h"
#include "windows/host/module.h"
#include "tests/reg_differential/tree_dump.h"
#include "settings/command_line.h"
#include "settings/peer.h"
#include "windows/world/world.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs its checks in a fixed order, because later steps rely on the state that earlier ones leave.
// The registry is written first; then the module is loaded, given time to start, driven by the
// settings program's commands, asked to learn a key and unloaded. Keys sent through TrapKey show
// which configuration the module follows, while Tree shows what the registry holds, so the two can
// be compared at moments when they differ. Verdict counts the failures, and wmain turns the count
// into the exit code.
const DWORD RunTimeoutMs = 30000;
const DWORD StartupLoadMs = 2300;
const DWORD UnloadTimeoutMs = 10000;
const LONG FnKey = 5;
const int Right = 3;   // bound by the imported configuration only
const int Camera = 6;  // bound (ProcessKey 1)

int Failures = 0;
std::wstring Folder, Temp;

void Verdict(bool ok, const std::string& step, const std::string& detail) {
  if (ok) {
    std::printf("   ok %s\n", step.c_str());
  } else {
    std::printf("FAIL %s\n      %s\n", step.c_str(), detail.c_str());
    Failures++;
  }
  std::fflush(stdout);
}

// Cuts each wide character down to a char, so it suits ASCII text; the result goes into printed
// step names and nowhere else.
std::string Narrowed(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::vector<std::string> Tree() {
  std::vector<std::string> lines;
  regdiff::DumpTree(HKEY_LOCAL_MACHINE, u"Software\\Quorvane", "T", &lines);
  return lines;
}

// tapmux-settings.exe ARGUMENTS in a process of its own; its exit code.
DWORD Settings(const std::wstring& arguments) {
  std::wstring commandLine = L"\"" + Folder + L"tapmux-settings.exe\" " + arguments;
  // CreateProcessW may write into its command line, so it gets a mutable copy with its own
  // terminating zero.
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // A program that cannot be started yields 0xDEAD, which Run prints as exit code 57005.
  if (!CreateProcessW(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &info)) return 0xDEAD;
  DWORD code = STILL_ACTIVE;
  // A run that outlasts 30 s is ended with STILL_ACTIVE, the value also read while the process is
  // still dying, so a timeout shows as exit code 259.
  if (WaitForSingleObject(info.hProcess, RunTimeoutMs) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, STILL_ACTIVE);
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code;
}

void Run(const std::wstring& arguments, DWORD expected, const std::string& why) {
  DWORD code = Settings(arguments);
  Verdict(code == expected, "tapmux-settings " + Narrowed(arguments) + " exits " + std::to_string(expected) + ": " + why,
          "exit code " + std::to_string(code));
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteAll(const std::wstring& path, const std::string& bytes) {
  std::ofstream(path.c_str(), std::ios::binary) << bytes;
}

// Puts a zero byte after each character, which is UTF-16LE for ASCII input only: "A" becomes 41
// 00. No byte order mark is added.
std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string(1, c) + '\0';
  return out;
}

// Sends the key down (1) and up (2) and wants the same answer to both: 0 when the module takes the
// key, 1 when it passes.
void Press(int key, int expected, const char* why) {
  int down = TrapKey(1, key), up = TrapKey(2, key);
  Verdict(down == expected && up == expected, "key " + std::to_string(key) + (expected ? " passes: " : " is taken: ") + why,
          "KeyTrap answered " + std::to_string(down) + " and " + std::to_string(up));
}

void Configure() {
  // The order matters: the old tree goes first, so nothing left by an earlier run enters the
  // comparisons. The data is hexadecimal, so 1f4 is 500. Deleting a tree that does not exist also
  // answers "ok".
  const char* const edits[][2] = {
      {"[-HKEY_LOCAL_MACHINE\\Software\\Quorvane]", ""},
      {"[HKEY_LOCAL_MACHINE\\Software\\Quorvane]", "\"KeyPressTimeout\"=dword:1f4"},
      {"[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]", "\"Active\"=dword:1"},
      {"[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]", "\"ProcessKey\"=dword:1"},
  };
  for (const auto& edit : edits) {
    std::string result = world::ApplyRegistryEdit(edit[0], edit[1]);
    Verdict(result == "ok", std::string("the configuration: ") + edit[0], result);
  }
}

void CommandLine() {
  // The baseline for the refused import and for the restored export; it must be taken before
  // anything is imported.
  const std::vector<std::string> configured = Tree();
  const std::wstring backup = Temp + L"settings-check-backup.reg";
  Run(L"/export \"" + backup + L"\"", ExitDone, "the tree and the key names");
  std::string exported = ReadAll(backup);
  // rfind with position 0 matches at the start of the file only, so the byte order mark, header
  // and key names must come first and in this order.
  Verdict(exported.rfind("\xFF\xFE" + Utf16("Windows Registry Editor Version 5.00\r\n"
                                            "; tapmux key table: Up Down Left Right Enter FUNC Camera\r\n"), 0) == 0,
          "the export: UTF-16LE, the header, the host's key names", "it begins otherwise");
  Verdict(exported.find(Utf16("[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\r\n\"ProcessKey\"=dword:00000001")) !=
              std::string::npos,
          "the export holds the tree", "no Keys\\6\\* with its ProcessKey");

  const std::wstring bad = Temp + L"settings-check-bad.reg";
  // The first value is valid and the second is not hexadecimal. An import that wrote values as it
  // read them would leave Keys\3 with Active behind, and the tree comparison below would show it.
  WriteAll(bad, "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3]\r\n\"Active\"=dword:1\r\n\"X\"=dword:xyz\r\n");
  Run(L"/import \"" + bad + L"\"", ExitFileRefused, "a line Windows would skip");
  Verdict(Tree() == configured, "the registry unchanged after the refused import", "it changed");

  const std::wstring bind = Temp + L"settings-check-bind.reg";
  WriteAll(bind, "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3]\r\n\"Active\"=dword:1\r\n"
                 "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3\\*]\r\n\"ProcessKey\"=dword:1\r\n");
  Run(L"/import \"" + bind + L"\"", ExitDone, "written and reloaded");
  std::vector<std::string> bound = Tree();
  bool has = false;
  // In the dumped line, 4 is REG_DWORD and 01000000 the bytes of the number 1, lowest first.
  for (const std::string& line : bound) has = has || line == "V T\\Keys\\3\\* ProcessKey 4 01000000";
  std::string lines;
  for (const std::string& line : bound) lines += line + " | ";
  // The import adds two keys, Keys\3 and Keys\3\*, with one value each: four more lines than the
  // baseline.
  Verdict(has && bound.size() == configured.size() + 4, "the registry holds the import", "it holds " + lines);
  Press(Right, 0, "the module reloaded the imported configuration");

  Run(L"/import \"" + backup + L"\"", ExitDone, "the export restores the tree");
  // Equality needs more than the old values written back: the keys the import added under Keys\3
  // must be gone too.
  Verdict(Tree() == configured, "the registry holds the exported tree again", "it holds otherwise");
  Press(Right, 1, "the module reloaded the restored configuration");

  // These edits bypass the settings program, so nothing tells the module to reload. Their results
  // are not checked here; a failed edit would show when Right is still passed after /reload.
  world::ApplyRegistryEdit("[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3]", "\"Active\"=dword:1");
  world::ApplyRegistryEdit("[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3\\*]", "\"ProcessKey\"=dword:1");
  Press(Right, 1, "a registry edit alone changes nothing");
  Run(L"/reload", ExitDone, "the module reloads");
  Press(Right, 0, "the module follows the edited registry");
  Run(L"/frobnicate", ExitBadCommandLine, "no such command");
  DeleteFileW(backup.c_str());
  DeleteFileW(bad.c_str());
  DeleteFileW(bind.c_str());
}

// Filled in by the Learn thread. The initial values fail the verdict, so a peer that does not open
// cannot pass for a learned key.
struct Learner {
  Peer peer;
  bool opened = false, started = false;
  LearningEnd end = StillLearning;
  LONG key = -1;
};

// Runs on its own thread so that LearnThroughTheHost can go on sending keys while LearnKey is at
// work.
DWORD WINAPI Learn(LPVOID context) {
  Learner& learner = *static_cast<Learner*>(context);
  learner.opened = OpenPeer(learner.peer, GetModuleHandleW(NULL));
  if (learner.opened) {
    learner.started = LearnKey(learner.peer, &learner.end, &learner.key);
    ClosePeer(learner.peer);
  }
  return 0;
}

// The application's core learns a key the host sends, in this process.
void LearnThroughTheHost() {
  Learner learner;
  HANDLE thread = CreateThread(NULL, 0, Learn, &learner, 0, NULL);
  bool on = false;
  // Tries up to 200 times, 10 ms apart, until learning is on. The FN key is the probe because it
  // passes outside learning, whereas Camera is bound and would be taken either way.
  for (int i = 0; i < 200 && !on; i++) {
    Sleep(10);
    on = TrapKey(1, FnKey) == 0;
    TrapKey(2, FnKey);
  }
  Verdict(on, "learning on: the FN key is taken", "the FN key passed for 2 s");
  int taken = TrapKey(1, Camera);
  TrapKey(2, Camera);
  bool ended = WaitForSingleObject(thread, 5000) == WAIT_OBJECT_0;
  CloseHandle(thread);
  Verdict(ended && learner.started && learner.end == LearnedKey && learner.key == Camera && taken == 0,
          "the key learned: Camera (6), its events taken",
          "ended " + std::to_string(ended) + ", end " + std::to_string(learner.end) + ", key " + std::to_string(learner.key));
  Press(FnKey, 1, "learning is off again");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring module = L"tapmux.dll";
  if (argc == 3 && std::wstring(argv[1]) == L"--module") {
    module = argv[2];
  } else if (argc != 1) {
    std::fputs("usage: settings-check.exe [--module PATH]\n", stderr);
    return 2;
  }
  wchar_t self[MAX_PATH], temp[MAX_PATH];
  GetModuleFileNameW(NULL, self, MAX_PATH);
  Folder = self;
  // Keeps the trailing separator, so file names can be appended directly.
  Folder.resize(Folder.find_last_of(L"\\/") + 1);
  GetTempPathW(MAX_PATH, temp);
  Temp = temp;
  if (argc == 1) module = Folder + module;
  // Positions count from 0 and must agree with the constants above: Right is 3, FUNC 5 and Camera
  // 6.
  SetKeyTable({"Up", "Down", "Left", "Right", "Enter", "FUNC", "Camera"}, FnKey);
  Configure();
  // Taken before the load, so the time spent loading counts towards the wait: after a load of 300
  // ms the program sleeps another 2000.
  DWORD loadedAt = GetTickCount();
  Verdict(LoadModule(module), "tapmux.dll loaded", "LoadLibraryW failed");
  BindModule();
  DWORD since = GetTickCount() - loadedAt;
  if (since < StartupLoadMs) Sleep(StartupLoadMs - since);
  Press(Camera, 0, "the configuration is loaded at start-up");
  CommandLine();
  LearnThroughTheHost();
  std::string problem;
  Verdict(UnloadModule(UnloadTimeoutMs, &problem), "tapmux.dll unloaded", problem);
  // Must follow the unload, since the expected exit code is the one for a missing module.
  Run(L"/reload", ExitNoModule, "no module runs");
  std::printf("== settings-check: %d failure(s)\n", Failures);
  return Failures == 0 ? 0 : 1;
}
