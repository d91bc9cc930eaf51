// host.exe: tapmux-sim's scenarios against the real tapmux.dll on Windows.
// It is the host keyboard driver (a key table and three key entry points in
// its own image, KeyTrap called on its own thread) and runs the script's
// world around the module (run.h), then prints the trace in tapmux-sim's
// format (without notes): the lines of the host and its world, and those the
// module's mappings recorded.
//
// With --check it prints, instead, the report of the script's expectations
// checked against that trace, by tapmux-sim's own matcher: so a script can
// check what only the Windows world shows, the "world" lines of what its
// applications received.
//
// Exit codes: 0 the run ended (with --check, every expectation holds), 1 a
// fault of the run (reported on stderr) or an expectation that fails, 2 bad
// input or a command without a counterpart on Windows.
#include "tools/scenario/expect.h"
#include "windows/host/run.h"
#include "windows/host/text.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const wchar_t Usage[] =
    L"usage: host.exe [--module PATH] [--registry FILE.reg]... [--boot] [--exit-loaded] [--check] SCRIPT\n"
    L"Runs tapmux-sim's scenario SCRIPT against tapmux.dll (by default the one next to host.exe)\n"
    L"on the real clock and prints its trace. The script's options line may give --boot and\n"
    L"--registry (a path relative to the script's folder); --tick-start cannot be honoured on the\n"
    L"real clock and is named on stderr. --exit-loaded ends the process right after the last line\n"
    L"with the module still loaded, without the wind-down and the unload. --check prints the\n"
    L"report of the script's expectations checked against the trace instead of the trace.\n"
    L"Exit code 0: the run ended (with --check, every expectation holds).\n";

struct Arguments {
  std::wstring module, script;
  std::vector<std::wstring> registry;
  bool boot = false;
  bool exitLoaded = false;
  bool check = false;
};

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

std::wstring FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH];
  DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, NULL);
  return length > 0 && length < MAX_PATH ? std::wstring(full) : path;
}

bool ReadText(const std::wstring& path, std::string* text) {
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *text = bytes.str();
  return true;
}

// A folder of this run for the mapped calls' record and the imports.
std::wstring MakeTempDir() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  std::wstring dir = std::wstring(base) + L"tapmux-host-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), NULL);
  return dir;
}

// The options line's --boot and --registry; --tick-start is named.
bool ApplyOptionsLine(const std::string& text, Arguments* args) {
  std::vector<std::string> options;
  std::string error;
  if (!sim::ScriptOptions(text, Narrow(args->script), &options, &error)) {
    std::fprintf(stderr, "host: %s\n", error.c_str());
    return false;
  }
  std::vector<std::wstring> own;
  for (size_t i = 0; i < options.size(); i++) {
    if (options[i] == "--boot") {
      args->boot = true;
    } else if (options[i] == "--registry" && i + 1 < options.size()) {
      own.push_back(FullPath(FolderOf(args->script) + L"\\" + Widen(options[++i])));
    } else if (options[i] == "--tick-start" && i + 1 < options.size()) {
      std::fprintf(stderr, "host: --tick-start %s: the real clock starts where it is\n", options[++i].c_str());
    } else {
      std::fprintf(stderr, "host: the options line's %s has no counterpart here\n", options[i].c_str());
      return false;
    }
  }
  args->registry.insert(args->registry.begin(), own.begin(), own.end());
  return true;
}

bool ReadArguments(int argc, wchar_t** argv, Arguments* args) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(NULL, self, MAX_PATH);
  args->module = FolderOf(self) + L"\\tapmux.dll";
  for (int i = 1; i < argc; i++) {
    std::wstring a = argv[i];
    if (a == L"--module" && i + 1 < argc) {
      args->module = FullPath(argv[++i]);
    } else if (a == L"--registry" && i + 1 < argc) {
      args->registry.push_back(FullPath(argv[++i]));
    } else if (a == L"--boot") {
      args->boot = true;
    } else if (a == L"--exit-loaded") {
      args->exitLoaded = true;
    } else if (a == L"--check") {
      args->check = true;
    } else if (a.compare(0, 1, L"-") == 0 || !args->script.empty()) {
      return false;
    } else {
      args->script = FullPath(a);
    }
  }
  return !args->script.empty();
}

// The lines printed and checked: boot lines only with --boot.
std::vector<sim::TraceEntry> Shown(const RunResult& result, bool boot) {
  std::vector<sim::TraceEntry> shown;
  for (const TraceLine& line : result.trace)
    if (boot || line.time >= 0) shown.push_back({line.time, line.text});
  return shown;
}

std::string TraceText(const sim::TraceEntry& e) { return std::to_string(e.time) + " " + e.text; }

// The trace, or with --check the expectations' report; whether they hold.
bool Print(const RunResult& result, const sim::Script& script, const Arguments& args) {
  std::vector<sim::TraceEntry> trace = Shown(result, args.boot);
  bool holds = true;
  if (args.check) {
    sim::CheckResult checked = sim::Check(script.expectations, trace);
    std::fputs(sim::Report(checked, trace, Narrow(args.script), TraceText).c_str(), stdout);
    holds = checked.ok();
  } else {
    for (const sim::TraceEntry& e : trace) std::printf("%s\n", TraceText(e).c_str());
  }
  std::vector<LONG> late = result.lateness;
  std::sort(late.begin(), late.end());
  if (!late.empty())
    std::fprintf(stderr, "host: %u timed lines, late by %ld ms at the median and %ld ms at most\n",
                 (unsigned)late.size(), (long)late[late.size() / 2], (long)late.back());
  return holds;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Arguments args;
  if (!ReadArguments(argc, argv, &args)) {
    std::fputws(Usage, stderr);
    return 2;
  }
  std::string text, error;
  sim::Script script;
  if (!ReadText(args.script, &text)) {
    std::fprintf(stderr, "host: %s cannot be read\n", Narrow(args.script).c_str());
    return 2;
  }
  if (!ApplyOptionsLine(text, &args)) return 2;
  if (!sim::ParseScript(text, Narrow(args.script), &script, &error) ||
      !(error = WithoutCounterpart(script, Narrow(args.script))).empty()) {
    std::fprintf(stderr, "host: %s\n", error.c_str());
    return 2;
  }
  if (args.check && script.expectations.empty()) {
    std::fprintf(stderr, "host: %s: nothing to check: the script has no expectations\n", Narrow(args.script).c_str());
    return 2;
  }
  RunPaths paths;
  paths.module = args.module;
  paths.binDir = FolderOf(args.module);
  paths.tempDir = MakeTempDir();
  paths.keepLoaded = args.exitLoaded;
  SetCurrentDirectoryW(L"C:\\");
  RunResult result = RunScenario(script, args.registry, paths);
  bool holds = Print(result, script, args);
  std::fflush(stdout);
  if (!result.problem.empty()) std::fprintf(stderr, "host: %s\n", result.problem.c_str());
  int code = result.problem.empty() && holds ? 0 : 1;
  if (args.exitLoaded) ExitProcess(code);  // the module's detach at process exit
  return code;
}
