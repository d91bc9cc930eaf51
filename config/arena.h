// The memory of one configuration, or of one load's scratch work: blocks
// from LocalAlloc, handed out in order and freed together. An arena that
// could not get a block is failed from then on; the loader gives up a load
// whose arena failed, and the configuration in force stays.
#pragma once

#include "platform/platform.h"

struct ArenaBlock;

struct Arena {
  ArenaBlock* Newest;
  BYTE* Next;  // free space in the newest block
  DWORD Left;
  BOOL Failed;
};

// The slow part of Allocate: a new block, or a failed arena.
void* AllocateFromNewBlock(Arena& arena, DWORD bytes);

const DWORD ArenaAlignment = sizeof(void*) > 8 ? sizeof(void*) : 8;

// `bytes` of zeroed memory, pointer-aligned; null once the arena failed.
inline void* Allocate(Arena& arena, DWORD bytes) {
  DWORD aligned = (bytes + ArenaAlignment - 1) & ~(ArenaAlignment - 1);
  if (aligned == 0 || aligned > arena.Left || arena.Failed) return AllocateFromNewBlock(arena, bytes);
  void* memory = arena.Next;
  arena.Next += aligned;
  arena.Left -= aligned;
  return memory;
}
// `count` records of `T`, zeroed.
template <class T>
T* AllocateArray(Arena& arena, DWORD count) {
  if (count > 0x10000000 / sizeof(T)) {
    arena.Failed = TRUE;
    return 0;
  }
  return static_cast<T*>(Allocate(arena, count * (DWORD)sizeof(T)));
}
// Gives every block back; the arena is empty and usable again.
void FreeArena(Arena& arena);
