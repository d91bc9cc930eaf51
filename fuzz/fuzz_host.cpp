#include "fuzz/fuzz_host.h"

#include "platform/world/host_image.h"

#include "tapmux.h"

#include "cesim/services.h"


#include <algorithm>
#include <atomic>
#include <string>

namespace fuzzhost {
namespace {

const char16_t* const Names[KeyCount] = {u"Key0", u"FUNC", u"Key2", u"Key3", u"Key4",
                                         u"Key5", u"Key6", u"Key7", u"Key8", u"Key9"};
HostKeyTableEntry Table[KeyCount];
HostKeyTableEntry* TablePointer = Table;
std::atomic<bool> Reentrant{false};

void StepFnLayer() {
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\XT9 Input Method", 0, NULL, 0, 0, NULL, &key,
                      NULL) != ERROR_SUCCESS)
    return;
  DWORD mode = 0, size = sizeof mode;
  // A missing value counts as 0, so the first FN press turns the layer on.
  if (RegQueryValueExW(key, u"IMEmode", NULL, NULL, (LPBYTE)&mode, &size) != ERROR_SUCCESS) mode = 0;
  mode = mode == 2 ? 0 : 2;
  RegSetValueExW(key, u"IMEmode", 0, REG_DWORD, (const BYTE*)&mode, sizeof mode);
  RegCloseKey(key);
}

void Entry(INT type, DWORD key) {
  if (type == 1 && (INT)key == FnKey) StepFnLayer();
  if (Reentrant) KeyTrap(type, (INT)key);
}

extern "C" void FuzzHostKeyDown(DWORD key, DWORD) { Entry(1, key); }
extern "C" void FuzzHostKeyUp(DWORD key, DWORD) { Entry(2, key); }
extern "C" void FuzzHostKeyHold(DWORD key, DWORD) { Entry(3, key); }

DWORD Rva(uintptr_t base, const void* address) { return (DWORD)((uintptr_t)address - base); }

}  // namespace

void Bind() {
  for (INT i = 0; i < KeyCount; i++) Table[i].Name = (DWORD_PTR)Names[i];
  HostImage image = HostImageHolding((const void*)&FuzzHostKeyDown);
  uintptr_t base = image.base;
  cesim::mem::AddImage((const void*)base, image.end - base);
  // The first argument is a full address, the others offsets from the image base. The table is
  // passed as the offset of TablePointer, not of Table itself.
  Init((DWORD_PTR)&FuzzHostKeyUp, Rva(base, (const void*)&FuzzHostKeyDown),
       Rva(base, (const void*)&FuzzHostKeyUp), Rva(base, (const void*)&FuzzHostKeyHold),
       Rva(base, &TablePointer), KeyCount);
}

INT Event(INT type, INT key) {
  INT result = KeyTrap(type, key);
  // A press that KeyTrap answers with 0 leaves the layer alone.
  if (result == 1 && type == 1 && key == FnKey) StepFnLayer();
  return result;
}

void SetReentrant(bool on) { Reentrant = on; }

}  // namespace fuzzhost
