// KeyTrap: the host's call for every key event. It forwards raw events in
// learning mode, resolves FN chords through the host, records press times for
// the gesture thread or remaps the key, and tells the host whether to go on
// with the event (1) or drop it (0). Every event it drops on the full path
// keeps the device awake.
//
// The host calls it on its own thread; its entry points, called by the
// module, may call it again there, or on the gesture thread during a
// replay. Everything one call decides lives in the call: the FN-key flags
// belong to the host's thread, and a call on another thread gets flags of
// its own that end with it.
#include "actions/execute_action.h"
#include "actions/system_actions.h"
#include "config/publication.h"
#include "hook/classify_presses.h"
#include "hook/foreground.h"
#include "hook/held_keys.h"
#include "host/explain.h"
#include "tapmux.h"

namespace {

const INT KeyDown = 1;
const INT KeyUp = 2;
// A held remapped key's first repeat comes this long plus its interval
// after the key-down, the typematic delay a user expects before repeats.
const DWORD RepeatDelayMs = 200;
// The FN key replayed through the host is held this long.
const DWORD FnPressMs = 1;

struct FnFlags {
  bool KeyHeld;       // the host's FN key is down
  bool ChordPending;  // a bound key went down while FN was held
};
// The host's thread's flags.
FnFlags HostFnFlags;

// One call of KeyTrap.
struct Call {
  const Configuration& Config;
  INT EventType;
  INT KeyIndex;
  DWORD EventTick;
  FnFlags* Fn;     // null until the call needs the flags
  FnFlags OwnFn;   // the flags of a call on another thread than the host's
  bool HeldUp;     // a key-up whose key-down the module took: it is taken too
  bool GestureUp;  // and that key-down was recorded for gestures
};

FnFlags& Flags(Call& call) {
  if (call.Fn == NULL)
    call.Fn = (LONG)GetCurrentThreadId() == ReadShared(&HostThreadId) ? &HostFnFlags : &call.OwnFn;
  return *call.Fn;
}

bool IsFnKey(INT keyIndex) {
  LONG fn = ReadShared(&Host.FnKeyIndex);
  return fn != 0 && keyIndex == fn;
}

INT KeepAwake(INT result) {
  if (result == 0) {
    SetSystemPowerState(NULL, POWER_STATE_ON, POWER_FORCE);
    SystemIdleTimerReset();
  }
  return result;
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
  flags.ChordPending = false;
  flags.KeyHeld = false;
}

INT ForwardToLearner(INT eventType, INT keyIndex) {
  HWND window = WordWindow(ReadShared(&LearningWindow));
  if (window == NULL) {
    EXPLAIN((TEXT("learning mode without a window to tell: passes")));
    return 1;
  }
  EXPLAIN((IsFnKey(keyIndex) ? TEXT("learning mode: the FN key is taken and not forwarded")
                             : TEXT("learning mode: forwarded to the configuration application, taken")));
  if (!IsFnKey(keyIndex))
    PostMessageW(window, (UINT)ReadShared(&KeyEventMessage), (WPARAM)eventType, (LPARAM)keyIndex);
  return KeepAwake(0);
}

bool ClosesSequence(const KeyId& last, INT keyIndex) {
  return last.KeyIndex != -1 && last.KeyIndex != keyIndex;
}

// Another key went down: the open sequence of the last key ends at once as a
// Click, and its auto-repeat stops. The test is made again under StateLock,
// since the gesture thread may just have run the sequence's action; a
// sequence of a configuration a reload has retired since is forgotten.
OUT_OF_LINE void CloseOtherSequence(const Configuration& config, INT keyIndex) {
  EnterCriticalSection(&StateLock);
  KeyId last = LastKeyDown.Load();
  bool inForce = CurrentConfiguration() == &config;
  PressState* state = inForce && ClosesSequence(last, keyIndex) ? FindPressState(config, last) : NULL;
  if (state != NULL) {
    InterlockedExchange(&state->Idle, 1);
    WindowRule* rule = state->CurrentRule;
    if (rule != NULL && rule->KeyMode == GestureMode) {
      state->PressCount = 0;
      state->DroppingPress = 0;
      IF_EXPLAINING(ExplainGesture(config.Settings, *rule, Click, AnotherKeyDown));
      ExecuteAction(config, rule, Click);
    }
  }
  LeaveCriticalSection(&StateLock);
}

// FN key events; false when the event is not the FN key's.
bool HandleFnKey(Call& call, INT* result) {
  if (!IsFnKey(call.KeyIndex)) return false;
  *result = 1;
  EXPLAIN((TEXT("the host's FN key")));
  if (call.EventType != KeyDown && call.EventType != KeyUp) return true;
  FnFlags& flags = Flags(call);
  if (call.EventType == KeyDown) {
    flags.KeyHeld = true;
    flags.ChordPending = false;
    return true;
  }
  // The flags are cleared before the host is called: a host that offers the
  // release to KeyTrap again then finds no chord to resolve.
  HostEntryPoint up = Host.HostKeyUp;
  bool chord = flags.ChordPending && up != NULL;
  flags.ChordPending = false;
  flags.KeyHeld = false;
  if (chord) {
    EXPLAIN((TEXT("FN released after a chord: FN's key-up goes to the host, taken")));
    up((DWORD)ReadShared(&Host.FnKeyIndex), GetTickCount());
    ResetFnLayer(flags);
    *result = 0;
  }
  *result = KeepAwake(*result);
  return true;
}

// The identity of the event: the key keeps the FN layer of its key-down as
// long as LastKeyDown names it.
KeyId EventKeyOf(const KeyId& last, INT keyIndex) {
  if (last.KeyIndex != -1 && last.KeyIndex == keyIndex) return last;
  KeyId id;
  id.KeyIndex = keyIndex;
  id.FnLayer = ReadShared(&FnLayerState) != 0;
  return id;
}

// Gesture mode: the press times the gesture thread classifies. A press
// whose key-down finds no room left is forgotten whole, its key-up too.
void RecordDown(PressState& state, DWORD tick) {
  bool room = state.PressCount < PressTimeCapacity && !state.DroppingPress;
  if (room) state.PressTimes[state.PressCount++] = tick;
  state.DroppingPress = !room;
}

void RecordUp(PressState& state, DWORD tick) {
  if (state.DroppingPress)
    state.DroppingPress = 0;
  else if (state.PressCount < PressTimeCapacity)
    state.PressTimes[state.PressCount++] = tick;
}

bool RecordPress(PressState& state, WindowRule* rule, const KeyId& eventKey, INT eventType,
                 DWORD eventTick) {
  bool wake = false;
  EnterCriticalSection(&StateLock);
  if (eventType == KeyDown) {
    LastKeyDown.Store(eventKey);
    if (ReadShared(&state.Idle)) {
      state.CurrentRule = rule;
      state.DroppingPress = 0;
    }
    RecordDown(state, eventTick);
    InterlockedExchange(&state.Idle, 0);
    wake = true;
  } else if (!ReadShared(&state.Idle)) {
    RecordUp(state, eventTick);
    wake = true;
  }
  LeaveCriticalSection(&StateLock);
  if (eventType == KeyDown) HoldGestureKey(eventKey.KeyIndex, eventKey);
  return wake;
}

// A key-up of a gesture key whose key-down was taken, where the key would
// now pass (an excepted window, the lock): the key-up is taken all the same,
// and the open sequence, which will not get its key-up, ends without the
// gesture it would have made (a LongPress, for a tap).
OUT_OF_LINE void EndSequenceWithoutGesture(const Configuration& config, PressState& state, const KeyId& key) {
  EnterCriticalSection(&StateLock);
  WindowRule* rule = state.CurrentRule;
  bool open = CurrentConfiguration() == &config && !ReadShared(&state.Idle) && rule != NULL &&
              rule->KeyMode == GestureMode;
  if (open) {
    state.PressCount = 0;
    state.DroppingPress = 0;
    InterlockedExchange(&state.Idle, 1);
    if (LastKeyDown.Load() == key) LastKeyDown.Store(NoKey);
  }
  LeaveCriticalSection(&StateLock);
  if (open) EXPLAIN((TEXT("its key-down was taken: the open sequence ends without a gesture")));
}

// Remap mode: the other key goes down with this one and is held until the
// physical key-up releases it (KeyTrap does, before it gets here); a held
// key-down arms the auto-repeat, whose first repeat is due RepeatDelayMs
// plus the interval on.
//
// Every remapped key-down leaves its rule in CurrentRule, also without
// auto-repeat, so that another key's down finds no earlier gesture rule
// there to run a Click of.
bool Remap(Call& call, PressState& state, WindowRule* rule, const KeyId& eventKey) {
  if (call.EventType == KeyDown) {
    LastKeyDown.Store(eventKey);
    EXPLAIN((TEXT("remap: VK %u goes down, held until the key-up"), (unsigned)(rule->KeyMapCode & 0xFF)));
    PressHeldKey(call.KeyIndex, eventKey, (BYTE)(rule->KeyMapCode & 0xFF));
    if (state.CurrentRule != rule) state.CurrentRule = rule;
    InterlockedExchange(&state.RemapHeld, 1);
    if (!rule->RepeatKey || rule->KeyRepeatInterval <= 0) return false;
    EXPLAIN((TEXT("remap: repeats after %u ms, then every %d ms"), (unsigned)(RepeatDelayMs + rule->KeyRepeatInterval),
             (int)rule->KeyRepeatInterval));
    EnterCriticalSection(&StateLock);
    state.RepeatBase = call.EventTick + RepeatDelayMs;
    InterlockedExchange(&state.Idle, 0);
    LeaveCriticalSection(&StateLock);
    return true;
  }
  EnterCriticalSection(&StateLock);
  InterlockedExchange(&state.Idle, 1);
  InterlockedExchange(&state.RemapHeld, 0);
  LeaveCriticalSection(&StateLock);
  LastKeyDown.Store(NoKey);
  return false;
}

// A key with a binding, at `position` in the configuration.
INT HandleBoundKey(Call& call, LONG position, const KeyId& eventKey) {
  const Configuration& config = call.Config;
  INT eventType = call.EventType;
  KeyBinding* binding = config.Bindings[position];
  if (!binding->Active) {
    EXPLAIN((TEXT("Keys\\%s is not active (\"Active\" is 0 or absent): passes"), KeyTextOf(eventKey).Chars));
    return 1;
  }
  if (eventType == KeyDown) {
    FnFlags& flags = Flags(call);
    if (flags.KeyHeld) {
      EXPLAIN((TEXT("FN is held: a chord, resolved when FN is released")));
      flags.ChordPending = true;
    } else {
      ResetFnLayer(flags);
    }
  }
  ForegroundQuery query;
  StartForegroundQuery(query);
  PressState* state = &config.Presses[position];
  if (IsExceptedWindow(config, query)) {
    if (call.GestureUp) EndSequenceWithoutGesture(config, *state, eventKey);
    return 1;
  }

  WindowRule* rule;
  if (!ReadShared(&state->Idle)) {
    bool plainEvent = eventType == KeyDown || eventType == KeyUp;
    if (eventType >= 3 && eventType <= 5) return 0;
    if (ReadShared(&state->RemapHeld) && !plainEvent) return 0;
    rule = state->CurrentRule;
    IF_EXPLAINING(ExplainRule(*binding, rule, TEXT("kept from the open sequence")));
  } else {
    rule = SelectWindowRule(*binding, query);
    IF_EXPLAINING(ExplainRule(*binding, rule, NULL));
  }

  if (rule == NULL || !rule->ProcessKey) {
    EXPLAIN((TEXT("ProcessKey is 0: passes")));
    return 1;
  }
  if (config.Settings.ProcessOnLock == 0 && ReadShared(&DeviceLocked) != 0) {
    EXPLAIN((TEXT("the device is locked and ProcessOnLock is 0: passes")));
    if (call.GestureUp) EndSequenceWithoutGesture(config, *state, eventKey);
    return 1;
  }
  if (eventType != KeyDown && eventType != KeyUp) {
    EXPLAIN((TEXT("event type %d: taken, nothing else done"), (int)eventType));
    return KeepAwake(0);
  }
  IF_EXPLAINING(ExplainMode(*rule, eventType, ReadShared(&state->Idle) != 0));

  bool wake = false;
  if (rule->KeyMode == GestureMode) {
    wake = RecordPress(*state, rule, eventKey, eventType, call.EventTick);
  } else if (rule->KeyMode == RemapMode && rule->KeyMapCode != NoKeyMapCode) {
    wake = Remap(call, *state, rule, eventKey);
  }
  if (wake) EventModify(GestureEvent, EVENT_SET);
  return KeepAwake(0);
}

// The FN key, a bound key, or a key-up of a key the module holds: what
// follows the look-up. A key-up whose key-down the module took is taken
// whatever the rule in force now says, since the host never saw its
// key-down: a remapped key's releases the key it pressed first; a gesture
// key's is handled under the key and FN layer of its key-down.
OUT_OF_LINE INT Handle(Call& call, LONG position, KeyId eventKey) {
  HeldKeyUp held;
  call.HeldUp = call.EventType == KeyUp && ReleaseHeldKey(call.Config, call.KeyIndex, &held);
  if (call.HeldUp && held.Vk != 0) EXPLAIN((TEXT("the key its key-down pressed is released")));
  if (call.HeldUp && held.Gesture) {
    call.GestureUp = true;
    if (held.Key != eventKey) position = FindPosition(call.Config, held.Key);
    eventKey = held.Key;
  }
  INT result;
  if (!HandleFnKey(call, &result)) {
    if (position < 0) EXPLAIN((TEXT("no binding under Keys\\%s: passes"), KeyTextOf(eventKey).Chars));
    result = position < 0 ? 1 : HandleBoundKey(call, position, eventKey);
  }
  if (call.HeldUp && result != 0) {
    EXPLAIN((TEXT("its key-down was taken: the key-up is taken too")));
    result = KeepAwake(0);
  }
  return result;
}

// Learning mode: every event goes to the configuration application. A
// key-up still releases the key its key-down pressed.
OUT_OF_LINE INT Learn(const Configuration& config, INT eventType, INT keyIndex) {
  HeldKeyUp held;
  if (eventType == KeyUp) ReleaseHeldKey(config, keyIndex, &held);
  return ForwardToLearner(eventType, keyIndex);
}

}  // namespace

