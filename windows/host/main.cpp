// host.exe: a host keyboard driver for tapmux.dll on Windows. It holds a key
// table and three key entry points in its own image, loads the module, binds
// it with Init and replays a key script through KeyTrap on its own thread,
// while a window of its own, run by another thread, is in front and records
// what arrives there.
#include "host_windows.h"
#include "observations.h"
#include "probe.h"
#include "script.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

const wchar_t Usage[] =
    L"usage: host.exe [--module PATH] SCRIPT\n"
    L"       host.exe --probe FILE CODE [ARGS...]\n"
    L"Runs the key script SCRIPT against tapmux.dll (by default the one next to host.exe).\n"
    L"The commands are listed in windows/host/script.h. Exit code 0: the script passed.\n";

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

std::wstring FullPath(const wchar_t* path) {
  wchar_t full[MAX_PATH];
  DWORD length = GetFullPathNameW(path, MAX_PATH, full, NULL);
  return length > 0 && length < MAX_PATH ? std::wstring(full) : std::wstring(path);
}

// A folder of this run for the mapped calls' record, probes and imports.
std::wstring MakeTempDir() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  std::wstring dir = std::wstring(base) + L"tapmux-host-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), NULL);
  return dir;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && std::wcscmp(argv[1], L"--probe") == 0) return RunProbe(argc, argv);
  ScriptPaths paths;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(NULL, self, MAX_PATH);
  paths.BinDir = FolderOf(self);
  paths.Module = paths.BinDir + L"\\tapmux.dll";
  int at = 1;
  if (argc >= 3 && std::wcscmp(argv[1], L"--module") == 0) {
    paths.Module = FullPath(argv[2]);
    at = 3;
  }
  if (argc != at + 1 || std::wcscmp(argv[at], L"--help") == 0) {
    std::fputws(Usage, argc == at + 1 ? stdout : stderr);
    return argc == at + 1 ? 0 : 2;
  }
  paths.Script = FullPath(argv[at]);
  paths.TempDir = MakeTempDir();
  std::wstring record = paths.TempDir + L"\\calls.log";
  DeleteFileW(record.c_str());
  SetEnvironmentVariableW(L"TAPMUX_WIN32_LOG", record.c_str());
  FollowRecordFile(record);
  if (!StartWindows()) {
    std::printf("FAIL the host's window cannot be opened\n");
    return 2;
  }
  int result = RunScript(paths);
  std::fflush(stdout);
  return result;
}
