// Arena blocks come from LocalAlloc zeroed; requests are cut from the newest
// block, and one too large for a block gets a block of its own.
#include "config/arena.h"

struct ArenaBlock {
  ArenaBlock* Older;
};

namespace {

const DWORD BlockBytes = 16 * 1024;

DWORD Aligned(DWORD bytes) { return (bytes + ArenaAlignment - 1) & ~(ArenaAlignment - 1); }

const DWORD HeaderBytes = (sizeof(ArenaBlock) + ArenaAlignment - 1) & ~(ArenaAlignment - 1);

// A new block of `bytes` after its header, linked in as the newest.
BYTE* NewBlock(Arena& arena, DWORD bytes) {
  ArenaBlock* block = (ArenaBlock*)LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, HeaderBytes + bytes);
  if (block == NULL) {
    arena.Failed = TRUE;
    return NULL;
  }
  block->Older = arena.Newest;
  arena.Newest = block;
  return (BYTE*)block + HeaderBytes;
}

}  // namespace

void* AllocateFromNewBlock(Arena& arena, DWORD bytes) {
  if (arena.Failed || bytes > 0x10000000) {
    arena.Failed = TRUE;
    return NULL;
  }
  bytes = Aligned(bytes == 0 ? 1 : bytes);
  if (bytes > BlockBytes / 4) return NewBlock(arena, bytes);
  if (bytes > arena.Left) {
    BYTE* space = NewBlock(arena, BlockBytes);
    if (space == NULL) return NULL;
    arena.Next = space;
    arena.Left = BlockBytes;
  }
  void* memory = arena.Next;
  arena.Next += bytes;
  arena.Left -= bytes;
  return memory;
}

void FreeArena(Arena& arena) {
  ArenaBlock* block = arena.Newest;
  while (block != NULL) {
    ArenaBlock* older = block->Older;
    LocalFree(block);
    block = older;
  }
  arena.Newest = NULL;
  arena.Next = NULL;
  arena.Left = 0;
  arena.Failed = FALSE;
}
