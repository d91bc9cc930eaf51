#include "windows/host/keyboard.h"

#include "windows/host/text.h"
#include "windows/host/trace.h"

namespace {

// An entry of the key table: the name's address, then four words the module
// does not read.
struct KeyTableEntry {
  const wchar_t* Name;
  DWORD Words[4];
};

// Set by the script's thread before the module is loaded; read by the
// module on any thread after that, and by the entry points.
const size_t MaxKeys = 256;
KeyTableEntry KeyTable[MaxKeys];
std::vector<std::wstring> KeyNames;  // what the table's names point into
DWORD KeyCount;
LONG FnKey = -1;

// The host variable whose offset Init receives.
KeyTableEntry* KeyTablePointer = KeyTable;

void Call(const char* entry, DWORD keyIndex, DWORD tickCount) {
  Record(std::string(entry) + "(" + std::to_string(keyIndex) + ", " + std::to_string(tickCount) + ")");
}

extern "C" void __cdecl HostKeyDown(DWORD keyIndex, DWORD tickCount) {
  Call("HostKeyDown", keyIndex, tickCount);
  HostActsOnKeyDown((LONG)keyIndex);
}
extern "C" void __cdecl HostKeyUp(DWORD keyIndex, DWORD tickCount) { Call("HostKeyUp", keyIndex, tickCount); }
extern "C" void __cdecl HostKeyHold(DWORD keyIndex, DWORD tickCount) { Call("HostKeyHold", keyIndex, tickCount); }

template <class T>
DWORD OffsetOf(T* address) {
  const BYTE* base = (const BYTE*)GetModuleHandleW(NULL);
  return (DWORD)((const BYTE*)address - base);
}

DWORD ImeMode() {
  DWORD mode = 0, size = sizeof mode;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\XT9 Input Method", L"IMEmode", RRF_RT_REG_DWORD, NULL, &mode,
                   &size) != ERROR_SUCCESS)
    return 0;
  return mode;
}

// A DWORD written as cesim's world writes it: the key made if need be, both
// calls traced as cesim traces them.
void WriteTraced(const wchar_t* path, const wchar_t* name, DWORD value) {
  HKEY key;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, &disposition) != ERROR_SUCCESS)
    return;
  if (disposition == REG_CREATED_NEW_KEY) Record("RegCreateKeyExW(HKEY_LOCAL_MACHINE, \"" + Narrow(path) + "\") = 0");
  LONG result = RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
  Record("RegSetValueExW(HKEY_LOCAL_MACHINE\\" + Narrow(path) + ", \"" + Narrow(name) + "\", 4, " +
         std::to_string(value) + ") = " + std::to_string(result));
  RegCloseKey(key);
}

}  // namespace

void SetKeyTable(const std::vector<std::optional<std::string>>& names, LONG fnKey) {
  KeyNames.clear();
  KeyNames.reserve(names.size());
  KeyCount = (DWORD)(names.size() < MaxKeys ? names.size() : MaxKeys);
  for (DWORD i = 0; i < KeyCount; i++) {
    KeyNames.push_back(names[i] ? Widen(*names[i]) : std::wstring());
    KeyTable[i] = KeyTableEntry();
    if (names[i]) KeyTable[i].Name = KeyNames.back().c_str();
  }
  FnKey = fnKey;
}

HostBindingOffsets BindingOffsets() {
  HostBindingOffsets offsets;
  offsets.AddressInsideHost = (DWORD_PTR)&KeyTable[1];
  offsets.RvaKeyDown = OffsetOf((void*)HostKeyDown);
  offsets.RvaKeyUp = OffsetOf((void*)HostKeyUp);
  offsets.RvaKeyHold = OffsetOf((void*)HostKeyHold);
  offsets.RvaKeyTablePointer = OffsetOf(&KeyTablePointer);
  offsets.KeyCount = KeyCount;
  return offsets;
}

void HostActsOnKeyDown(LONG key) {
  if (key == FnKey && FnKey >= 0) SetImeMode(ImeMode() == 2 ? 0 : 2);
}

void SetImeMode(DWORD mode) { WriteTraced(L"Software\\XT9 Input Method", L"IMEmode", mode); }

void SetLock(bool on) { WriteTraced(L"System\\State", L"Lock", on ? 1 : 0); }
