// The host keys whose key-down the module took (HeldKeys in tapmux.h): each
// such key's key-up is taken too, and each virtual key pressed for a
// remapped key-down is released by exactly one key-up.
//
// A slot's State is FreeSlot, BusySlot while the thread that claimed it
// writes its key index, or, while it holds a press, the press's stamp (new
// at every claim) above what the key-down did. A free slot is claimed, a
// held one changed or given back, by a compare-exchange from the value the
// thread read: a thread that read a slot's State and then its key knows,
// when its exchange succeeds, that the key it read is the slot's, since a
// stamp is not given again for 2^21 presses. Only the claimer writes a busy
// slot, and publishes it with its stamp. A busy slot is passed over, never
// waited for. Two threads meet on
// one slot only when KeyTrap runs for the same key on two threads at once;
// then one finds the key not held, or holds it in a second slot, and every
// slot still gets exactly one key-up.
//
// A key is looked for from its home slot (its index's low bits) on, so that
// the common look-up is one probe; one that is not held costs a look at
// every slot, which happens only while some other key is held.
#pragma once

#include "tapmux.h"

const LONG FreeSlot = 0;
const LONG BusySlot = 1;
// A held State: the stamp above HeldStampShift, and what the key-down did.
const LONG HeldVkBits = 0xFF;
const LONG HeldFnLayer = 0x100;
const LONG HeldForGestures = 0x200;
const LONG HeldBits = 0x3FF;
const int HeldStampShift = 10;
const LONG HeldStampMask = 0x1FFFFF;

inline bool HoldsPress(LONG state) { return state != FreeSlot && state != BusySlot; }
inline DWORD HomeSlot(LONG keyIndex) { return (DWORD)keyIndex & (HeldKeyCapacity - 1); }

// The slot holding `keyIndex`, with its State in `state`; -1 when none does.
inline LONG FindHeldKey(LONG keyIndex, LONG* state) {
  DWORD at = HomeSlot(keyIndex);
  for (LONG probed = 0; probed < HeldKeyCapacity; probed++, at = (at + 1) & (HeldKeyCapacity - 1)) {
    LONG seen = ReadShared(&HeldKeys[at].State);
    if (HoldsPress(seen) && ReadShared(&HeldKeys[at].KeyIndex) == keyIndex) {
      *state = seen;
      return (LONG)at;
    }
  }
  return -1;
}

// The key-up of host key `keyIndex`: takes what the module holds for it out
// of the table and returns its State; 0 when it holds nothing for the key.
inline LONG TakeHeldKey(LONG keyIndex) {
  for (;;) {
    LONG state;
    LONG at = ReadShared(&HeldKeyCount) != 0 ? FindHeldKey(keyIndex, &state) : -1;
    if (at < 0) return 0;
    if (InterlockedCompareExchange(&HeldKeys[at].State, FreeSlot, state) != state) continue;
    InterlockedDecrement(&HeldKeyCount);
    return state;
  }
}

// What a taken State says: the virtual key the key-down pressed (0: none),
// whether it was recorded for gestures, and the key and FN layer it was
// handled under.
inline BYTE HeldVk(LONG held) { return (BYTE)(held & HeldVkBits); }
inline bool HeldGesture(LONG held) { return (held & HeldForGestures) != 0; }
inline KeyId HeldKeyOf(LONG keyIndex, LONG held) {
  KeyId key = {keyIndex, (BYTE)((held & HeldFnLayer) != 0)};
  return key;
}

// A stamp for a new press, never 0, so that no held State is FreeSlot or
// BusySlot.
inline LONG NewHeldStamp() {
  LONG stamp = InterlockedIncrement(&HeldKeyStamps) & HeldStampMask;
  return stamp != 0 ? stamp : 1;
}

// Records a taken key-down of host key `keyIndex` that `taken` describes
// (what a held State holds below its stamp) in the key's home slot, when the
// table is empty, the common case; false otherwise, with nothing done.
ALWAYS_INLINE bool HoldInEmptyTable(LONG keyIndex, LONG taken) {
  HeldKey& home = HeldKeys[HomeSlot(keyIndex)];
  if (ReadShared(&HeldKeyCount) != 0 || ReadShared(&home.State) != FreeSlot ||
      InterlockedCompareExchange(&home.State, BusySlot, FreeSlot) != FreeSlot)
    return false;
  InterlockedIncrement(&HeldKeyCount);
  // The slot is this thread's while busy; a key pressed again mostly finds
  // its own index there still.
  if (ReadShared(&home.KeyIndex) != keyIndex) InterlockedExchange(&home.KeyIndex, keyIndex);
  InterlockedExchange(&home.State, NewHeldStamp() << HeldStampShift | taken);
  return true;
}

// Records that the key-down of host key `keyIndex`, taken under `key`,
// presses `vk`, and presses it. A key that already holds another virtual key
// releases that one first; when the table is full, its oldest press is
// released to make room (PressHeldKeyAnywhere, out of line).
void PressHeldKeyAnywhere(LONG keyIndex, const KeyId& key, BYTE vk);
ALWAYS_INLINE void PressHeldKey(LONG keyIndex, const KeyId& key, BYTE vk) {
  if (!HoldInEmptyTable(keyIndex, vk | (key.FnLayer ? HeldFnLayer : 0))) return PressHeldKeyAnywhere(keyIndex, key, vk);
  keybd_event(vk, 0, KEYEVENTF_SILENT, 0);
}

// Records that the key-down of host key `keyIndex`, taken under `key`, was
// recorded for gestures.
void HoldGestureKeyAnywhere(LONG keyIndex, const KeyId& key);
ALWAYS_INLINE void HoldGestureKey(LONG keyIndex, const KeyId& key) {
  if (!HoldInEmptyTable(keyIndex, HeldForGestures | (key.FnLayer ? HeldFnLayer : 0)))
    HoldGestureKeyAnywhere(keyIndex, key);
}

// Releases `vk`, pressed for `key`: puts the key's press record `state`
// (null: none) at rest and forgets LastKeyDown when it names the key, under
// StateLock, which this waits for, then sends the key-up. The record stays
// open for a gesture sequence that took a later key-down of the key; no
// auto-repeat follows the key-up.
inline void ReleaseHeldKey(PressState* state, const KeyId& key, BYTE vk) {
  EnterCriticalSection(&StateLock);
  if (state != NULL) {
    InterlockedExchange(&state->RemapHeld, 0);
    WindowRule* rule = state->CurrentRule;
    if (rule != NULL && rule->KeyMode == RemapMode) InterlockedExchange(&state->Idle, 1);
  }
  if (ReadShared(&LastKeyDown.Word) == SharedKeyId::Encode(key)) LastKeyDown.Store(NoKey);
  LeaveCriticalSection(&StateLock);
  keybd_event(vk, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
}

// At unload: releases every key still held.
void ReleaseAllHeldKeys();
