#define CE_CALLS_IMPLEMENTATION
#include "platform/win32/record.h"

#include <cstdio>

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

std::string Utf8(LPCWSTR text) {
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  if (bytes <= 1) return std::string();
  std::string out(bytes - 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, NULL, NULL);
  return out;
}

}  // namespace

void Record(const std::string& line) {
  std::wstring path = LogPath();
  AcquireSRWLockExclusive(&RecordLock);
  if (path.empty())
    OutputDebugStringA((line + "\n").c_str());
  else
    Append(path, line + "\n");
  ReleaseSRWLockExclusive(&RecordLock);
}

std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", (unsigned long)value);
  return text;
}

std::string Quote(LPCWSTR text) {
  if (!text) return "NULL";
  std::string out = "\"";
  for (char c : Utf8(text)) {
    unsigned char u = (unsigned char)c;
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Result(DWORD error) { return error ? " = " + std::to_string(error) : std::string(); }

}  // namespace ce_calls
