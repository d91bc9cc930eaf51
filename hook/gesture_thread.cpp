// The gesture thread: classifies the press times the key hook records into
// Click, DoubleClick and LongPress, runs their actions, and sends the
// repeated key-downs of held remapped keys.
//
// A remapped key's RepeatBase lies 200 ms in the future right after its
// key-down, so the time since it is taken as a signed difference: negative
// until then, and right across the wrap of the tick count. The first repeat
// thus comes 200 ms plus the interval after the key-down.
#include "hook/gesture_thread.h"

#include "actions/execute_action.h"
#include "config/publication.h"
#include "hook/classify_presses.h"
#include "explain/explain.h"
#include "host/workers.h"
#include "tapmux.h"

namespace {

// While a record is open the thread scans it at this period.
const DWORD ScanPeriodMs = 10;

void Classify(const Configuration& config, PressState& state, WindowRule* rule, DWORD now) {
  const GlobalSettings& settings = config.Settings;
  Classification found =
      ClassifyPresses(state.PressTimes, state.PressCount, now, settings.KeyPressTimeout,
                      settings.DoubleClickTimeout, rule->GestureActions[DoubleClick] != NULL);
  for (DWORD g = 0; g < found.GestureCount; g++) {
    IF_EXPLAINING(ExplainGesture(settings, *rule, found.Gestures[g], found.Reasons[g]));
    ExecuteAction(config, rule, found.Gestures[g]);
  }
  // An action that replays a key through a host which offers it to KeyTrap
  // again may have closed the sequence meanwhile.
  DWORD consumed = found.Consumed < state.PressCount ? found.Consumed : state.PressCount;
  state.PressCount -= consumed;
  memmove(state.PressTimes, state.PressTimes + consumed, state.PressCount * sizeof(DWORD));
  if (state.PressCount == 0) InterlockedExchange(&state.Idle, 1);
}

void Repeat(PressState& state, const WindowRule& rule, DWORD now) {
  if ((LONG)(now - state.RepeatBase) < rule.KeyRepeatInterval) return;
  keybd_event((BYTE)(rule.KeyMapCode & 0xFF), 0, KEYEVENTF_SILENT, 0);
  state.RepeatBase = now;
}

// One record, under StateLock; false when a reload has retired `config`
// since the walk began, which ends the walk: no action of a retired
// configuration starts once its successor is in force. The hook may have
// closed the record since the walk saw it open: a released remapped key
// must not repeat.
bool ScanRecord(const Configuration& config, PressState& state) {
  EnterCriticalSection(&StateLock);
  bool inForce = CurrentConfiguration() == &config;
  DWORD now = GetTickCount();
  bool idle = ReadShared(&state.Idle) != 0;
  WindowRule* rule = idle ? NULL : state.CurrentRule;
  if (!inForce || idle) {
    // retired, or closed meanwhile
  } else if (rule != NULL && rule->KeyMode == GestureMode) {
    Classify(config, state, rule, now);
  } else if (rule != NULL && rule->KeyMode == RemapMode) {
    Repeat(state, *rule, now);
  } else {
    InterlockedExchange(&state.Idle, 1);
  }
  LeaveCriticalSection(&StateLock);
  return inForce;
}

// One walk of the press table in KeyId order; true when a record stays open.
bool Scan() {
  ConfigReader config;
  bool open = false;
  for (DWORD i = 0; i < config->BindingCount; i++) {
    PressState& state = config->Presses[i];
    if (ReadShared(&state.Idle)) continue;
    if (!ScanRecord(*config, state)) return true;
    if (!ReadShared(&state.Idle)) open = true;
  }
  return open;
}

// Scans every ScanPeriodMs while a record is open; false when StopEvent ends it.
bool ScanWhileOpen() {
  for (;;) {
    EventModify(GestureEvent, EVENT_RESET);
    if (!Scan()) return true;
    if (WaitForSingleObject(StopEvent, ScanPeriodMs) == WAIT_OBJECT_0) return false;
  }
}

}  // namespace

DWORD WINAPI GestureThreadProc(LPVOID) {
  ThreadStartCall();
  HANDLE handles[2] = {StopEvent, GestureEvent};
  for (;;) {
    DWORD woken = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0) break;
    if (woken == WAIT_OBJECT_0 + 1 && !ScanWhileOpen()) break;
    Sleep(WorkerPauseMs);
  }
  InterlockedExchange(&GestureThreadFinished, 1);
  return 0;
}
