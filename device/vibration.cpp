// Vibration feedback: every request owes one pulse of 25 ms on notification
// LED 1; the vibration thread plays owed pulses back to back.
//
// PendingPulseCount and VibrateEvent stay consistent without a lock: a
// request raises the count and then sets the event; the thread plays a pulse
// only when it can lower the count from a positive value, and when the count
// is 0 it resets the event and sets it again if a request raced the reset.
// So the count never drops below 0, the event is not left set with no pulse
// owed, and no request is stranded with the event reset.
#include "device/vibration.h"

#include "host/workers.h"
#include "tapmux.h"

namespace {

const DWORD PulseMs = 25;

void SetVibrator(INT onOff) {
  NLED_SETTINGS_INFO settings;
  memset(&settings, 0, sizeof settings);
  settings.LedNum = 1;
  settings.OffOnBlink = onOff;
  NLedSetDevice(NLED_SETTINGS_INFO_ID, &settings);
}

// Lowers the count by one if it is positive; false when nothing is owed.
bool TakeOwedPulse() {
  for (LONG owed = ReadShared(&PendingPulseCount); owed > 0; owed = ReadShared(&PendingPulseCount))
    if (InterlockedCompareExchange(&PendingPulseCount, owed - 1, owed) == owed) return true;
  return false;
}

void ResetUnlessOwed() {
  EventModify(VibrateEvent, EVENT_RESET);
  if (ReadShared(&PendingPulseCount) > 0) EventModify(VibrateEvent, EVENT_SET);
}

void PlayOwedPulse() {
  if (ReadShared(&PendingPulseCount) > 0) {
    SetVibrator(1);
    Sleep(PulseMs);
    SetVibrator(0);
    TakeOwedPulse();
  }
  if (ReadShared(&PendingPulseCount) <= 0) ResetUnlessOwed();
}

// A load that runs while the module is unloading must not start the thread:
// under the loader lock it could not begin, and the unload would wait for it.
bool Unloading() { return StopEvent && WaitForSingleObject(StopEvent, 0) == WAIT_OBJECT_0; }

// Waits for the thread to finish. A thread that has not started when the
// module is unloading never will while the unload holds the loader lock (it
// may have been created just before the unload began, and not yet had its
// turn): it is suspended for good instead, so that it never runs the code
// of a module that is gone, and nothing waits for it. False then.
bool WaitForVibrationThread() {
  while (ReadShared(&VibrationThreadFinished) != 1) {
    if (ReadShared(&VibrationThreadStarted) == 0 && Unloading()) {
      SuspendThread(VibrationThreadHandle);
      return false;
    }
    Sleep(FinishedPollMs);
  }
  return true;
}

}  // namespace

void RequestPulse() {
  InterlockedIncrement(&PendingPulseCount);
  EventModify(VibrateEvent, EVENT_SET);
}

DWORD WINAPI VibrationThreadProc(LPVOID) {
  InterlockedExchange(&VibrationThreadStarted, 1);
  ThreadStartCall();
  HANDLE events[2] = {VibrateStopEvent, VibrateEvent};
  for (;;) {
    DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0) break;
    if (woken == WAIT_OBJECT_0 + 1) PlayOwedPulse();
    Sleep(WorkerPauseMs);
  }
  InterlockedExchange(&VibrationThreadFinished, 1);
  return 0;
}

// Without both of its events the thread could be neither woken nor stopped.
void StartVibrationThread() {
  if (VibrationThreadHandle || Unloading() || !VibrateEvent || !VibrateStopEvent) return;
  VibrationThreadHandle = CreateThread(NULL, 0, VibrationThreadProc, NULL, 0, NULL);
}

void StopVibrationThread() {
  if (!VibrationThreadHandle) return;
  SetEvent(VibrateStopEvent);
  WaitForVibrationThread();
  CloseHandle(VibrationThreadHandle);
  VibrationThreadHandle = NULL;
  InterlockedExchange(&VibrationThreadFinished, 0);
  InterlockedExchange(&VibrationThreadStarted, 0);
}
