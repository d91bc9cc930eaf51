// The DLL entry point: the module's load and unload steps.
#include "actions/bluetooth.h"
#include "config/publication.h"
#include "control/control_thread.h"
#include "device/state_watch.h"
#include "device/vibration.h"
#include "hook/gesture_thread.h"
#include "hook/held_keys.h"
#include "host/workers.h"
#include "tapmux.h"

namespace {

HANDLE GestureThread;
HANDLE StateWatchThread;

// A worker that could not be created is never waited for: its flag says it
// has finished.
HANDLE StartWorker(LPTHREAD_START_ROUTINE proc, volatile LONG& finished) {
  HANDLE thread = CreateThread(NULL, 0, proc, NULL, 0, NULL);
  if (!thread) InterlockedExchange(&finished, 1);
  return thread;
}

void CloseIfOpen(HANDLE& handle) {
  if (handle) CloseHandle(handle);
  handle = NULL;
}

void LoadSteps() {
  StopEvent = CreateEvent(NULL, TRUE, FALSE, NULL);
  // Without the stop event no worker could ever be stopped: none is started.
  HANDLE control = StopEvent ? StartWorker(ControlThreadProc, ControlThreadFinished) : NULL;
  if (!StopEvent) InterlockedExchange(&ControlThreadFinished, 1);
  GestureEvent = CreateEvent(NULL, TRUE, FALSE, NULL);
  InitializeCriticalSection(&StateLock);
  if (StopEvent && GestureEvent)
    GestureThread = StartWorker(GestureThreadProc, GestureThreadFinished);
  else
    InterlockedExchange(&GestureThreadFinished, 1);
  VibrateEvent = CreateEvent(NULL, TRUE, FALSE, NULL);
  VibrateStopEvent = CreateEvent(NULL, FALSE, FALSE, NULL);
  if (StopEvent)
    StateWatchThread = StartWorker(StateWatchThreadProc, StateWatchThreadFinished);
  else
    InterlockedExchange(&StateWatchThreadFinished, 1);
  CloseIfOpen(control);
}

// Waits for the control thread. A control window created after the first
// WM_CLOSE was posted would never see it, so it is posted again at each poll.
void StopControlThread() {
  while (ReadShared(&ControlThreadFinished) != 1) {
    Sleep(FinishedPollMs);
    HWND window = WordWindow(ReadShared(&ControlWindow));
    if (window && ReadShared(&ControlThreadFinished) != 1) PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

// The module's own memory: the configurations and the key names.
void FreeModuleMemory() {
  FreeAllConfigurations();
  if (Host.KeyNameList) LocalFree(Host.KeyNameList);
  Host.KeyNameList = NULL;
  InterlockedExchange(&Host.KeyNameListLength, 0);
}

void UnloadSteps() {
  HWND window = WordWindow(ReadShared(&ControlWindow));
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  if (StopEvent) SetEvent(StopEvent);
  StopControlThread();
  WaitForFinished(GestureThreadFinished);
  CloseIfOpen(GestureThread);
  StopVibrationThread();
  WaitForFinished(StateWatchThreadFinished);
  CloseIfOpen(VibrateStopEvent);
  CloseIfOpen(StateWatchThread);
  CloseIfOpen(GestureEvent);
  DeleteCriticalSection(&StateLock);
  CloseIfOpen(VibrateEvent);
  CloseIfOpen(StopEvent);
  ReleaseAllHeldKeys();
  FreeModuleMemory();
  ReleaseActionCache();
}

}  // namespace

BOOL WINAPI DllMain(HANDLE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    LoadSteps();
  } else if (reason == DLL_PROCESS_DETACH) {
    // At process exit the other threads are already gone and can no longer
    // set their finished flags; as the platform advises, nothing is waited
    // for and no other library is called then, not even to release a held
    // key. Only the module's own memory is given back, which no thread can
    // be reading any more.
    if (reserved)
      FreeModuleMemory();
    else
      UnloadSteps();
  }
  return TRUE;
}
