// Follows the input method's "IMEmode" and the system's "Lock" through
// registry change notifications. The values are read only when something
// directly under their key changes; until then both states stay 0. A key or
// a notification that cannot be had is left out of the wait, which always
// holds StopEvent, so the thread still ends when the module unloads.
#include "device/state_watch.h"

#include "config/registry_values.h"
#include "host/workers.h"
#include "tapmux.h"

namespace {

struct Watch {
  LPCWSTR Path;
  LPCWSTR Value;
  void (*Apply)(DWORD value);
  HKEY Key;
  HANDLE Change;
};

void ApplyImeMode(DWORD mode) {
  LONG state = 0;
  if (mode == 2) state = 2;
  if (mode == 5 || mode == 6) state = 1;
  InterlockedExchange(&FnLayerState, state);
}

void ApplyLock(DWORD lock) { InterlockedExchange(&DeviceLocked, lock != 0 ? 1 : 0); }

void Open(Watch& watch) {
  watch.Key = NULL;
  watch.Change = INVALID_HANDLE_VALUE;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, watch.Path, 0, NULL, 0, 0, NULL, &watch.Key, NULL) !=
      ERROR_SUCCESS) {
    watch.Key = NULL;
    return;
  }
  watch.Change = CeFindFirstRegChange(watch.Key, FALSE, REG_NOTIFY_CHANGE_LAST_SET);
}

bool Armed(const Watch& watch) { return watch.Change != INVALID_HANDLE_VALUE && watch.Change; }

void Follow(Watch& watch) {
  watch.Apply(ReadNumber(watch.Key, watch.Value, 0));
  CeFindNextRegChange(watch.Change);
}

void CloseChange(Watch& watch) {
  if (Armed(watch)) CeFindCloseRegChange(watch.Change);
}

void CloseKey(Watch& watch) {
  if (watch.Key) RegCloseKey(watch.Key);
}

}  // namespace

DWORD WINAPI StateWatchThreadProc(LPVOID) {
  Watch watches[2] = {{TEXT("Software\\XT9 Input Method"), TEXT("IMEmode"), ApplyImeMode, NULL, NULL},
                      {TEXT("System\\State"), TEXT("Lock"), ApplyLock, NULL, NULL}};
  for (int i = 0; i < 2; i++) Open(watches[i]);
  HANDLE handles[3] = {StopEvent};
  Watch* owners[3] = {NULL};
  DWORD count = 1;
  for (int i = 0; i < 2; i++) {
    if (!Armed(watches[i])) continue;
    owners[count] = &watches[i];
    handles[count++] = watches[i].Change;
  }
  for (;;) {
    DWORD woken = WaitForMultipleObjects(count, handles, FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0) break;
    if (woken > WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + count) Follow(*owners[woken]);
    Sleep(WorkerPauseMs);
  }
  for (int i = 0; i < 2; i++) CloseChange(watches[i]);
  for (int i = 0; i < 2; i++) CloseKey(watches[i]);
  InterlockedExchange(&StateWatchThreadFinished, 1);
  return 0;
}
