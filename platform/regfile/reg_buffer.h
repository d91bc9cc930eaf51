// A growable block of bytes from a RegMemory. A failed growth leaves the
// block as it was and sets Failed; later appends then do nothing.
#pragma once

#include "platform/regfile/reg_types.h"

struct RegBuffer {
  RegByte* Data;
  size_t Size;
  size_t Capacity;
  const RegMemory* Memory;
  bool Failed;
};

void RegBufferInit(RegBuffer& buffer, const RegMemory& memory);
void RegBufferFree(RegBuffer& buffer);
// Room for `more` bytes past Size; false (and Failed) when there is none.
bool RegBufferReserve(RegBuffer& buffer, size_t more);
bool RegBufferAppend(RegBuffer& buffer, const void* data, size_t size);
bool RegBufferAppendUnits(RegBuffer& buffer, const RegChar* text, size_t length);
bool RegBufferAppendUnit(RegBuffer& buffer, RegChar unit);
// Appends an ASCII text as UTF-16 units.
bool RegBufferAppendAscii(RegBuffer& buffer, const char* text);

// Copies `size` bytes (the reader's and writer's memcpy: no C library here).
void RegCopy(void* to, const void* from, size_t size);

inline const RegChar* RegBufferUnits(const RegBuffer& buffer) { return (const RegChar*)buffer.Data; }
inline size_t RegBufferUnitCount(const RegBuffer& buffer) { return buffer.Size / sizeof(RegChar); }
// The units with a NUL after them that Size does not count; NULL once the buffer has failed.
const RegChar* RegBufferText(RegBuffer& buffer);
