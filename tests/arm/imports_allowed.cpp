// Imports only what the device has: platform calls, memcpy, a division helper.
#include "cesim/ce.h"

LONG CopyAndCount(LONG volatile* count, DWORD* to, const DWORD* from, size_t bytes, int every) {
  memcpy(to, from, bytes);
  return InterlockedIncrement(count) / every + (LONG)(GetTickCount() % (DWORD)every);
}
