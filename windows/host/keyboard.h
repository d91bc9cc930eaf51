// The host keyboard driver's side of the binding: a key table, three key
// entry points and the variable holding the table's address, all in this
// program's own image, and the offsets Init is given for them.
#pragma once

#include <windows.h>

struct HostBindingOffsets {
  DWORD_PTR AddressInsideHost;
  DWORD RvaKeyDown;
  DWORD RvaKeyUp;
  DWORD RvaKeyHold;
  DWORD RvaKeyTablePointer;
  DWORD KeyCount;
};

HostBindingOffsets BindingOffsets();
