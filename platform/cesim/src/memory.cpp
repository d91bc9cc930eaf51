// Memory: LocalAlloc/LocalFree with a count of live blocks (the clipboard
// takes ownership of some), and VirtualQuery over the module images that a
// simulated host registers. VirtualQuery knows nothing else: anywhere
// outside a registered image it fails (returns 0), which a caller that
// wants an allocation base sees the same as a free region's base of 0.
#include "platform/cesim/src/core.h"
#include "platform/cesim/src/services_internal.h"

#include "cesim/services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace cesim {
namespace {

constexpr DWORD kPageExecuteRead = 0x20;
constexpr uintptr_t kPage = 4096;
constexpr unsigned char kPoison = 0xBD;  // what an uninitialised block holds

// While clipboard is set, LocalFree refuses the block; mem::Release frees it regardless.
struct Block {
  size_t size;
  bool clipboard;
};

struct Image {
  uintptr_t base;
  size_t size;
};

struct State {
  std::map<void*, Block> blocks;
  std::vector<Image> images;
};

State& S() {
  static State s;
  return s;
}

// The state is replaced after the frees so that no freed pointer stays in the map; the registered
// images go with it.
void FreeAll() {
  for (auto& [p, block] : S().blocks) std::free(p);
  S() = State();
}

const bool registered = (core::OnReset(FreeAll), true);

// The end is exclusive: an image at 0x10000 of size 0x3000 holds 0x12FFF but not 0x13000.
// Subtracting the base, rather than adding the size to it, cannot overflow near the top of the
// address space.
const Image* ImageAt(uintptr_t address) {
  for (auto& image : S().images)
    if (address >= image.base && address - image.base < image.size) return &image;
  return nullptr;
}

}  // namespace

// 0 means an unknown block, as LocalAlloc records at least 1 for a live one.
size_t mem::BlockSize(HLOCAL block) {
  auto it = S().blocks.find(block);
  return it == S().blocks.end() ? 0 : it->second.size;
}

void mem::SetClipboardOwned(HLOCAL block, bool owned) {
  auto it = S().blocks.find(block);
  if (it != S().blocks.end()) it->second.clipboard = owned;
}

// Takes no lock itself: LocalFree calls it from inside its entry. An unknown block is ignored.
void mem::Release(HLOCAL block) {
  auto it = S().blocks.find(block);
  if (it == S().blocks.end()) return;
  std::free(it->first);
  S().blocks.erase(it);
}

size_t mem::LocalBlocks() {
  core::Locked g;
  return S().blocks.size();
}

void mem::AddImage(const void* base, size_t size) {
  core::Locked g;
  S().images.push_back({reinterpret_cast<uintptr_t>(base), size});
}

}  // namespace cesim

using namespace cesim;

HLOCAL LocalAlloc(UINT uFlags, size_t uBytes) {
  CESIM_ENTRY(call);
  if (call.Fails()) {
    core::SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // malloc(0) may return null, which would look like a failure, so an empty request gets one byte.
  size_t size = uBytes ? uBytes : 1;
  void* p = std::malloc(size);
  if (!p) {
    core::SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memset(p, uFlags & LMEM_ZEROINIT ? 0 : kPoison, size);
  S().blocks[p] = {size, false};
  return p;
}

HLOCAL LocalFree(HLOCAL hMem) {
  CESIM_ENTRY(call);
  // Null means success here, so freeing null succeeds without touching the last error, while a
  // refused block is handed back to the caller.
  if (!hMem) return nullptr;
  auto it = S().blocks.find(hMem);
  if (it == S().blocks.end() || it->second.clipboard) {
    core::SetError(ERROR_INVALID_HANDLE);
    return hMem;
  }
  mem::Release(hMem);
  return nullptr;
}

size_t VirtualQuery(LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, size_t dwLength) {
  CESIM_ENTRY(call);
  if (call.Fails() || !lpBuffer || dwLength < sizeof(MEMORY_BASIC_INFORMATION)) {
    core::SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  uintptr_t address = reinterpret_cast<uintptr_t>(lpAddress);
  const Image* image = ImageAt(address);
  if (!image) {
    core::SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Rounds down to the page but not below the image. For a base of 0x11800 and size 0x3000,
  // address 0x11900 rounds to 0x11000 and is raised to 0x11800; address 0x12345 gives 0x12000.
  uintptr_t page = std::max(address & ~(kPage - 1), image->base);
  lpBuffer->BaseAddress = reinterpret_cast<PVOID>(page);
  lpBuffer->AllocationBase = reinterpret_cast<PVOID>(image->base);
  lpBuffer->AllocationProtect = kPageExecuteRead;
  // The region runs from that page to the image's end: 0x14800 - 0x12000 = 0x2800 in the second
  // case above.
  lpBuffer->RegionSize = image->base + image->size - page;
  lpBuffer->State = MEM_COMMIT;
  lpBuffer->Protect = kPageExecuteRead;
  lpBuffer->Type = MEM_IMAGE;
  return sizeof(MEMORY_BASIC_INFORMATION);
}
