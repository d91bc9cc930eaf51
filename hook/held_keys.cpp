// The remapped keys the module holds down in the system. The table is
// changed under StateLock; the keys are pressed and released after the lock
// is left, as every key the hook injects.
#include "hook/held_keys.h"

#include "tapmux.h"

namespace {

LONG Find(LONG keyIndex) {
  LONG count = ReadShared(&HeldKeyCount);
  for (LONG i = 0; i < count; i++)
    if (HeldKeys[i].KeyIndex == keyIndex) return i;
  return -1;
}

void Remove(LONG at) {
  LONG count = ReadShared(&HeldKeyCount);
  for (LONG i = at; i + 1 < count; i++) HeldKeys[i] = HeldKeys[i + 1];
  InterlockedExchange(&HeldKeyCount, count - 1);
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
  BYTE released = 0;
  EnterCriticalSection(&StateLock);
  LONG at = Find(keyIndex);
  if (at < 0 && ReadShared(&HeldKeyCount) == HeldKeyCapacity) {
    released = HeldKeys[0].Vk;
    Remove(0);
  }
  if (at < 0) {
    at = ReadShared(&HeldKeyCount);
    InterlockedExchange(&HeldKeyCount, at + 1);
  } else if (HeldKeys[at].Vk != vk) {
    released = HeldKeys[at].Vk;
  }
  HeldKeys[at].KeyIndex = keyIndex;
  HeldKeys[at].Key = key;
  HeldKeys[at].Vk = vk;
  LeaveCriticalSection(&StateLock);
  if (released != 0) Release(released);
  keybd_event(vk, 0, KEYEVENTF_SILENT, 0);
}

bool ReleaseHeldKey(const Configuration& config, LONG keyIndex) {
  if (ReadShared(&HeldKeyCount) == 0) return false;
  EnterCriticalSection(&StateLock);
  LONG at = Find(keyIndex);
  BYTE vk = 0;
  if (at >= 0) {
    HeldKey key = HeldKeys[at];
    Remove(at);
    vk = key.Vk;
    PutAtRest(config, key.Key);
    if (LastKeyDown.Load() == key.Key) LastKeyDown.Store(NoKey);
  }
  LeaveCriticalSection(&StateLock);
  if (at < 0) return false;
  Release(vk);
  return true;
}

void ReleaseAllHeldKeys() {
  LONG count = ReadShared(&HeldKeyCount);
  for (LONG i = 0; i < count; i++) Release(HeldKeys[i].Vk);
  InterlockedExchange(&HeldKeyCount, 0);
}
