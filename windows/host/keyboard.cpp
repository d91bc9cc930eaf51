#include "keyboard.h"

#include "observations.h"

#include <string>

namespace {

// An entry of the key table: the name's address, then four words the module
// does not read.
struct KeyTableEntry {
  const wchar_t* Name;
  DWORD Words[4];
};

// Key 5 is the FN key (its name begins with "FUNC"); the last key has no name.
KeyTableEntry KeyTable[] = {
    {L"Up", {}},    {L"Down", {}},  {L"Left", {}},   {L"Right", {}},
    {L"Enter", {}}, {L"FUNC1", {}}, {L"Camera", {}}, {nullptr, {}},
};

// The host variable whose offset Init receives.
KeyTableEntry* KeyTablePointer = KeyTable;

void Call(const char* entry, DWORD keyIndex) {
  Observe(HostChannel, std::string(entry) + " " + std::to_string(keyIndex));
}

extern "C" void __cdecl HostKeyDown(DWORD keyIndex, DWORD) { Call("HostKeyDown", keyIndex); }
extern "C" void __cdecl HostKeyUp(DWORD keyIndex, DWORD) { Call("HostKeyUp", keyIndex); }
extern "C" void __cdecl HostKeyHold(DWORD keyIndex, DWORD) { Call("HostKeyHold", keyIndex); }

template <class T>
DWORD OffsetOf(T* address) {
  const BYTE* base = (const BYTE*)GetModuleHandleW(NULL);
  return (DWORD)((const BYTE*)address - base);
}

}  // namespace

HostBindingOffsets BindingOffsets() {
  HostBindingOffsets offsets;
  offsets.AddressInsideHost = (DWORD_PTR)&KeyTable[1];
  offsets.RvaKeyDown = OffsetOf((void*)HostKeyDown);
  offsets.RvaKeyUp = OffsetOf((void*)HostKeyUp);
  offsets.RvaKeyHold = OffsetOf((void*)HostKeyHold);
  offsets.RvaKeyTablePointer = OffsetOf(&KeyTablePointer);
  offsets.KeyCount = sizeof KeyTable / sizeof KeyTable[0];
  return offsets;
}
