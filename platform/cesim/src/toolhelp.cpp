// Tool-help snapshots of the simulated processes (not those exiting), in
// creation order. A snapshot is a handle that core::OpenHandles counts.
#include "platform/cesim/src/core.h"

#include "cesim/services.h"

#include <algorithm>
#include <cstring>

namespace cesim {
namespace {

// Holds copies of the id and path rather than a Process pointer, so a walk doesn't depend on the
// process still existing.
struct Entry {
  DWORD pid;
  std::u16string image;
};

struct Snapshot : core::Object {
  std::vector<Entry> entries;
  // Index of the entry the next call returns; it equals entries.size() once the walk is exhausted.
  size_t next = 0;
  const char* Kind() const override { return "snapshot"; }
};

void Fill(PROCESSENTRY32& pe, const Entry& e) {
  // Zeroing first also supplies the terminator for szExeFile, since at most MAX_PATH - 1 units are
  // copied: with MAX_PATH 260, a 300-unit path keeps its first 259.
  std::memset(&pe, 0, sizeof pe);
  pe.dwSize = sizeof(PROCESSENTRY32);
  pe.cntUsage = 1;
  pe.th32ProcessID = e.pid;
  pe.cntThreads = 1;
  size_t n = std::min<size_t>(e.image.size(), MAX_PATH - 1);
  std::copy(e.image.begin(), e.image.begin() + n, pe.szExeFile);
}

// The entry at the snapshot's cursor; `first` rewinds it.
BOOL Walk(HANDLE h, LPPROCESSENTRY32 pe, bool first) {
  auto snapshot = core::Get<Snapshot>(h);
  if (!snapshot) {
    core::SetError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The caller must set dwSize before the first call; Fill writes it back after clearing, so the
  // same structure can be passed on to the next call.
  if (!pe || pe->dwSize != sizeof(PROCESSENTRY32)) {
    core::SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (first) snapshot->next = 0;
  // An empty snapshot ends here even on the first call. The cursor stays put, so further calls
  // fail the same way until a rewind.
  if (snapshot->next >= snapshot->entries.size()) {
    core::SetError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  Fill(*pe, snapshot->entries[snapshot->next++]);
  return TRUE;
}

}  // namespace
}  // namespace cesim

using namespace cesim;

HANDLE CreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID) {
  (void)th32ProcessID;  // a process snapshot lists every process
  CESIM_ENTRY(call);
  if (call.Fails()) {
    core::SetError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  auto snapshot = std::make_shared<Snapshot>();
  // Without this flag the snapshot stays empty but still gets a handle.
  if (dwFlags & TH32CS_SNAPPROCESS)
    for (core::Process* p : core::Processes())
      if (!p->exiting) snapshot->entries.push_back({p->id, p->image});
  return core::AddHandle(snapshot);
}

BOOL Process32First(HANDLE hSnapshot, LPPROCESSENTRY32 lppe) {
  CESIM_ENTRY(call);
  return Walk(hSnapshot, lppe, true);
}

BOOL Process32Next(HANDLE hSnapshot, LPPROCESSENTRY32 lppe) {
  CESIM_ENTRY(call);
  return Walk(hSnapshot, lppe, false);
}

BOOL CloseToolhelp32Snapshot(HANDLE hSnapshot) {
  CESIM_ENTRY(call);
  // The type check comes first, so a handle of another kind is refused and stays open.
  if (!core::Get<Snapshot>(hSnapshot) || !core::RemoveHandle(hSnapshot)) {
    core::SetError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
