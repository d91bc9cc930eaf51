// Files: a flat store of whole files by path (names compare as the
// platform's do, ASCII letters without regard to case), with CreateFileW,
// ReadFile, WriteFile and GetFileSize over it. A file opened for writing
// is created or emptied at once and takes its bytes as they are written.
// Nothing else of a file system is modelled: no folders, attributes or
// sharing rules. Not traced.
#include "platform/cesim/src/core.h"
#include "platform/cesim/src/handles.h"

#include "cesim/services.h"

#include "platform/text/ascii_case.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace cesim {
namespace {

struct State {
  std::map<std::u16string, std::string> files;  // by folded path
};

State& S() {
  static State s;
  return s;
}

const bool registered = (core::OnReset([] { S() = State(); }), true);

struct OpenFile : core::Object {
  const char* Kind() const override { return "file"; }
  std::u16string path;  // folded
  bool writing = false;
  size_t position = 0;
};

std::u16string Folded(LPCWSTR path) { return text::AsciiUpper(std::u16string(path)); }

}  // namespace

void files::Put(const std::u16string& path, const std::string& bytes) {
  core::Locked g;
  S().files[text::AsciiUpper(path)] = bytes;
}

bool files::Get(const std::u16string& path, std::string* bytes) {
  core::Locked g;
  auto it = S().files.find(text::AsciiUpper(path));
  if (it == S().files.end()) return false;
  *bytes = it->second;
  return true;
}

}  // namespace cesim

using namespace cesim;

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE) {
  CESIM_ENTRY(call);
  bool write = dwDesiredAccess & GENERIC_WRITE;
  bool known = dwCreationDisposition == (write ? CREATE_ALWAYS : OPEN_EXISTING);
  if (call.Fails() || !lpFileName || !known) {
    core::SetError(call.Fails() ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto file = std::make_shared<OpenFile>();
  file->path = Folded(lpFileName);
  file->writing = write;
  if (write) {
    S().files[file->path].clear();
  } else if (!S().files.count(file->path)) {
    core::SetError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return core::AddHandle(file);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  CESIM_ENTRY(call);
  auto file = core::Get<OpenFile>(hFile);
  if (call.Fails() || !file) {
    core::SetError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  if (lpFileSizeHigh) *lpFileSizeHigh = 0;
  return (DWORD)S().files[file->path].size();
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPVOID) {
  CESIM_ENTRY(call);
  auto file = core::Get<OpenFile>(hFile);
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  if (call.Fails() || !file || file->writing || (nNumberOfBytesToRead && !lpBuffer)) {
    core::SetError(call.Fails() ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const std::string& bytes = S().files[file->path];
  size_t count = std::min<size_t>(nNumberOfBytesToRead, bytes.size() - std::min(file->position, bytes.size()));
  if (count) std::memcpy(lpBuffer, bytes.data() + file->position, count);
  file->position += count;
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = (DWORD)count;
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPVOID) {
  CESIM_ENTRY(call);
  auto file = core::Get<OpenFile>(hFile);
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  if (call.Fails() || !file || !file->writing || (nNumberOfBytesToWrite && !lpBuffer)) {
    core::SetError(call.Fails() ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  S().files[file->path].append((const char*)lpBuffer, nNumberOfBytesToWrite);
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = nNumberOfBytesToWrite;
  return TRUE;
}
