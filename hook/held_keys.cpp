// The host keys the module holds, without a lock.
//
// A slot's State says who has it: FreeSlot; BusySlot while one thread writes
// or empties it; otherwise the stamp of the press it holds, new at every
// claim of a slot for another key. A thread reads a slot's stamp, then its
// key; when its compare-exchange of that stamp for BusySlot succeeds, the
// key it read is the slot's (a stamp is not given again for 2^30 presses),
// and the slot is its own until it publishes it again or frees it. Every
// other thread passes over a busy slot and never waits for it. Two threads
// meet on one slot only when KeyTrap runs for the same key on two threads at
// once; then one finds the key not held, or holds it in a second slot, and
// every slot still gets exactly one key-up.
//
// The virtual keys are pressed and released after the table is changed, and
// a released key's press record is put at rest under StateLock, as the
// release of a remapped key is.
#include "hook/held_keys.h"

#include "tapmux.h"

namespace {

const LONG FreeSlot = 0;
const LONG BusySlot = 1;
// Taken: the virtual key in the low byte, then these flags.
const LONG TakenVk = 0xFF;
const LONG TakenFnLayer = 0x100;
const LONG TakenGesture = 0x200;
// Stamps take 2^30 values, none of them FreeSlot or BusySlot.
const LONG StampBits = 0x3FFFFFFF;
const LONG StampMark = 0x40000000;

LONG NewStamp() { return (InterlockedIncrement(&HeldKeyStamps) & StampBits) | StampMark; }

bool Holds(LONG state) { return state != FreeSlot && state != BusySlot; }

// How many stamps ago `state` was given.
DWORD AgeOf(LONG state, LONG newest) { return (DWORD)(newest - state) & StampBits; }

// Claims the slot that holds `keyIndex`, leaving its stamp in `stamp`; -1
// when none does.
LONG ClaimHeld(LONG keyIndex, LONG* stamp) {
  if (ReadShared(&HeldKeyCount) == 0) return -1;
  for (LONG i = 0; i < HeldKeyCapacity; i++) {
    HeldKey& slot = HeldKeys[i];
    LONG state = ReadShared(&slot.State);
    if (!Holds(state) || ReadShared(&slot.KeyIndex) != keyIndex) continue;
    if (InterlockedCompareExchange(&slot.State, BusySlot, state) != state) continue;
    *stamp = state;
    return i;
  }
  return -1;
}

LONG ClaimFree() {
  for (LONG i = 0; i < HeldKeyCapacity; i++) {
    volatile LONG* state = &HeldKeys[i].State;
    if (ReadShared(state) == FreeSlot && InterlockedCompareExchange(state, BusySlot, FreeSlot) == FreeSlot) {
      InterlockedIncrement(&HeldKeyCount);
      return i;
    }
  }
  return -1;
}

// The held slot of the oldest press; -1 when none is held.
LONG Oldest() {
  LONG newest = ReadShared(&HeldKeyStamps);
  LONG oldest = -1;
  DWORD oldestAge = 0;
  for (LONG i = 0; i < HeldKeyCapacity; i++) {
    LONG state = ReadShared(&HeldKeys[i].State);
    if (!Holds(state)) continue;
    DWORD age = AgeOf(state, newest);
    if (oldest < 0 || age > oldestAge) {
      oldest = i;
      oldestAge = age;
    }
  }
  return oldest;
}

// Claims a free slot or, when the table is full, the oldest press's, whose
// Taken word is left in `dropped`. A failed claim means another thread has
// just changed that slot, so the search starts again.
LONG ClaimSlot(LONG* dropped) {
  *dropped = 0;
  for (;;) {
    LONG at = ClaimFree();
    if (at >= 0) return at;
    at = Oldest();
    if (at < 0) continue;
    LONG state = ReadShared(&HeldKeys[at].State);
    if (Holds(state) && InterlockedCompareExchange(&HeldKeys[at].State, BusySlot, state) == state) {
      *dropped = ReadShared(&HeldKeys[at].Taken);
      return at;
    }
  }
}

void Publish(LONG at, LONG keyIndex, LONG taken, LONG stamp) {
  InterlockedExchange(&HeldKeys[at].KeyIndex, keyIndex);
  InterlockedExchange(&HeldKeys[at].Taken, taken);
  InterlockedExchange(&HeldKeys[at].State, stamp);
}

// Records a taken key-down of `keyIndex` that pressed `vk` (0: none) or was
// recorded for gestures (`gesture`). Returns the virtual key the table no
// longer holds: the key's own earlier one when it pressed another, or the
// one of the press that made room.
BYTE Hold(LONG keyIndex, const KeyId& key, LONG vk, LONG gesture) {
  LONG stamp;
  LONG dropped = 0;
  LONG at = ClaimHeld(keyIndex, &stamp);
  if (at >= 0) {
    LONG before = ReadShared(&HeldKeys[at].Taken);
    if (vk == 0)
      vk = before & TakenVk;
    else if ((before & TakenVk) != vk)
      dropped = before;
    gesture |= before & TakenGesture;
  } else {
    at = ClaimSlot(&dropped);
    stamp = NewStamp();
  }
  Publish(at, keyIndex, vk | (key.FnLayer ? TakenFnLayer : 0) | gesture, stamp);
  return (BYTE)(dropped & TakenVk);
}

void Release(BYTE vk) { keybd_event(vk, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0); }

// The press record of a released key at rest: no auto-repeat follows the
// key-up. A gesture sequence that took a later key-down of the key goes on.
void PutAtRest(const Configuration& config, const KeyId& key) {
  PressState* state = FindPressState(config, key);
  if (state == NULL) return;
  InterlockedExchange(&state->RemapHeld, 0);
  WindowRule* rule = state->CurrentRule;
  if (rule != NULL && rule->KeyMode == RemapMode) InterlockedExchange(&state->Idle, 1);
}

}  // namespace

