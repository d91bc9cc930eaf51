/*
 * Two processes meet through a file and a named event: RunProbe in the started program, CheckProbe
 * in the one that verifies it. The probe writes its process id and arguments to the file and then
 * waits on the event; the checker reads the file, opens the process, sets the event and compares
 * the exit code. The waits for the file, the event and the process's end are bounded by
 * ProbeTimeoutMs, so neither side hangs when the other is absent.
 */
#include "probe.h"

#include "text.h"

#include <windows.h>

#include <cstdlib>

namespace {

const DWORD ProbeTimeoutMs = 20000;

std::wstring ReleaseEventName(DWORD pid) { return L"Local\\TapmuxProbeRelease-" + std::to_wstring(pid); }

bool WriteAll(const std::wstring& path, const std::string& text) {
  // Written under another name and then renamed, so that a reader polling for the path finds no
  // half-written text.
  std::wstring partial = path + L".part";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
  CloseHandle(file);
  return MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool ReadAll(const std::wstring& path, std::string* text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[4096];
  DWORD got = 0;
  text->clear();
  while (ReadFile(file, buffer, sizeof buffer, &got, NULL) && got > 0) text->append(buffer, got);
  CloseHandle(file);
  return true;
}

bool WaitForFile(const std::wstring& path, std::string* text) {
  DWORD start = GetTickCount();
  while (!ReadAll(path, text)) {
    if (GetTickCount() - start > ProbeTimeoutMs) return false;
    Sleep(20);
  }
  return true;
}

}  // namespace

int RunProbe(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  std::string arguments;
  // For FILE 7 a b, process 1234 writes "1234\na b\n" and exits with 7. The joined text does not
  // show where an argument ends: "a b" as a single one looks the same.
  for (int i = 4; i < argc; i++) arguments += (i > 4 ? " " : "") + Narrow(argv[i]);
  DWORD pid = GetCurrentProcessId();
  // Created before the file appears, because CheckProbe opens the event soon after it has read the
  // file.
  HANDLE release = CreateEventW(NULL, TRUE, FALSE, ReleaseEventName(pid).c_str());
  if (!WriteAll(argv[2], std::to_string(pid) + "\n" + arguments + "\n")) return 3;
  WaitForSingleObject(release, ProbeTimeoutMs);
  return _wtoi(argv[3]);
}

bool CheckProbe(const std::wstring& file, long code, const std::string& arguments, std::string* problem) {
  std::string text;
  if (!WaitForFile(file, &text)) {
    *problem = "the probe did not run";
    return false;
  }
  // Removed so that a later check of the same path does not read this probe's text.
  DeleteFileW(file.c_str());
  size_t newline = text.find('\n');
  DWORD pid = (DWORD)std::strtoul(text.c_str(), NULL, 10);
  std::string seen = text.substr(newline + 1);
  if (!seen.empty() && seen.back() == '\n') seen.pop_back();
  if (seen != arguments) {
    *problem = "the probe was given \"" + seen + "\"";
    return false;
  }
  // Opened before the release: the handle keeps the exit code readable after the process has
  // ended.
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  HANDLE release = OpenEventW(EVENT_MODIFY_STATE, FALSE, ReleaseEventName(pid).c_str());
  if (!process || !release) {
    *problem = "the probe's process cannot be opened";
    return false;
  }
  SetEvent(release);
  CloseHandle(release);
  DWORD exitCode = 0;
  bool ended = WaitForSingleObject(process, ProbeTimeoutMs) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &exitCode);
  CloseHandle(process);
  if (ended && (long)exitCode == code) return true;
  *problem = ended ? "the probe exited with " + std::to_string(exitCode) : "the probe did not end";
  return false;
}
