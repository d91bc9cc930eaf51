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

bool IndexBindings(Configuration& config) {
  SortById(config.Bindings, config.BindingCount);
  if (config.BindingCount == 0) return true;
  DWORD slots = 4;
  while (slots < config.BindingCount * 4) slots *= 2;
  config.Index.Slots = AllocateArray<DWORD>(config.Memory, slots);
  if (config.Index.Slots == NULL) return false;
  config.Index.Mask = slots - 1;
  for (DWORD position = 0; position < config.BindingCount; position++) {
    DWORD slot = HashKeyId(IdOf(config.Bindings[position])) & config.Index.Mask;
    while (config.Index.Slots[slot] != 0) slot = (slot + 1) & config.Index.Mask;
    config.Index.Slots[slot] = position + 1;
  }
  return true;
}
