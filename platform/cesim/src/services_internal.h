// What the device services share among themselves inside cesim: local
// memory blocks handed to the clipboard, and the simulated libraries'
// exports that the loader hands out. Called with the state lock held unless
// said otherwise.
#pragma once

#include "cesim/ce.h"

#include <cstddef>

namespace cesim::mem {
// Size of a live LocalAlloc block, or 0 when `block` is none (a live block
// of 0 bytes reports 1).
size_t BlockSize(HLOCAL block);
// Marks a live block as the clipboard's: LocalFree then refuses it.
void SetClipboardOwned(HLOCAL block, bool owned);
// Frees a live block, whoever owns it.
void Release(HLOCAL block);
}  // namespace cesim::mem

namespace cesim::sim {
// Exports of the simulated libraries; they take the state lock themselves.
BOOL IsAPIReady(DWORD apiSet);
BOOL ThreadStart(BOOL argument);
int BthGetMode(DWORD* mode);
int BthSetMode(DWORD mode);

struct BthLibrary {
  bool present = true, hasGetMode = true, hasSetMode = true;
};
BthLibrary Bthutil();
}  // namespace cesim::sim
