// The host keys whose key-down the module took (HeldKeys in tapmux.h): each
// such key's key-up is taken too, and each virtual key pressed for a
// remapped key-down is released by exactly one key-up.
#pragma once

#include "config/model.h"

// What the module held for a key, as its key-up finds it.
struct HeldKeyUp {
  KeyId Key;     // the key and FN layer its last taken key-down was handled under
  BYTE Vk;       // the virtual key its key-down pressed and the key-up released; 0: none
  bool Gesture;  // a key-down of it was recorded for gestures
};

// Records that the key-down of host key `keyIndex`, taken under `key`,
// presses `vk`, and presses it. A key that already holds another virtual key
// releases that one first; when the table is full, its oldest key is
// released to make room.
void PressHeldKey(LONG keyIndex, const KeyId& key, BYTE vk);
// Records that the key-down of host key `keyIndex`, taken under `key`, was
// recorded for gestures.
void HoldGestureKey(LONG keyIndex, const KeyId& key);
// The key-up of host key `keyIndex`: forgets what the module held for it,
// and releases the virtual key its key-down pressed, putting the key's press
// record in `config` at rest (under StateLock, which the release waits for).
// False when the module held nothing for the key.
bool ReleaseHeldKey(const Configuration& config, LONG keyIndex, HeldKeyUp* up);
// At unload: releases every key still held.
void ReleaseAllHeldKeys();
