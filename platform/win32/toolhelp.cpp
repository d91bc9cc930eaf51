// Tool-help snapshots. PROCESSENTRY32 is the desktop's own record (it lacks
// the device's th32MemoryBase and th32AccessKey, which the module does not
// read); dwSize tells each side the size it expects.
#define CE_CALLS_IMPLEMENTATION
#include "platform/win32/ce_calls.h"

// TH32CS_SNAPNOHEAPS only spares the device the heap walk; the desktop has
// no such flag, and its snapshots of processes never walk heaps.
HANDLE MappedCreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID) {
  return CreateToolhelp32Snapshot(dwFlags & ~(DWORD)TH32CS_SNAPNOHEAPS, th32ProcessID);
}

// A desktop snapshot is an ordinary handle.
BOOL CloseToolhelp32Snapshot(HANDLE hSnapshot) { return CloseHandle(hSnapshot); }
