#define CE_CALLS_IMPLEMENTATION
#include "platform/win32/record.h"

namespace ce_calls {
namespace {

// Lines of several threads stay whole and in order.
SRWLOCK RecordLock = SRWLOCK_INIT;

std::wstring LogPath() {
  WCHAR path[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(L"TAPMUX_WIN32_LOG", path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

// Opened for each line, so that a reader sees every line as soon as it is written.
void Append(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
  CloseHandle(file);
}

}  // namespace

DWORD Now() {
  LARGE_INTEGER frequency, count;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&count);
  return (DWORD)(count.QuadPart / (frequency.QuadPart / 1000));
}

bool Recording() { return !LogPath().empty(); }

void Record(const std::string& line) { RecordAt(Now(), line); }

void RecordAt(DWORD time, const std::string& line) {
  std::wstring path = LogPath();
  std::string text = std::to_string(time) + " " + line + "\n";
  AcquireSRWLockExclusive(&RecordLock);
  if (path.empty())
    OutputDebugStringA(text.c_str());
  else
    Append(path, text);
  ReleaseSRWLockExclusive(&RecordLock);
}

}  // namespace ce_calls
