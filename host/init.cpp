// Init: binding the module to the host keyboard driver. It turns the host's
// offsets into its three entry points, finds the FN key and builds the list
// of key names that the configuration application fetches.
//
// A second Init (the host contract has one) binds the entry points and looks
// for the FN key again, but leaves a list that is already published alone:
// the control thread may be sending it.
#include "tapmux.h"

namespace {

const size_t NameChars = 32;  // a name keeps at most 31 characters
const int NameBytes = 32;     // and at most 32 bytes in the ANSI code page

DWORD_PTR QueryAllocationBase(DWORD_PTR address) {
  MEMORY_BASIC_INFORMATION info = {};
  if (VirtualQuery((LPCVOID)address, &info, sizeof(info)) == 0) return 0;
  return (DWORD_PTR)info.AllocationBase;
}

HostEntryPoint EntryAt(DWORD_PTR base, DWORD rva) {
  return reinterpret_cast<HostEntryPoint>(base + rva);
}

bool IsFnName(LPCWSTR name) { return _wcsnicmp(name, TEXT("FUNC"), 4) == 0; }

// Appends the key's name in the ANSI code page; nothing when it does not
// convert. The conversion is given the copy's explicit length, so the
// terminator never reaches the list.
void AppendName(LPCWSTR name, std::vector<BYTE>& list) {
  WCHAR copy[NameChars];
  wcsncpy(copy, name, NameChars);
  copy[NameChars - 1] = 0;
  int length = (int)wcslen(copy);
  if (length == 0) return;
  CHAR bytes[NameBytes];
  int written = WideCharToMultiByte(CP_ACP, 0, copy, length, bytes, NameBytes, NULL, NULL);
  if (written > 0) list.insert(list.end(), bytes, bytes + written);
}

// Walks the host's key table: the FN key (the last name beginning with
// "FUNC", never key 0) and, when `list` is given, the names.
void ReadKeyTable(const HostKeyTableEntry* table, DWORD keyCount, std::vector<BYTE>* list) {
  for (DWORD i = 0; i < keyCount; ++i) {
    LPCWSTR name = (LPCWSTR)table[i].Name;
    if (name != nullptr && IsFnName(name) && i != 0) Host.FnKeyIndex.store((LONG)i);
    if (list == nullptr) continue;
    if (name != nullptr) AppendName(name, *list);
    if (i + 1 < keyCount) list->push_back(0x01);
  }
}

}  // namespace

TAPMUX_EXPORT void TAPMUX_CDECL Init(DWORD_PTR addressInsideHost, DWORD rvaKeyDown, DWORD rvaKeyUp,
                                     DWORD rvaKeyHold, DWORD rvaKeyTablePointer, DWORD keyCount) {
  HostThreadId.store(GetCurrentThreadId());
  DWORD_PTR base = QueryAllocationBase(addressInsideHost);
  if (addressInsideHost == 0 || base == 0) return;

  Host.HostKeyDown.store(EntryAt(base, rvaKeyDown));
  Host.HostKeyUp.store(EntryAt(base, rvaKeyUp));
  Host.HostKeyHold.store(EntryAt(base, rvaKeyHold));
  if (rvaKeyTablePointer == 0) return;

  const HostKeyTableEntry* table = *(const HostKeyTableEntry* const*)(base + rvaKeyTablePointer);
  if (table == nullptr) keyCount = 0;
  if (Host.KeyNameListLength.load() != 0) {
    ReadKeyTable(table, keyCount, nullptr);
    return;
  }
  std::vector<BYTE> list;
  ReadKeyTable(table, keyCount, &list);
  Host.KeyNameList = std::move(list);
  Host.KeyNameListLength.store((DWORD)Host.KeyNameList.size());
}
