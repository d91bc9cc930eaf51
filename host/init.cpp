// Init: binding the module to the host keyboard driver. It turns the host's
// offsets into its three entry points, finds the FN key and builds the list
// of key names that the configuration application fetches.
//
// A second Init (the host contract has one) binds the entry points and looks
// for the FN key again, but leaves a list that is already published alone:
// the control thread may be sending it.
#include "tapmux.h"

namespace {

const DWORD NameChars = 32;  // a name keeps at most 31 characters
const int NameBytes = 32;    // and at most 32 bytes in the ANSI code page
// A name and its separator take at most this many bytes of the list; a
// table too large for one allocation of them gets no list.
const DWORD MaxBytesPerKey = NameBytes + 1;
const DWORD MaxListKeys = 0x01000000;

DWORD_PTR QueryAllocationBase(DWORD_PTR address) {
  MEMORY_BASIC_INFORMATION info;
  memset(&info, 0, sizeof info);
  if (VirtualQuery((LPCVOID)address, &info, sizeof(info)) == 0) return 0;
  return (DWORD_PTR)info.AllocationBase;
}

HostEntryPoint EntryAt(DWORD_PTR base, DWORD rva) {
  return reinterpret_cast<HostEntryPoint>(base + rva);
}

bool IsFnName(LPCWSTR name) { return _wcsnicmp(name, TEXT("FUNC"), 4) == 0; }

// Writes the key's name in the ANSI code page at `out`; nothing when it
// does not convert. The conversion is given the copy's explicit length, so
// the terminator never reaches the list. Returns the bytes written.
DWORD WriteName(LPCWSTR name, BYTE* out) {
  WCHAR copy[NameChars];
  wcsncpy(copy, name, NameChars);
  copy[NameChars - 1] = 0;
  int length = (int)wcslen(copy);
  if (length == 0) return 0;
  CHAR bytes[NameBytes];
  int written = WideCharToMultiByte(CP_ACP, 0, copy, length, bytes, NameBytes, NULL, NULL);
  if (written <= 0) return 0;
  memcpy(out, bytes, (DWORD)written);
  return (DWORD)written;
}

// Walks the host's key table: the FN key (the last name beginning with
// "FUNC", never key 0) and, when `list` is given, the names; returns the
// length of the list.
DWORD ReadKeyTable(const HostKeyTableEntry* table, DWORD keyCount, BYTE* list) {
  DWORD length = 0;
  for (DWORD i = 0; i < keyCount; ++i) {
    LPCWSTR name = (LPCWSTR)table[i].Name;
    if (name != NULL && IsFnName(name) && i != 0) InterlockedExchange(&Host.FnKeyIndex, (LONG)i);
    if (list == NULL) continue;
    if (name != NULL) length += WriteName(name, list + length);
    if (i + 1 < keyCount) list[length++] = 0x01;
  }
  return length;
}

// The list is built in one block big enough for the longest names, then
// published: its bytes before its length.
void BuildKeyNameList(const HostKeyTableEntry* table, DWORD keyCount) {
  BYTE* list = NULL;
  if (keyCount > 0 && keyCount <= MaxListKeys)
    list = (BYTE*)LocalAlloc(LMEM_FIXED, keyCount * MaxBytesPerKey);
  if (list == NULL) {
    ReadKeyTable(table, keyCount, NULL);
    return;
  }
  DWORD length = ReadKeyTable(table, keyCount, list);
  Host.KeyNameList = list;
  InterlockedExchange(&Host.KeyNameListLength, (LONG)length);
}

}  // namespace

TAPMUX_EXPORT void TAPMUX_CDECL Init(DWORD_PTR addressInsideHost, DWORD rvaKeyDown, DWORD rvaKeyUp,
                                     DWORD rvaKeyHold, DWORD rvaKeyTablePointer, DWORD keyCount) {
  InterlockedExchange(&HostThreadId, (LONG)GetCurrentThreadId());
  DWORD_PTR base = QueryAllocationBase(addressInsideHost);
  if (addressInsideHost == 0 || base == 0) return;

  Host.HostKeyDown = EntryAt(base, rvaKeyDown);
  Host.HostKeyUp = EntryAt(base, rvaKeyUp);
  Host.HostKeyHold = EntryAt(base, rvaKeyHold);
  if (rvaKeyTablePointer == 0) return;

  const HostKeyTableEntry* table = *(const HostKeyTableEntry* const*)(base + rvaKeyTablePointer);
  if (table == NULL) keyCount = 0;
  if (ReadShared(&Host.KeyNameListLength) != 0) {
    ReadKeyTable(table, keyCount, NULL);
    return;
  }
  // A list of no bytes is never sent, so it can be replaced.
  if (Host.KeyNameList != NULL) LocalFree(Host.KeyNameList);
  Host.KeyNameList = NULL;
  BuildKeyNameList(table, keyCount);
}
