// The remapped keys the module holds down in the system (HeldKeys in
// tapmux.h): each pressed key-down is released by exactly one key-up.
#pragma once

#include "config/model.h"

// Records that the key-down of host key `keyIndex`, taken under `key`,
// presses `vk`, and presses it. A key that already holds another virtual key
// releases that one first; when the table is full, its oldest key is
// released to make room.
void PressHeldKey(LONG keyIndex, const KeyId& key, BYTE vk);
// The key-up of host key `keyIndex`: releases the virtual key its key-down
// pressed and puts the key's press record in `config` at rest; false when
// the module holds nothing down for the key.
bool ReleaseHeldKey(const Configuration& config, LONG keyIndex);
// At unload: releases every key still held.
void ReleaseAllHeldKeys();
