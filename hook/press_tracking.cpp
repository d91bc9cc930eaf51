// The gesture thread: classifies the press times the key hook records into
// Click, DoubleClick and LongPress, runs their actions, and sends the
// repeated key-downs of held remapped keys.
//
// A remapped key's RepeatBase lies 200 ms in the future right after its
// key-down, so the time since it is taken as a signed difference: negative
// until then, and right across the wrap of the tick count. The first repeat
// thus comes 200 ms plus the interval after the key-down.
#include "hook/press_tracking.h"

#include "actions/execute_action.h"
#include "config/loader.h"
#include "host/lifecycle.h"
#include "tapmux.h"

#include <algorithm>

Classification ClassifyPresses(const std::vector<DWORD>& times, DWORD now, DWORD keyPressTimeout,
                               DWORD doubleClickTimeout, bool hasDoubleClickAction) {
  Classification result;
  const size_t n = times.size();
  size_t i = 0;
  auto run = [&](UINT gesture, size_t entries) {
    result.Gestures.push_back(gesture);
    i += entries;
  };
  while (i < n) {
    if (n % 2 == 1) {
      if (i + 1 == n) {
        if ((DWORD)(now - times[i]) < keyPressTimeout) break;
        run(LongPress, 1);
      } else if (i + 2 < n) {
        run(DoubleClick, 3);
      } else {
        break;
      }
    } else if (i + 3 < n) {
      run(DoubleClick, 4);
    } else {
      if ((DWORD)(now - times[i + 1]) < doubleClickTimeout && hasDoubleClickAction) break;
      run(Click, 2);
    }
  }
  result.Consumed = i;
  return result;
}

namespace {

void Classify(const Configuration& config, PressState& state, WindowRule* rule, DWORD now) {
  const GlobalSettings& settings = config.Settings;
  Classification found =
      ClassifyPresses(state.PressTimes, now, settings.KeyPressTimeout, settings.DoubleClickTimeout,
                      rule->GestureActions[DoubleClick] != nullptr);
  for (UINT gesture : found.Gestures) ExecuteAction(config, rule, gesture);
  // An action that replays a key through a host which offers it to KeyTrap
  // again may have closed the sequence meanwhile.
  size_t consumed = std::min(found.Consumed, state.PressTimes.size());
  state.PressTimes.erase(state.PressTimes.begin(), state.PressTimes.begin() + consumed);
  if (state.PressTimes.empty()) state.Idle = true;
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
  WindowRule* rule = state.Idle ? nullptr : state.CurrentRule;
  if (!inForce || state.Idle) {
    // retired, or closed meanwhile
  } else if (rule != nullptr && rule->KeyMode == 0) {
    Classify(config, state, rule, now);
  } else if (rule != nullptr && rule->KeyMode == 1) {
    Repeat(state, *rule, now);
  } else {
    state.Idle = true;
  }
  LeaveCriticalSection(&StateLock);
  return inForce;
}

// One walk of the press table in KeyId order; true when a record stays open.
bool Scan() {
  ConfigReader config;
  bool open = false;
  for (const auto& entry : config->Presses) {
    PressState& state = *entry.second;
    if (state.Idle) continue;
    if (!ScanRecord(*config, state)) return true;
    if (!state.Idle) open = true;
  }
  return open;
}

// Scans every 10 ms while a record is open; false when StopEvent ends it.
bool ScanWhileOpen() {
  for (;;) {
    EventModify(GestureEvent, EVENT_RESET);
    if (!Scan()) return true;
    if (WaitForSingleObject(StopEvent, 10) == WAIT_OBJECT_0) return false;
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
    Sleep(10);
  }
  GestureThreadFinished.store(1);
  return 0;
}
