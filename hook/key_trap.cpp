// KeyTrap: the host's call for every key event. It forwards raw events in
// learning mode, resolves FN chords through the host, records press times for
// the gesture thread or remaps the key, and tells the host whether to go on
// with the event (1) or drop it (0). Every event it drops on the full path
// keeps the device awake.
#include "actions/execute_action.h"
#include "actions/system_actions.h"
#include "hook/foreground.h"
#include "tapmux.h"

namespace {

const INT KeyDown = 1;
const INT KeyUp = 2;

bool FnKeyHeld;       // the host's FN key is down
bool FnChordPending;  // a bound key went down while FN was held

bool IsFnKey(INT keyIndex) {
  LONG fn = Host.FnKeyIndex.load();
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
  Sleep(1);
  up(fn, GetTickCount());
}

// Replays the FN key through the host until its FN layer is off: one press
// leaves state 2, two presses leave state 1.
void ResetFnLayer() {
  HostEntryPoint down = Host.HostKeyDown.load();
  HostEntryPoint up = Host.HostKeyUp.load();
  LONG fn = Host.FnKeyIndex.load();
  LONG layer = FnLayerState.load();
  if (down != nullptr && up != nullptr && fn != 0 && layer != 0) {
    PressFnKey(down, up, (DWORD)fn);
    if (layer == 1) PressFnKey(down, up, (DWORD)fn);
  }
  FnChordPending = false;
  FnKeyHeld = false;
}

INT ForwardToLearner(INT eventType, INT keyIndex) {
  HWND window = LearningWindow.load();
  if (window == NULL) return 1;
  if (!IsFnKey(keyIndex))
    PostMessageW(window, KeyEventMessage.load(), (WPARAM)eventType, (LPARAM)keyIndex);
  return KeepAwake(0);
}

bool ClosesSequence(const KeyId& last, INT keyIndex) {
  return last.KeyIndex != -1 && last.KeyIndex != keyIndex;
}

// Another key went down: the open sequence of the last key ends at once as a
// Click, and its auto-repeat stops. The test is made again under StateLock,
// since the gesture thread may just have run the sequence's action; a key
// that a reload removed is left alone.
void CloseOtherSequence(const Configuration& config, INT keyIndex) {
  if (!ClosesSequence(LastKeyDown.Load(), keyIndex)) return;
  EnterCriticalSection(&StateLock);
  KeyId last = LastKeyDown.Load();
  PressState* state = ClosesSequence(last, keyIndex) ? FindPressState(config, last) : nullptr;
  if (state != nullptr) {
    state->Idle = true;
    WindowRule* rule = state->CurrentRule;
    if (rule != nullptr && rule->KeyMode == 0) {
      state->PressTimes.clear();
      ExecuteAction(config, rule, Click);
    }
  }
  LeaveCriticalSection(&StateLock);
}

// FN key events; false when the event is not the FN key's.
bool HandleFnKey(INT eventType, INT keyIndex, INT* result) {
  if (!IsFnKey(keyIndex)) return false;
  if (eventType == KeyDown) {
    FnKeyHeld = true;
    FnChordPending = false;
    *result = 1;
    return true;
  }
  if (eventType != KeyUp) {
    *result = 1;
    return true;
  }
  // The flags are cleared before the host is called: a host that offers the
  // release to KeyTrap again then finds no chord to resolve.
  HostEntryPoint up = Host.HostKeyUp.load();
  bool chord = FnChordPending && up != nullptr;
  FnChordPending = false;
  FnKeyHeld = false;
  *result = 1;
  if (chord) {
    up((DWORD)Host.FnKeyIndex.load(), GetTickCount());
    ResetFnLayer();
    *result = 0;
  }
  *result = KeepAwake(*result);
  return true;
}

// The identity of the event: the key keeps the FN layer of its key-down as
// long as LastKeyDown names it.
KeyId EventKeyOf(INT keyIndex) {
  KeyId last = LastKeyDown.Load();
  if (last.KeyIndex != -1 && last.KeyIndex == keyIndex) return last;
  KeyId id;
  id.KeyIndex = keyIndex;
  id.FnLayer = FnLayerState.load() != 0;
  return id;
}

// Gesture mode: the press times the gesture thread classifies.
bool RecordPress(PressState& state, WindowRule* rule, const KeyId& eventKey, INT eventType,
                 DWORD eventTick) {
  bool wake = false;
  EnterCriticalSection(&StateLock);
  if (eventType == KeyDown) {
    LastKeyDown.Store(eventKey);
    if (state.Idle) state.CurrentRule = rule;
    state.PressTimes.push_back(eventTick);
    state.Idle = false;
    wake = true;
  } else if (!state.Idle) {
    state.PressTimes.push_back(eventTick);
    wake = true;
  }
  LeaveCriticalSection(&StateLock);
  return wake;
}

// Remap mode: the other key goes down and up with this one; a held key-down
// arms the auto-repeat, whose first repeat is due 200 ms plus the interval on.
//
// Every remapped key-down leaves its rule in CurrentRule, also without
// auto-repeat, so that another key's down finds no earlier gesture rule
// there, and the key it pressed in HeldKeyCode, so that a reload knows which
// key to release for a key still held. The record is at rest then, so no
// other thread reads them but a reload that has seen RemapHeld, which is set
// after them.
bool Remap(PressState& state, WindowRule* rule, const KeyId& eventKey, INT eventType,
           DWORD eventTick) {
  BYTE vk = (BYTE)(rule->KeyMapCode & 0xFF);
  if (eventType == KeyDown) {
    LastKeyDown.Store(eventKey);
    keybd_event(vk, 0, KEYEVENTF_SILENT, 0);
    if (state.CurrentRule != rule) state.CurrentRule = rule;
    state.HeldKeyCode = vk;
    state.RemapHeld = true;
    if (!rule->RepeatKey || rule->KeyRepeatInterval <= 0) return false;
    EnterCriticalSection(&StateLock);
    state.RepeatBase = eventTick + 200;
    state.Idle = false;
    LeaveCriticalSection(&StateLock);
    return true;
  }
  EnterCriticalSection(&StateLock);
  state.Idle = true;
  state.RemapHeld = false;
  LeaveCriticalSection(&StateLock);
  keybd_event(vk, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
  LastKeyDown.Store(NoKey);
  return false;
}

INT HandleKey(const Configuration& config, INT eventType, INT keyIndex, DWORD eventTick) {
  KeyId eventKey = EventKeyOf(keyIndex);
  KeyBinding* binding = FindBinding(config, eventKey);
  if (binding == nullptr || !binding->Active) return 1;
  if (eventType == KeyDown) {
    if (FnKeyHeld) {
      FnChordPending = true;
    } else {
      ResetFnLayer();
    }
  }
  if (IsExceptedWindow(config)) return 1;
  PressState* state = FindPressState(config, eventKey);
  if (state == nullptr) return 1;

  WindowRule* rule;
  if (!state->Idle) {
    bool plainEvent = eventType == KeyDown || eventType == KeyUp;
    if (eventType >= 3 && eventType <= 5) return 0;
    if (state->RemapHeld && !plainEvent) return 0;
    rule = state->CurrentRule;
  } else {
    rule = SelectWindowRule(*binding);
  }

  if (rule == nullptr || !rule->ProcessKey) return 1;
  if (config.Settings.ProcessOnLock == 0 && DeviceLocked.load() != 0) return 1;
  if (eventType != KeyDown && eventType != KeyUp) return KeepAwake(0);

  bool wake = false;
  if (rule->KeyMode == 0) {
    wake = RecordPress(*state, rule, eventKey, eventType, eventTick);
  } else if (rule->KeyMode == 1 && rule->KeyMapCode != -1) {
    wake = Remap(*state, rule, eventKey, eventType, eventTick);
  }
  if (wake) EventModify(GestureEvent, EVENT_SET);
  return KeepAwake(0);
}

}  // namespace

TAPMUX_EXPORT INT TAPMUX_CDECL KeyTrap(INT eventType, INT keyIndex) {
  if (IsReplayedKey(keyIndex)) return 1;
  ConfigReader config(HostReader);
  if (LearningMode.load() != 0) return ForwardToLearner(eventType, keyIndex);

  DWORD eventTick = GetTickCount();
  if (eventType == KeyDown) {
    if (config->Settings.VibrateOnKeyPress) RequestPulse();
    CloseOtherSequence(*config, keyIndex);
  }
  INT result;
  if (HandleFnKey(eventType, keyIndex, &result)) return result;
  return HandleKey(*config, eventType, keyIndex, eventTick);
}
