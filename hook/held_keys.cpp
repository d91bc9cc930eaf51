// The host keys the module holds, without a lock (see held_keys.h): the
// recording of taken key-downs, and the release of what is left at unload.
// The virtual keys are pressed and released after the table is changed.
#include "hook/held_keys.h"

namespace {

const DWORD SlotMask = HeldKeyCapacity - 1;

LONG StampOf(LONG state) { return (state >> HeldStampShift) & HeldStampMask; }

// How many stamps ago `state` was given.
LONG AgeOf(LONG state) { return (ReadShared(&HeldKeyStamps) - StampOf(state)) & HeldStampMask; }

// Claims a free slot, from `keyIndex`'s home slot on; -1 when none is free.
LONG ClaimFree(LONG keyIndex) {
  DWORD at = HomeSlot(keyIndex);
  for (LONG probed = 0; probed < HeldKeyCapacity; probed++, at = (at + 1) & SlotMask) {
    volatile LONG* state = &HeldKeys[at].State;
    if (ReadShared(state) == FreeSlot && InterlockedCompareExchange(state, BusySlot, FreeSlot) == FreeSlot) {
      InterlockedIncrement(&HeldKeyCount);
      return (LONG)at;
    }
  }
  return -1;
}

// The slot of the oldest press; -1 when none is held.
LONG Oldest() {
  LONG oldest = -1;
  LONG oldestAge = -1;
  for (LONG at = 0; at < HeldKeyCapacity; at++) {
    LONG state = ReadShared(&HeldKeys[at].State);
    if (HoldsPress(state) && AgeOf(state) > oldestAge) {
      oldest = at;
      oldestAge = AgeOf(state);
    }
  }
  return oldest;
}

// Claims a free slot or, when the table is full, the oldest press's, whose
// State is left in `dropped`. A failed claim means another thread has just
// changed that slot, so the search starts again.
OUT_OF_LINE LONG ClaimSlot(LONG keyIndex, LONG* dropped) {
  *dropped = 0;
  for (;;) {
    LONG at = ClaimFree(keyIndex);
    if (at >= 0) return at;
    at = Oldest();
    if (at < 0) continue;
    LONG state = ReadShared(&HeldKeys[at].State);
    if (HoldsPress(state) && InterlockedCompareExchange(&HeldKeys[at].State, BusySlot, state) == state) {
      *dropped = state;
      return at;
    }
  }
}

// A claim of the key's free home slot, the common case; -1 otherwise.
LONG ClaimHome(LONG keyIndex) {
  DWORD at = HomeSlot(keyIndex);
  volatile LONG* state = &HeldKeys[at].State;
  if (ReadShared(state) != FreeSlot || InterlockedCompareExchange(state, BusySlot, FreeSlot) != FreeSlot) return -1;
  InterlockedIncrement(&HeldKeyCount);
  return (LONG)at;
}

// Records a taken key-down of `keyIndex` that pressed `vk` (0: none) or was
// recorded for gestures (`gesture`). Returns the virtual key the table no
// longer holds: the key's own earlier one when it pressed another, or the
// one of the press that made room.
BYTE Hold(LONG keyIndex, const KeyId& key, LONG vk, LONG gesture) {
  LONG layer = key.FnLayer ? HeldFnLayer : 0;
  for (;;) {
    LONG state;
    LONG at = ReadShared(&HeldKeyCount) != 0 ? FindHeldKey(keyIndex, &state) : -1;
    if (at < 0) break;
    LONG keptVk = vk != 0 ? vk : state & HeldVkBits;
    LONG held = (state & ~HeldBits) | keptVk | layer | gesture | (state & HeldForGestures);
    if (held == state || InterlockedCompareExchange(&HeldKeys[at].State, held, state) == state)
      return (BYTE)((state & HeldVkBits) != keptVk ? state & HeldVkBits : 0);
  }
  LONG dropped = 0;
  LONG at = ClaimHome(keyIndex);
  if (at < 0) at = ClaimSlot(keyIndex, &dropped);
  InterlockedExchange(&HeldKeys[at].KeyIndex, keyIndex);
  InterlockedExchange(&HeldKeys[at].State, NewHeldStamp() << HeldStampShift | vk | layer | gesture);
  return HeldVk(dropped);
}

void Release(BYTE vk) { keybd_event(vk, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0); }

}  // namespace

void PressHeldKeyAnywhere(LONG keyIndex, const KeyId& key, BYTE vk) {
  BYTE dropped = Hold(keyIndex, key, vk, 0);
  if (dropped != 0) Release(dropped);
  keybd_event(vk, 0, KEYEVENTF_SILENT, 0);
}

void HoldGestureKeyAnywhere(LONG keyIndex, const KeyId& key) {
  BYTE dropped = Hold(keyIndex, key, 0, HeldForGestures);
  if (dropped != 0) Release(dropped);
}

// Oldest press first, as they were pressed.
void ReleaseAllHeldKeys() {
  for (LONG at = Oldest(); at >= 0; at = Oldest()) {
    BYTE vk = HeldVk(ReadShared(&HeldKeys[at].State));
    InterlockedExchange(&HeldKeys[at].State, FreeSlot);
    if (vk != 0) Release(vk);
  }
  InterlockedExchange(&HeldKeyCount, 0);
}
