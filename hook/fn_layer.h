// The host's FN key and its FN layer, as the key hook sees them: the FN
// key's own events, the chord of a bound key pressed while FN is held, and
// the reset of the layer through the host before a bound key is handled.
#pragma once

#include "tapmux.h"

// Whether `keyIndex` is the host's FN key (FnKeyIndex 0: the host has none).
inline bool IsFnKey(INT keyIndex) {
  LONG fn = ReadShared(&Host.FnKeyIndex);
  return fn != 0 && keyIndex == fn;
}

// An event of the FN key: true when it is the key-up that resolves a chord,
// which the host has already been given through its entry point, so that
// the event is taken.
bool FnKeyEvent(INT eventType);

// The FN flags of the host's thread, written there only; a call of KeyTrap
// on another thread has flags of its own, which start clear and end with
// the call.
struct FnFlags {
  volatile LONG KeyHeld;       // the host's FN key is down
  volatile LONG ChordPending;  // a bound key went down while FN was held
};
extern FnFlags HostFnFlags;

// The key-down of an active binding: a chord while FN is held, otherwise
// the FN layer is reset through the host.
void SettleFnLayer();
// With the host's flags clear and the layer off there is nothing to settle,
// on whichever thread.
inline void SettleFnLayerOnKeyDown() {
  if (ReadShared(&HostFnFlags.KeyHeld) | ReadShared(&HostFnFlags.ChordPending) | ReadShared(&FnLayerState))
    SettleFnLayer();
}
