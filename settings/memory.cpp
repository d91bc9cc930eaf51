/*
 * Wraps LocalAlloc and LocalFree for the application, and once more in the callback form that
 * RegMemory takes, where the context pointer is unused.
 */
#include "settings/memory.h"

namespace {

void* AllocateFor(void*, size_t bytes) { return Allocate(bytes); }
void FreeFor(void*, void* block) { Free(block); }

}  // namespace

const RegMemory AppMemory = {AllocateFor, FreeFor, NULL};

// Zero bytes become one, so that a null result means no memory and nothing else.
void* Allocate(size_t bytes) { return LocalAlloc(LMEM_FIXED, bytes == 0 ? 1 : bytes); }

void Free(void* block) {
  if (block != NULL) LocalFree(block);
}

WCHAR* CopyText(const WCHAR* text, DWORD length) {
  WCHAR* copy = (WCHAR*)Allocate((length + 1) * sizeof(WCHAR));
  if (copy == NULL) return NULL;
  if (length != 0) memcpy(copy, text, length * sizeof(WCHAR));
  copy[length] = 0;
  return copy;
}
