// The settings application's memory: blocks from LocalAlloc, and the same
// for the shared .reg reader and writer. Every caller handles a null block.
#pragma once

#include "settings/platform_calls.h"
#include "platform/regfile/reg_types.h"

void* Allocate(size_t bytes);
void Free(void* block);
// A copy of `length` characters and a NUL; null when there is no memory.
WCHAR* CopyText(const WCHAR* text, DWORD length);

extern const RegMemory AppMemory;
