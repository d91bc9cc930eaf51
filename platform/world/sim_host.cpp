/*
 * Plays the keyboard driver's side of the exchange with the module. Init looks up the two exports
 * and passes this image's addresses as offsets; key events then go out through keyTrap_, and the
 * module calls back through three C functions that reach the current object through g_host. FN
 * presses the host acts on change the input method's mode in the registry. The object must exist
 * before Init, and Init must succeed before Event.
 */
#include "platform/world/sim_host.h"

#include "platform/world/host_image.h"
#include "tapmux.h"

#include "cesim/device.h"
#include "cesim/services.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The host's image data: its key table and the variable holding its address.
HostKeyTableEntry g_keyTable[SimHost::MaxKeys];
// The module gets the offset of this variable, not of the table, so it has to be set before Init
// is called.
HostKeyTableEntry* g_keyTablePointer;
// The entry points carry no object argument, so they find the host here. Outside a host's lifetime
// it is null and Entry drops the call.
SimHost* g_host;

const WCHAR kImeKey[] = u"Software\\XT9 Input Method";

void Entry(const char* name, INT type, DWORD keyIndex, DWORD tickCount) {
  if (g_host != nullptr) g_host->EntryCalled(name, type, keyIndex, tickCount);
}

extern "C" void SimHostKeyDown(DWORD keyIndex, DWORD tickCount) {
  Entry("HostKeyDown", 1, keyIndex, tickCount);
}
extern "C" void SimHostKeyUp(DWORD keyIndex, DWORD tickCount) {
  Entry("HostKeyUp", 2, keyIndex, tickCount);
}
extern "C" void SimHostKeyHold(DWORD keyIndex, DWORD tickCount) {
  Entry("HostKeyHold", 3, keyIndex, tickCount);
}

// An export as a function of no particular type, to be cast to its own.
void (*Untyped(FARPROC proc))() { return reinterpret_cast<void (*)()>(proc); }

// Holds only for an address at or above base and less than 4 GiB from it, since the cast keeps the
// low 32 bits: base 0x10000 and address 0x10420 give 0x420.
DWORD Rva(uintptr_t base, const void* address) { return (DWORD)((uintptr_t)address - base); }

}  // namespace

SimHost::SimHost(const KeyNames& names) : SimHost(names, Options()) {}

SimHost::SimHost(const KeyNames& names, const Options& options) : options_(options) {
  if (names.size() > MaxKeys) throw std::invalid_argument("too many keys");
  // The table stores pointers into these strings. Without the reserve, growth could move the
  // string objects, and a short string keeps its characters inside the object, so earlier pointers
  // would dangle. A missing name leaves Name zero, while an empty one points to an empty string.
  names_.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    names_.push_back(names[i].value_or(u""));
    g_keyTable[i] = HostKeyTableEntry();
    if (names[i]) g_keyTable[i].Name = (DWORD_PTR)names_[i].c_str();
  }
  g_keyTablePointer = g_keyTable;
  HostImage image = HostImageHolding((const void*)&SimHostKeyDown);
  cesim::mem::AddImage((const void*)image.base, image.end - image.base);
  g_host = this;
}

SimHost::~SimHost() {
  // Callbacks are cut off first, then the table is cleared, because its name pointers die with
  // names_.
  g_host = nullptr;
  std::fill(std::begin(g_keyTable), std::end(g_keyTable), HostKeyTableEntry());
}

SimHost::InitArgs SimHost::Args() const {
  uintptr_t base = HostImageHolding((const void*)&SimHostKeyDown).base;
  InitArgs args;
  args.addressInsideHost = (DWORD_PTR)&SimHostKeyUp;
  args.rvaKeyDown = Rva(base, (const void*)&SimHostKeyDown);
  args.rvaKeyUp = Rva(base, (const void*)&SimHostKeyUp);
  args.rvaKeyHold = Rva(base, (const void*)&SimHostKeyHold);
  args.rvaKeyTablePointer = Rva(base, &g_keyTablePointer);
  args.keyCount = (DWORD)names_.size();
  return args;
}

void SimHost::Init() { Init(Args()); }

void SimHost::Init(const InitArgs& args) {
  HMODULE module = GetModuleHandleW(u"tapmux.dll");
  if (module == NULL) throw std::runtime_error("tapmux.dll is not loaded");
  init_ = reinterpret_cast<decltype(init_)>(Untyped(GetProcAddressW(module, u"Init")));
  keyTrap_ = reinterpret_cast<decltype(keyTrap_)>(Untyped(GetProcAddressW(module, u"KeyTrap")));
  if (init_ == nullptr || keyTrap_ == nullptr) throw std::runtime_error("tapmux.dll lacks an export");
  init_(args.addressInsideHost, args.rvaKeyDown, args.rvaKeyUp, args.rvaKeyHold,
        args.rvaKeyTablePointer, args.keyCount);
}

INT SimHost::Event(INT type, INT key) {
  INT result = Offer(type, key);
  // Type 1 is a key-down and result 1 means the module let the key through. A swallowed FN press
  // or a key-up leaves the mode alone.
  if (result == 1 && type == 1 && key == options_.fnKey) FnPress();
  return result;
}

INT SimHost::Offer(INT type, INT key) {
  if (keyTrap_ == nullptr) throw std::logic_error("SimHost::Init was not called");
  // Taken before the call, because the module may record its own effects inside keyTrap_.
  uint64_t start = cesim::Now();
  INT result = keyTrap_(type, key);
  cesim::RecordAt(start, "KeyTrap(" + std::to_string(type) + ", " + std::to_string(key) +
                             ") = " + std::to_string(result));
  return result;
}

void SimHost::EntryCalled(const char* name, INT type, DWORD keyIndex, DWORD tickCount) {
  cesim::Record(std::string(name) + "(" + std::to_string(keyIndex) + ", " +
                std::to_string(tickCount) + ")");
  if (type == 1 && (LONG)keyIndex == options_.fnKey) FnPress();
  // Offers go through Offer, not Event, so an FN press made by the module steps the mode once even
  // if KeyTrap then returns 1 for it.
  if (options_.reenter && keyTrap_ != nullptr) Offer(type, (INT)keyIndex);
  if (options_.offerKey >= 0 && keyTrap_ != nullptr) Offer(type, (INT)options_.offerKey);
}

void SimHost::FnPress() {
  DWORD mode = ImeMode();
  // A mode that cannot be read counts as 0 and becomes 2. Starting from 5, the first press stores
  // 2 and the second 0.
  SetImeMode(mode == 2 ? 0 : 2);
}

DWORD SimHost::ImeMode() {
  HKEY key;
  DWORD mode = 0, size = sizeof(mode);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kImeKey, 0, 0, &key) != ERROR_SUCCESS) return 0;
  if (RegQueryValueExW(key, u"IMEmode", NULL, NULL, (LPBYTE)&mode, &size) != ERROR_SUCCESS) mode = 0;
  RegCloseKey(key);
  return mode;
}

void SimHost::SetImeMode(DWORD mode) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kImeKey, 0, NULL, 0, 0, NULL, &key, NULL) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, u"IMEmode", 0, REG_DWORD, (const BYTE*)&mode, sizeof(mode));
  RegCloseKey(key);
}
