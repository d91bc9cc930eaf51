// The control thread: waits for the window manager, creates the hidden
// control window, and answers the configuration application through it.
#include "control/control_thread.h"

#include "config/loader.h"
#include "host/workers.h"
#include "tapmux.h"

namespace {

// The first load waits for the shell: the start-up timer asks at this
// period whether it is ready.
const UINT StartupTimerPeriod = 2000;
// Until the window manager is ready, the control thread asks again at this
// period.
const DWORD WindowManagerPollMs = 1000;

IsAPIReadyProc IsReady;
UINT LearningModeMessage;
UINT SettingsChangedMessage;
UINT KeyNamesMessage;
UINT FnKeyCodeMessage;

bool Is(UINT message, UINT registered) { return registered != 0 && message == registered; }

void RegisterMessages() {
  InterlockedExchange(&KeyEventMessage, (LONG)RegisterWindowMessageW(TEXT("_KEY_EVENT_MESSAGE_")));
  LearningModeMessage = RegisterWindowMessageW(TEXT("_KEY_LEARNING_MODE_MESSAGE_"));
  SettingsChangedMessage = RegisterWindowMessageW(TEXT("_TAPMUX_SETTINGS_CHANGED_MESSAGE_"));
  KeyNamesMessage = RegisterWindowMessageW(TEXT("_TAPMUX_REQUEST_KEY_NAMES_"));
  FnKeyCodeMessage = RegisterWindowMessageW(TEXT("_TAPMUX_GET_FN_KEY_CODE_"));
}

// The window is stored before the flag when switching on and cleared before
// it when switching off, so KeyTrap never posts to a null window.
LRESULT SwitchLearningMode(WPARAM on, LPARAM window) {
  if (!on) {
    InterlockedExchange(&LearningWindow, 0);
    InterlockedExchange(&LearningMode, 0);
    return 1;
  }
  if (!IsWindow((HWND)window)) return 0;
  InterlockedExchange(&LearningWindow, WindowWord((HWND)window));
  InterlockedExchange(&LearningMode, 1);
  return 1;
}

void SendKeyNames(LPARAM window) {
  DWORD length = (DWORD)ReadShared(&Host.KeyNameListLength);
  if (length == 0 || Host.KeyNameList == NULL || !IsWindow((HWND)window)) return;
  COPYDATASTRUCT data;
  data.dwData = 0;
  data.cbData = length;
  data.lpData = Host.KeyNameList;
  SendMessageW((HWND)window, WM_COPYDATA, 0, (LPARAM)&data);
}

void OnStartupTimer(HWND window) {
  if (!IsReady(SH_SHELL)) return;
  KillTimer(window, StartupTimerId);
  LoadConfiguration();
}

LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      RegisterMessages();
      SetTimer(window, StartupTimerId, StartupTimerPeriod, NULL);
      return 0;
    case WM_TIMER:
      if (wParam == StartupTimerId) OnStartupTimer(window);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  if (Is(message, LearningModeMessage)) return SwitchLearningMode(wParam, lParam);
  if (Is(message, SettingsChangedMessage)) {
    LoadConfiguration();
    return 0;
  }
  if (Is(message, KeyNamesMessage)) {
    SendKeyNames(lParam);
    return 0;
  }
  if (Is(message, FnKeyCodeMessage)) return ReadShared(&Host.FnKeyIndex);
  return DefWindowProcW(window, message, wParam, lParam);
}

bool StopRequested() { return WaitForSingleObject(StopEvent, 0) == WAIT_OBJECT_0; }

void CreateControlWindow() {
  WNDCLASSW windowClass;
  memset(&windowClass, 0, sizeof windowClass);
  windowClass.lpfnWndProc = ControlWindowProc;
  windowClass.lpszClassName = CONTROL_WINDOW_CLASS;
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, CONTROL_WINDOW_CLASS, NULL, WS_POPUP, 0, 0, 0, 0, NULL, NULL,
                                NULL, NULL);
  InterlockedExchange(&ControlWindow, WindowWord(window));
}

void RunMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  InterlockedExchange(&ControlWindow, 0);
}

}  // namespace

DWORD WINAPI ControlThreadProc(LPVOID) {
  ThreadStartCall();
  HMODULE core = GetModuleHandleW(TEXT("coredll.dll"));
  IsReady = core ? GetProcAddressAs<IsAPIReadyProc>(core, TEXT("IsAPIReady")) : NULL;
  if (IsReady && !StopRequested()) {
    for (;;) {
      if (ReadShared(&ControlWindow) != 0) {
        RunMessageLoop();
        break;
      }
      if (IsReady(SH_WMGR))
        CreateControlWindow();
      else
        Sleep(WindowManagerPollMs);
      if (StopRequested()) break;
    }
  }
  // A class left registered would keep this module's window procedure after
  // the module is gone, and the next load would use it.
  UnregisterClassW(CONTROL_WINDOW_CLASS, NULL);
  InterlockedExchange(&ControlThreadFinished, 1);
  return 0;
}
