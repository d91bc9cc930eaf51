#include "windows/ctl/protocol.h"

ProtocolMessages RegisterProtocol() {
  ProtocolMessages m;
  m.KeyEvent = RegisterWindowMessageW(L"_KEY_EVENT_MESSAGE_");
  m.LearningMode = RegisterWindowMessageW(L"_KEY_LEARNING_MODE_MESSAGE_");
  m.SettingsChanged = RegisterWindowMessageW(L"_TAPMUX_SETTINGS_CHANGED_MESSAGE_");
  m.KeyNames = RegisterWindowMessageW(L"_TAPMUX_REQUEST_KEY_NAMES_");
  m.FnKeyCode = RegisterWindowMessageW(L"_TAPMUX_GET_FN_KEY_CODE_");
  return m;
}

HWND FindControlWindow(DWORD waitMs) {
  DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindWindowW(CONTROL_WINDOW_CLASS, NULL);
    // Looks before testing the time, so a wait of 0 still tries once. The unsigned difference
    // stays right when the tick counter wraps.
    if (window || GetTickCount() - start >= waitMs) return window;
    Sleep(50);
  }
}
