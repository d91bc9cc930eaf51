// The host's FN key and its FN layer. The host's flags are shared words:
// written on its thread only, read on any thread by the key-down's quick
// test.
#include "hook/fn_layer.h"

#include "explain/explain.h"

FnFlags HostFnFlags;

namespace {

// The FN key replayed through the host is held this long.
const DWORD FnPressMs = 1;

void SetFlag(volatile LONG* flag, bool on) {
  if ((ReadShared(flag) != 0) != on) InterlockedExchange(flag, on ? 1 : 0);
}

// The FN flags of the calling thread: the host's, or `own`, the flags of a
// call on another thread.
FnFlags& Flags(FnFlags& own) {
  return (LONG)GetCurrentThreadId() == ReadShared(&HostThreadId) ? HostFnFlags : own;
}

void PressFnKey(HostEntryPoint down, HostEntryPoint up, DWORD fn) {
  down(fn, GetTickCount());
  Sleep(FnPressMs);
  up(fn, GetTickCount());
}

// Replays the FN key through the host until its FN layer is off: one press
// leaves state 2, two presses leave state 1.
void ResetFnLayer(FnFlags& flags) {
  HostEntryPoint down = Host.HostKeyDown;
  HostEntryPoint up = Host.HostKeyUp;
  LONG fn = ReadShared(&Host.FnKeyIndex);
  LONG layer = ReadShared(&FnLayerState);
  if (down != NULL && up != NULL && fn != 0 && layer != 0) {
    EXPLAIN((TEXT("the FN layer is on: the host's FN key is pressed %s to leave it"),
             layer == 1 ? TEXT("twice") : TEXT("once")));
    PressFnKey(down, up, (DWORD)fn);
    if (layer == 1) PressFnKey(down, up, (DWORD)fn);
  }
  SetFlag(&flags.ChordPending, false);
  SetFlag(&flags.KeyHeld, false);
}

}  // namespace

void SettleFnLayer() {
  FnFlags own = {0, 0};
  FnFlags& flags = Flags(own);
  if (ReadShared(&flags.KeyHeld)) {
    EXPLAIN((TEXT("FN is held: a chord, resolved when FN is released")));
    SetFlag(&flags.ChordPending, true);
  } else {
    ResetFnLayer(flags);
  }
}

bool FnKeyEvent(INT eventType) {
  EXPLAIN((TEXT("the host's FN key")));
  if (eventType != KeyDown && eventType != KeyUp) return false;
  FnFlags own = {0, 0};
  FnFlags& flags = Flags(own);
  if (eventType == KeyDown) {
    SetFlag(&flags.KeyHeld, true);
    SetFlag(&flags.ChordPending, false);
    return false;
  }
  // The flags are cleared before the host is called: a host that offers the
  // release to KeyTrap again then finds no chord to resolve.
  HostEntryPoint up = Host.HostKeyUp;
  bool chord = ReadShared(&flags.ChordPending) != 0 && up != NULL;
  SetFlag(&flags.ChordPending, false);
  SetFlag(&flags.KeyHeld, false);
  if (!chord) return false;
  EXPLAIN((TEXT("FN released after a chord: FN's key-up goes to the host, taken")));
  up((DWORD)ReadShared(&Host.FnKeyIndex), GetTickCount());
  ResetFnLayer(flags);
  return true;
}