// The key-down of a key after another key's open sequence: the event's tick
// is taken before the other key's Click runs, which can take time.
OUT_OF_LINE INT AfterClosing(const Configuration& config, INT keyIndex) {
  DWORD tick = GetTickCount();
  CloseOtherSequence(config, keyIndex);
  KeyId eventKey = EventKeyOf(LastKeyDown.Load(), keyIndex);
  LONG position = FindPosition(config, eventKey);
  if (position < 0 && !IsFnKey(keyIndex)) {
    EXPLAIN((TEXT("no binding under Keys\\%s: passes"), KeyTextOf(eventKey).Chars));
    return 1;
  }
  Call call = {config, KeyDown, keyIndex, tick, NULL, {false, false}, false, false};
  return Handle(call, position, eventKey);
}

// A key nobody binds passes after the fewest steps: one word of
// LastKeyDown (all of it only when it names this key), one look-up, and no
// clock: the event's tick is taken only for the events that use it.
TAPMUX_EXPORT INT TAPMUX_CDECL KeyTrap(INT eventType, INT keyIndex) {
  EXPLAIN_CALL(eventType, keyIndex);
  if (IsReplayedKey(keyIndex)) {
    EXPLAIN((TEXT("the key the module is replaying through the host: passes")));
    return 1;
  }
  ConfigReader config;
  if (ReadShared(&LearningMode) != 0) return Learn(*config, eventType, keyIndex);
  KeyId last = {ReadShared(&LastKeyDown.KeyIndex), 0};
  if (eventType == KeyDown) {
    if (config->Settings.VibrateOnKeyPress) RequestPulse();
    if (ClosesSequence(last, keyIndex)) return AfterClosing(*config, keyIndex);
  }
  if (last.KeyIndex == keyIndex) last = LastKeyDown.Load();
  KeyId eventKey = EventKeyOf(last, keyIndex);
  LONG position = FindPosition(*config, eventKey);
  if (position < 0 && !IsFnKey(keyIndex) && (eventType != KeyUp || ReadShared(&HeldKeyCount) == 0)) {
    EXPLAIN((TEXT("no binding under Keys\\%s: passes"), KeyTextOf(eventKey).Chars));
    return 1;
  }
  Call call = {*config, eventType, keyIndex, GetTickCount(), NULL, {false, false}, false, false};
  return Handle(call, position, eventKey);
}
