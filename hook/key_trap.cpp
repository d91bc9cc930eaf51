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
//
// Each kind of event has a path of its own, and what only some events need
// is kept out of line: a key nobody binds passes after a few reads; a
// key-up whose key-down the module took (HeldKeys) is handled from what its
// key-down left, without choosing a rule again.
#include "actions/execute_action.h"
#include "actions/system_actions.h"
#include "config/publication.h"
#include "hook/classify_presses.h"
#include "hook/fn_layer.h"
#include "hook/foreground.h"
#include "hook/held_keys.h"
#include "explain/explain.h"
#include "tapmux.h"

namespace {

// A held remapped key's first repeat comes this long plus its interval
// after the key-down, the typematic delay a user expects before repeats.
const DWORD RepeatDelayMs = 200;

INT KeepAwake(INT result) {
  if (result == 0) {
    SetSystemPowerState(NULL, POWER_STATE_ON, POWER_FORCE);
    SystemIdleTimerReset();
  }
  return result;
}

bool IsLocked(const Configuration& config) {
  return config.Settings.ProcessOnLock == 0 && ReadShared(&DeviceLocked) != 0;
}

bool HasExceptions(const Configuration& config) {
  return (config.ProcessExceptions.Count | config.ClassExceptions.Count | config.TextExceptions.Count) != 0;
}

// The exception lists against a fresh view of the foreground.
bool Excepted(const Configuration& config) {
  if (!HasExceptions(config)) return false;
  ForegroundQuery query;
  StartForegroundQuery(query);
  return IsExceptedWindow(config, query);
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

// An FN key event: taken, and the device kept awake, when it resolves a
// chord.
INT FnKey(INT eventType) { return FnKeyEvent(eventType) ? KeepAwake(0) : 1; }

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

// A gesture-mode key-down: the module holds the key until its key-up.
ALWAYS_INLINE bool RecordPressDown(PressState& state, WindowRule* rule, const KeyId& eventKey, LONG eventWord,
                                   DWORD eventTick) {
  EnterCriticalSection(&StateLock);
  InterlockedExchange(&LastKeyDown.Word, eventWord);
  if (ReadShared(&state.Idle)) {
    // A sequence opens: its first press time.
    state.CurrentRule = rule;
    state.DroppingPress = 0;
    state.PressTimes[0] = eventTick;
    state.PressCount = 1;
    InterlockedExchange(&state.Idle, 0);
  } else {
    RecordDown(state, eventTick);
  }
  LeaveCriticalSection(&StateLock);
  HoldGestureKey(eventKey.KeyIndex, eventKey);
  return true;
}

// A gesture-mode key-up: recorded while its sequence is open (it is not
// after a LongPress or DoubleClick has run, for instance).
bool RecordPressUp(PressState& state, DWORD eventTick) {
  EnterCriticalSection(&StateLock);
  bool open = !ReadShared(&state.Idle);
  if (open) RecordUp(state, eventTick);
  LeaveCriticalSection(&StateLock);
  return open;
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
// physical key-up releases it (a key-up the module holds the key for takes
// another path); a held key-down arms the auto-repeat, whose first repeat is
// due RepeatDelayMs plus the interval on.
//
// Every remapped key-down leaves its rule in CurrentRule, also without
// auto-repeat, so that another key's down finds no earlier gesture rule
// there to run a Click of.
ALWAYS_INLINE bool Remap(INT eventType, PressState& state, WindowRule* rule, const KeyId& eventKey, LONG eventWord,
                         DWORD tick) {
  if (eventType == KeyDown) {
    InterlockedExchange(&LastKeyDown.Word, eventWord);
    EXPLAIN((TEXT("remap: VK %u goes down, held until the key-up"), (unsigned)(rule->KeyMapCode & 0xFF)));
    PressHeldKey(eventKey.KeyIndex, eventKey, (BYTE)(rule->KeyMapCode & 0xFF));
    if (state.CurrentRule != rule) state.CurrentRule = rule;
    InterlockedExchange(&state.RemapHeld, 1);
    if (!rule->RepeatKey || rule->KeyRepeatInterval <= 0) return false;
    EXPLAIN((TEXT("remap: repeats after %u ms, then every %d ms"), (unsigned)(RepeatDelayMs + rule->KeyRepeatInterval),
             (int)rule->KeyRepeatInterval));
    EnterCriticalSection(&StateLock);
    state.RepeatBase = tick + RepeatDelayMs;
    InterlockedExchange(&state.Idle, 0);
    LeaveCriticalSection(&StateLock);
    return true;
  }
  EnterCriticalSection(&StateLock);
  InterlockedExchange(&state.Idle, 1);
  InterlockedExchange(&state.RemapHeld, 0);
  LeaveCriticalSection(&StateLock);
  if (ReadShared(&LastKeyDown.Word) == eventWord) LastKeyDown.Store(NoKey);
  return false;
}

// The rule for the event: kept from an open sequence or auto-repeat, or
// chosen for the foreground. `*taken` is set when an event of another kind
// meets an open sequence: it is taken, and nothing else is done.
WindowRule* ChooseRule(INT eventType, const KeyBinding& binding, PressState& state, ForegroundQuery& query,
                       bool* taken) {
  if (!ReadShared(&state.Idle)) {
    bool plainEvent = eventType == KeyDown || eventType == KeyUp;
    *taken = (eventType >= 3 && eventType <= 5) || (ReadShared(&state.RemapHeld) && !plainEvent);
    if (*taken) return NULL;
    WindowRule* rule = state.CurrentRule;
    IF_EXPLAINING(ExplainRule(binding, rule, TEXT("kept from the open sequence")));
    return rule;
  }
  WindowRule* rule = binding.RuleCount <= 1 ? RuleAt(binding, 0) : SelectWindowRule(binding, query);
  IF_EXPLAINING(ExplainRule(binding, rule, NULL, &query));
  return rule;
}

// A key with a binding, at `position` in the configuration; `tick` is the
// event's. Inline in the common caller, out of line for the others.
ALWAYS_INLINE INT OnBoundKey(const Configuration& config, INT eventType, LONG position, KeyId eventKey,
                             LONG eventWord, DWORD tick) {
  const KeyBinding& binding = *config.Bindings[position];
  if (!binding.Active) {
    EXPLAIN((TEXT("Keys\\%s is not active (\"Active\" is 0 or absent): passes"), KeyTextOf(eventKey).Chars));
    return 1;
  }
  if (eventType == KeyDown) SettleFnLayerOnKeyDown();
  ForegroundQuery query;
  if (HasExceptions(config) || binding.RuleCount > 1) StartForegroundQuery(query);
  if (HasExceptions(config) && IsExceptedWindow(config, query)) return 1;
  PressState& state = config.Presses[position];
  bool taken = false;
  WindowRule* rule = ChooseRule(eventType, binding, state, query, &taken);
  if (taken) return 0;

  if (rule == NULL || !rule->ProcessKey) {
    EXPLAIN((TEXT("ProcessKey is 0: passes")));
    return 1;
  }
  if (IsLocked(config)) {
    EXPLAIN((TEXT("the device is locked and ProcessOnLock is 0: passes")));
    return 1;
  }
  if (eventType != KeyDown && eventType != KeyUp) {
    EXPLAIN((TEXT("event type %d: taken, nothing else done"), (int)eventType));
    return KeepAwake(0);
  }
  IF_EXPLAINING(ExplainMode(*rule, eventType, ReadShared(&state.Idle) != 0));

  bool wake = false;
  if (rule->KeyMode == GestureMode) {
    wake = eventType == KeyDown ? RecordPressDown(state, rule, eventKey, eventWord, tick) : RecordPressUp(state, tick);
  } else if (rule->KeyMode == RemapMode && rule->KeyMapCode != NoKeyMapCode) {
    wake = Remap(eventType, state, rule, eventKey, eventWord, tick);
  }
  if (wake) EventModify(GestureEvent, EVENT_SET);
  return KeepAwake(0);
}

OUT_OF_LINE INT BoundKeyEvent(const Configuration& config, INT eventType, LONG position, KeyId eventKey,
                              DWORD tick) {
  return OnBoundKey(config, eventType, position, eventKey, SharedKeyId::Encode(eventKey), tick);
}

// The key-up of a gesture key whose key-down was taken, at `position`: its
// sequence, if still open, gets the key-up, or ends without a gesture when
// the key would now pass. The rule is the sequence's; none is chosen anew.
bool GestureKeyUp(const Configuration& config, LONG position, const KeyId& key, DWORD eventTick) {
  PressState& state = config.Presses[position];
  if (ReadShared(&state.Idle)) {
    EXPLAIN((TEXT("Keys\\%s: its key-down was taken, and no sequence is open: taken"), KeyTextOf(key).Chars));
    return false;
  }
  if (Excepted(config)) {
    EXPLAIN((TEXT("but its key-down was taken: taken")));
    EndSequenceWithoutGesture(config, state, key);
    return false;
  }
  WindowRule* rule = state.CurrentRule;
  IF_EXPLAINING(ExplainRule(*config.Bindings[position], rule, TEXT("kept from the open sequence")));
  if (rule == NULL || rule->KeyMode != GestureMode) return false;
  if (IsLocked(config)) {
    EXPLAIN((TEXT("the device is locked and ProcessOnLock is 0, but its key-down was taken: taken")));
    EndSequenceWithoutGesture(config, state, key);
    return false;
  }
  IF_EXPLAINING(ExplainMode(*rule, KeyUp, false));
  return RecordPressUp(state, eventTick);
}

// A key-up of a key nobody holds.
OUT_OF_LINE INT OtherKeyUp(const Configuration& config, INT keyIndex) {
  KeyId eventKey = EventKeyOf(LastKeyDown.Load(), keyIndex);
  LONG position = FindPosition(config, eventKey);
  if (IsFnKey(keyIndex)) return FnKey(KeyUp);
  if (position >= 0) return BoundKeyEvent(config, KeyUp, position, eventKey, GetTickCount());
  EXPLAIN((TEXT("no binding under Keys\\%s: passes"), KeyTextOf(eventKey).Chars));
  return 1;
}

// What a key-up of a key the module holds does besides: a remapped key's
// releases the key it pressed, a gesture key's goes to its open sequence,
// both under the key and FN layer of the key-down.
INT HeldKeyUp(const Configuration& config, INT keyIndex, LONG held) {
  DWORD tick = HeldGesture(held) ? GetTickCount() : 0;
  KeyId key = HeldKeyOf(keyIndex, held);
  LONG position = FindPosition(config, key);
  if (HeldVk(held) != 0) {
    EXPLAIN((TEXT("the key its key-down pressed is released")));
    ReleaseHeldKey(position >= 0 ? &config.Presses[position] : NULL, key, HeldVk(held));
  }
  if (HeldGesture(held) && position < 0)
    EXPLAIN((TEXT("no binding under Keys\\%s any more, but its key-down was taken: taken"), KeyTextOf(key).Chars));
  if (HeldGesture(held) && position >= 0 && GestureKeyUp(config, position, key, tick))
    EventModify(GestureEvent, EVENT_SET);
  return KeepAwake(0);
}

// KeyTrap's handlers are called with the configuration held, and give the
// hold back when they return, so that the hold's release is the last thing
// of every call: `hold` is the hazard slot KeyTrap claimed, or NoHeldPlace
// when a ConfigReader of the caller gives it back.
class GivesBack {
 public:
  explicit GivesBack(volatile LONG* hold) : hold_(hold) {}
  ~GivesBack() { InterlockedExchange(hold_, 0); }

 private:
  GivesBack(const GivesBack&);
  GivesBack& operator=(const GivesBack&);
  volatile LONG* hold_;
};

// Learning mode: every event goes to the configuration application. A
// key-up still releases the key its key-down pressed.
OUT_OF_LINE INT ForwardWhileLearning(const Configuration& config, INT eventType, INT keyIndex) {
  LONG held = eventType == KeyUp ? TakeHeldKey(keyIndex) : 0;
  if (HeldVk(held) != 0) {
    KeyId key = HeldKeyOf(keyIndex, held);
    ReleaseHeldKey(FindPressState(config, key), key, HeldVk(held));
  }
  return ForwardToLearner(eventType, keyIndex);
}

// The key-down of a key after another key's open sequence: the event's tick
// is taken before the other key's Click runs, which can take time.
INT KeyDownClosingOtherSequence(const Configuration& config, INT keyIndex) {
  DWORD tick = GetTickCount();
  CloseOtherSequence(config, keyIndex);
  KeyId eventKey = EventKeyOf(LastKeyDown.Load(), keyIndex);
  LONG position = FindPosition(config, eventKey);
  if (IsFnKey(keyIndex)) return FnKey(KeyDown);
  if (position >= 0) return BoundKeyEvent(config, KeyDown, position, eventKey, tick);
  EXPLAIN((TEXT("no binding under Keys\\%s: passes"), KeyTextOf(eventKey).Chars));
  return 1;
}

// A key-up while the module holds some key. One whose key-down the module
// took is taken whatever the rule in force now says, since the host never
// saw its key-down; any other goes on as usual.
OUT_OF_LINE INT KeyUpWhileHolding(const Configuration& config, volatile LONG* hold, INT keyIndex) {
  GivesBack givesBack(hold);
  if (ReadShared(&LearningMode) != 0) return ForwardWhileLearning(config, KeyUp, keyIndex);
  LONG held = TakeHeldKey(keyIndex);
  if (held == 0) return OtherKeyUp(config, keyIndex);
  return HeldKeyUp(config, keyIndex, held);
}

OUT_OF_LINE INT LearningEvent(const Configuration& config, volatile LONG* hold, INT eventType, INT keyIndex) {
  GivesBack givesBack(hold);
  return ForwardWhileLearning(config, eventType, keyIndex);
}

// A key-down that asks for a vibration pulse or closes another key's open
// sequence first.
OUT_OF_LINE INT KeyDownAfterOthers(const Configuration& config, volatile LONG* hold, INT keyIndex, LONG last) {
  GivesBack givesBack(hold);
  if (config.Settings.VibrateOnKeyPress) RequestPulse();
  if (ClosesSequence(SharedKeyId::Decode(last), keyIndex)) return KeyDownClosingOtherSequence(config, keyIndex);
  KeyId eventKey = EventKeyOf(SharedKeyId::Decode(last), keyIndex);
  LONG position = FindPosition(config, eventKey);
  if (IsFnKey(keyIndex)) return FnKey(KeyDown);
  if (position >= 0) return BoundKeyEvent(config, KeyDown, position, eventKey, GetTickCount());
  EXPLAIN((TEXT("no binding under Keys\\%s: passes"), KeyTextOf(eventKey).Chars));
  return 1;
}

OUT_OF_LINE INT FnKeyEventHeld(volatile LONG* hold, INT eventType) {
  GivesBack givesBack(hold);
  return FnKey(eventType);
}

// A key that may be bound (not the FN key), `last` being LastKeyDown as
// read.
OUT_OF_LINE INT KeyEvent(const Configuration& config, volatile LONG* hold, INT eventType, INT keyIndex, LONG last) {
  GivesBack givesBack(hold);
  KeyId eventKey = EventKeyOf(SharedKeyId::Decode(last), keyIndex);
  LONG position = FindPosition(config, eventKey);
  if (position < 0) {
    EXPLAIN((TEXT("no binding under Keys\\%s: passes"), KeyTextOf(eventKey).Chars));
    return 1;
  }
  // Each kind of event on a path of its own.
  DWORD tick = GetTickCount();
  LONG eventWord = (DWORD)keyIndex < SmallKeyCount ? keyIndex << 1 | eventKey.FnLayer : SharedKeyId::Encode(eventKey);
  if (eventType == KeyDown) return OnBoundKey(config, KeyDown, position, eventKey, eventWord, tick);
  if (eventType == KeyUp) return OnBoundKey(config, KeyUp, position, eventKey, eventWord, tick);
  return OnBoundKey(config, eventType, position, eventKey, eventWord, tick);
}

#if defined(TAPMUX_EXPLAIN)
void ExplainUnbound(const KeyId& last, INT keyIndex) {
  EXPLAIN((TEXT("no binding under Keys\\%s: passes"), KeyTextOf(EventKeyOf(last, keyIndex)).Chars));
}
#endif

// A key that may be bound, or the FN key.
inline INT BoundOrFnKeyEvent(const Configuration& config, volatile LONG* hold, INT eventType, INT keyIndex, LONG last) {
  if (IsFnKey(keyIndex)) return FnKeyEventHeld(hold, eventType);
  return KeyEvent(config, hold, eventType, keyIndex, last);
}

// The event with the configuration held in `hold`. A key nobody binds, on
// no path but the look-up (no key the module holds for a key-up to
// release, no learning mode, no pulse, no sequence of another key to
// close), passes after a few reads and no call.
inline INT OnEvent(const Configuration& config, volatile LONG* hold, INT eventType, INT keyIndex) {
  if (eventType == KeyUp && ReadShared(&HeldKeyCount) != 0) return KeyUpWhileHolding(config, hold, keyIndex);
  if (ReadShared(&LearningMode) != 0) return LearningEvent(config, hold, eventType, keyIndex);
  LONG last = ReadShared(&LastKeyDown.Word);
  if (eventType == KeyDown &&
      (config.Settings.VibrateOnKeyPress || ClosesSequence(SharedKeyId::Decode(last), keyIndex)))
    return KeyDownAfterOthers(config, hold, keyIndex, last);
  if ((DWORD)keyIndex < SmallKeyCount) {
    if (!SmallKeyUnbound(config, (DWORD)keyIndex)) return BoundOrFnKeyEvent(config, hold, eventType, keyIndex, last);
  } else if (!HomeSlotFree(config, EventKeyOf(SharedKeyId::Decode(last), keyIndex))) {
    return BoundOrFnKeyEvent(config, hold, eventType, keyIndex, last);
  }
  LONG fn = ReadShared(&Host.FnKeyIndex);
  if (keyIndex == fn && fn != 0) return FnKeyEventHeld(hold, eventType);
  IF_EXPLAINING(ExplainUnbound(SharedKeyId::Decode(last), keyIndex));
  InterlockedExchange(hold, 0);
  return 1;
}

// A call that finds the first hazard slot taken (a hold on this or another
// thread) holds the configuration through another slot.
OUT_OF_LINE INT OnEventHeldElsewhere(INT eventType, INT keyIndex) {
  ConfigReader config;
  return OnEvent(*config, &NoHeldPlace, eventType, keyIndex);
}

}  // namespace

// The configuration is held in the first hazard slot, as ConfigReader
// holds it, with the common case inline: once the slot shows the place
// still published, the publisher sees the hold. What follows gives it back.
TAPMUX_EXPORT INT TAPMUX_CDECL KeyTrap(INT eventType, INT keyIndex) {
  EXPLAIN_CALL(eventType, keyIndex);
  if (IsReplayedKey(keyIndex)) {
    EXPLAIN((TEXT("the key the module is replaying through the host: passes")));
    return 1;
  }
  LONG place = ReadShared(&Places.Published);
  if (InterlockedCompareExchange(&Places.Held[0], place + 1, 0) != 0) return OnEventHeldElsewhere(eventType, keyIndex);
  DWORD published = (DWORD)ReadShared(&Places.Published);
  if (ReadShared(&Places.Held[0]) != (LONG)published + 1) published = (DWORD)ConfigReader::HoldFirstAgain();
  return OnEvent(*ConfigurationPool[published], &Places.Held[0], eventType, keyIndex);
}