void PressHeldKey(LONG keyIndex, const KeyId& key, BYTE vk) {
  BYTE dropped = Hold(keyIndex, key, vk, 0);
  if (dropped != 0) Release(dropped);
  keybd_event(vk, 0, KEYEVENTF_SILENT, 0);
}

void HoldGestureKey(LONG keyIndex, const KeyId& key) {
  BYTE dropped = Hold(keyIndex, key, 0, TakenGesture);
  if (dropped != 0) Release(dropped);
}

bool ReleaseHeldKey(const Configuration& config, LONG keyIndex, HeldKeyUp* up) {
  LONG stamp;
  LONG at = ClaimHeld(keyIndex, &stamp);
  if (at < 0) return false;
  LONG taken = ReadShared(&HeldKeys[at].Taken);
  InterlockedExchange(&HeldKeys[at].State, FreeSlot);
  InterlockedDecrement(&HeldKeyCount);
  up->Key.KeyIndex = keyIndex;
  up->Key.FnLayer = (taken & TakenFnLayer) != 0;
  up->Vk = (BYTE)(taken & TakenVk);
  up->Gesture = (taken & TakenGesture) != 0;
  if (up->Vk == 0) return true;
  EnterCriticalSection(&StateLock);
  PutAtRest(config, up->Key);
  if (LastKeyDown.Load() == up->Key) LastKeyDown.Store(NoKey);
  LeaveCriticalSection(&StateLock);
  Release(up->Vk);
  return true;
}

// Oldest press first, as they were pressed.
void ReleaseAllHeldKeys() {
  for (LONG at = Oldest(); at >= 0; at = Oldest()) {
    BYTE vk = (BYTE)(ReadShared(&HeldKeys[at].Taken) & TakenVk);
    InterlockedExchange(&HeldKeys[at].State, FreeSlot);
    if (vk != 0) Release(vk);
  }
  InterlockedExchange(&HeldKeyCount, 0);
}
