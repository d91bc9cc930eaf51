/*
 * Keeps a byte block that grows by allocating a larger one, copying the old bytes over and freeing
 * the old block. The append functions all go through RegBufferReserve, whose Failed flag stays
 * set, so a caller may chain appends and test the flag once at the end. RegBufferInit must come
 * first, and the RegMemory must outlive the buffer, which keeps only its address.
 */
#include "platform/regfile/reg_buffer.h"

void RegCopy(void* to, const void* from, size_t size) {
  RegByte* out = (RegByte*)to;
  const RegByte* in = (const RegByte*)from;
  for (size_t i = 0; i < size; i++) out[i] = in[i];
}

void RegBufferInit(RegBuffer& buffer, const RegMemory& memory) {
  buffer.Data = NULL;
  buffer.Size = 0;
  buffer.Capacity = 0;
  buffer.Memory = &memory;
  buffer.Failed = false;
}

void RegBufferFree(RegBuffer& buffer) {
  if (buffer.Data != NULL) buffer.Memory->Free(buffer.Memory->Context, buffer.Data);
  buffer.Data = NULL;
  buffer.Size = 0;
  buffer.Capacity = 0;
}

bool RegBufferReserve(RegBuffer& buffer, size_t more) {
  if (buffer.Failed) return false;
  if (more <= buffer.Capacity - buffer.Size) return true;
  // Half the range of size_t is the limit, so the doubling below reaches Size + more without
  // wrapping to 0.
  if (more > (size_t)-1 / 2 - buffer.Size) {
    buffer.Failed = true;
    return false;
  }
  // With Size 60 and Capacity 64, 10 more bytes double the block to 128.
  size_t capacity = buffer.Capacity < 64 ? 64 : buffer.Capacity;
  while (capacity - buffer.Size < more) capacity *= 2;
  RegByte* data = (RegByte*)buffer.Memory->Allocate(buffer.Memory->Context, capacity);
  if (data == NULL) {
    buffer.Failed = true;
    return false;
  }
  if (buffer.Size != 0) RegCopy(data, buffer.Data, buffer.Size);
  if (buffer.Data != NULL) buffer.Memory->Free(buffer.Memory->Context, buffer.Data);
  buffer.Data = data;
  buffer.Capacity = capacity;
  return true;
}

// `data` must not point into this buffer: growth frees the old block before the copy.
bool RegBufferAppend(RegBuffer& buffer, const void* data, size_t size) {
  if (!RegBufferReserve(buffer, size)) return false;
  if (size != 0) RegCopy(buffer.Data + buffer.Size, data, size);
  buffer.Size += size;
  return true;
}

bool RegBufferAppendUnits(RegBuffer& buffer, const RegChar* text, size_t length) {
  return RegBufferAppend(buffer, text, length * sizeof(RegChar));
}

bool RegBufferAppendUnit(RegBuffer& buffer, RegChar unit) { return RegBufferAppend(buffer, &unit, sizeof unit); }

const RegChar* RegBufferText(RegBuffer& buffer) {
  if (!RegBufferAppendUnit(buffer, 0)) return NULL;
  // The NUL stays in memory but the next append overwrites it.
  buffer.Size -= sizeof(RegChar);
  return RegBufferUnits(buffer);
}

bool RegBufferAppendAscii(RegBuffer& buffer, const char* text) {
  for (; *text != 0; text++)
    if (!RegBufferAppendUnit(buffer, (RegChar)(unsigned char)*text)) return false;
  return true;
}
