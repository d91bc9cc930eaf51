/*
 * Turns a parsed image into memory that can run: space is reserved, headers and section bytes are
 * copied in, addresses are moved to the real base, import slots are filled, and protections come
 * last. That order is needed, because Relocate and Bind write into sections that Protect may then
 * make read-only. Map drives the steps and fills its result once all of them are done; a failed
 * bind gives the memory back. The image and the file bytes must belong together, as offsets are
 * used here without another check.
 */
#include "platform/cesim/src/pe_map.h"

#include "platform/cesim/src/pe_bindings.h"

#include <sys/mman.h>

#include <cstring>

namespace cesim::pe {
namespace {

constexpr size_t kPage = 4096;

// Rounds up to whole pages: 1 gives 4096, 4096 stays 4096 and 4097 gives 8192.
size_t PageUp(size_t n) { return (n + kPage - 1) / kPage * kPage; }

// Fresh zeroed memory for the image, at `preferred` if it is free.
uint8_t* Reserve(uint32_t preferred, size_t size) {
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
  void* want = reinterpret_cast<void*>((uintptr_t)preferred);
  // MAP_FIXED_NOREPLACE fails when something is already mapped there; plain MAP_FIXED would
  // replace it.
  void* at = mmap(want, size, PROT_READ | PROT_WRITE, flags | MAP_FIXED_NOREPLACE, -1, 0);
  if (at != MAP_FAILED && at != want) munmap(at, size);  // a kernel that does not know the flag
  if (at == want) return static_cast<uint8_t*>(at);
  at = mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, -1, 0);
  // The image holds 32-bit addresses, so a block ending above 4 GB is given back: Relocate would
  // cut its addresses short.
  if (at == MAP_FAILED || (uint64_t)(uintptr_t)at + size > 0x100000000ull) {
    if (at != MAP_FAILED) munmap(at, size);
    return nullptr;
  }
  return static_cast<uint8_t*>(at);
}

void Copy(const Image& image, const std::vector<uint8_t>& file, uint8_t* base) {
  std::memcpy(base, file.data(), image.sizeOfHeaders);
  for (const Section& s : image.sections)
    if (s.fileSize) std::memcpy(base + s.rva, file.data() + s.fileOffset, s.fileSize);
}

void Relocate(const Image& image, uint8_t* base) {
  // Unsigned wrap-around makes a lower base work too: from 0x10000000 to 0x0F000000 the delta is
  // 0xFF000000, and the word 0x10001234 becomes 0x0F001234.
  uint32_t delta = (uint32_t)(uintptr_t)base - image.imageBase;
  if (delta == 0) return;
  for (uint32_t rva : image.relocations) {
    uint32_t word = 0;
    std::memcpy(&word, base + rva, 4);
    word += delta;
    std::memcpy(base + rva, &word, 4);
  }
}

// Binds every import, or names each one cesim cannot bind.
bool Bind(const Image& image, uint8_t* base, DWORD* code, std::string* error) {
  std::string missing;
  for (const ImportedDll& dll : image.imports) {
    if (!ProvidesDll(dll.dll)) {
      *code = ERROR_MOD_NOT_FOUND;
      *error = "it imports from " + dll.dll + ", which cesim does not provide";
      return false;
    }
    for (const Import& f : dll.functions) {
      // An import by ordinal has no name to look up, so it counts as missing.
      uintptr_t address = f.name.empty() ? 0 : Binding(dll.dll, f.name);
      if (!address) {
        missing += missing.empty() ? "" : ", ";
        missing += f.name.empty() ? "ordinal " + std::to_string(f.ordinal) + " of " + dll.dll
                                  : f.name + " from " + dll.dll;
        continue;
      }
      uint32_t word = (uint32_t)address;
      std::memcpy(base + f.slot, &word, 4);
    }
  }
  if (missing.empty()) return true;
  *code = ERROR_PROC_NOT_FOUND;
  *error = "it imports what cesim does not implement: " + missing;
  return false;
}

// Each section readable, and writable or executable as it says; the headers
// read-only. Sections that do not start on pages keep the whole image
// readable, writable and executable.
void Protect(const Image& image, uint8_t* base, size_t size) {
  for (const Section& s : image.sections)
    if (s.rva % kPage) {
      mprotect(base, size, PROT_READ | PROT_WRITE | PROT_EXEC);
      return;
    }
  mprotect(base, PageUp(image.sizeOfHeaders), PROT_READ);
  for (const Section& s : image.sections)
    if (s.virtualSize)
      mprotect(base + s.rva, PageUp(s.virtualSize),
               PROT_READ | (s.writable ? PROT_WRITE : 0) | (s.executable ? PROT_EXEC : 0));
}

}  // namespace

bool Map(const Image& image, const std::vector<uint8_t>& file, Mapped* mapped, DWORD* code, std::string* error) {
  size_t size = PageUp(image.sizeOfImage);
  uint8_t* base = Reserve(image.imageBase, size);
  if (!base) {
    *code = ERROR_NOT_ENOUGH_MEMORY;
    *error = "no room for its " + std::to_string(size) + " bytes below 4 GB";
    return false;
  }
  Copy(image, file, base);
  Relocate(image, base);
  if (!Bind(image, base, code, error)) {
    munmap(base, size);
    return false;
  }
  Protect(image, base, size);
  // Code was written as data, so the instruction cache must be brought up to date before anything
  // in the image runs.
  __builtin___clear_cache(reinterpret_cast<char*>(base), reinterpret_cast<char*>(base + size));
  mapped->base = base;
  mapped->size = size;
  mapped->entryRva = image.entryRva;
  mapped->exports = image.exports;
  return true;
}

void Unmap(Mapped& mapped) {
  if (mapped.base) munmap(mapped.base, mapped.size);
  // Clearing the fields makes a second Unmap do nothing.
  mapped = Mapped();
}

}  // namespace cesim::pe
