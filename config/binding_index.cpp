// The binding index: an open-addressing table of positions, four slots or
// more for each binding, so that a key nobody binds is found missing after
// one or two probes however many bindings there are.
#include "config/binding_index.h"

namespace {

KeyId IdOf(const KeyBinding* binding) {
  KeyId id = {binding->KeyIndex, binding->FnLayer};
  return id;
}

// Heapsort by KeyId: no recursion and no memory of its own.
void SiftDown(KeyBinding** items, DWORD root, DWORD count) {
  for (;;) {
    DWORD child = root * 2 + 1;
    if (child >= count) return;
    if (child + 1 < count && IdOf(items[child]) < IdOf(items[child + 1])) child++;
    if (!(IdOf(items[root]) < IdOf(items[child]))) return;
    KeyBinding* swap = items[root];
    items[root] = items[child];
    items[child] = swap;
    root = child;
  }
}

void SortById(KeyBinding** items, DWORD count) {
  for (DWORD start = count / 2; start-- > 0;) SiftDown(items, start, count);
  for (DWORD end = count; end-- > 1;) {
    KeyBinding* swap = items[0];
    items[0] = items[end];
    items[end] = swap;
    SiftDown(items, 0, end);
  }
}

}  // namespace

const DWORD NoBindingSlots[1] = {0};

bool IndexBindings(Configuration& config) {
  SortById(config.Bindings, config.BindingCount);
  config.Index.Slots = NoBindingSlots;
  config.Index.Mask = 0;
  memset(config.Index.SmallKeys, 0, sizeof config.Index.SmallKeys);
  memset(config.Index.SmallKeyBound, 0, sizeof config.Index.SmallKeyBound);
  for (DWORD position = 0; position < config.BindingCount; position++) {
    const KeyBinding* binding = config.Bindings[position];
    DWORD key = (DWORD)binding->KeyIndex;
    if (key >= SmallKeyCount) continue;
    config.Index.SmallKeys[binding->FnLayer != 0][key] = position + 1;
    config.Index.SmallKeyBound[key] = 1;
  }
  if (config.BindingCount == 0) return true;
  DWORD count = 4;
  while (count < config.BindingCount * 4) count *= 2;
  DWORD* slots = AllocateArray<DWORD>(config.Memory, count);
  if (slots == NULL) return false;
  config.Index.Slots = slots;
  config.Index.Mask = count - 1;
  for (DWORD position = 0; position < config.BindingCount; position++) {
    DWORD slot = HashKeyId(IdOf(config.Bindings[position])) & config.Index.Mask;
    while (slots[slot] != 0) slot = (slot + 1) & config.Index.Mask;
    slots[slot] = position + 1;
  }
  return true;
}
