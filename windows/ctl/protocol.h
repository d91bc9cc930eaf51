// The module's side of the conversation: its control window, found by class,
// and the registered messages it understands.
#pragma once

#include <windows.h>

#define CONTROL_WINDOW_CLASS L"_TAPMUX_EVENTS_WND_CLASS_"

struct ProtocolMessages {
  UINT KeyEvent;         // "_KEY_EVENT_MESSAGE_": module to the learning window
  UINT LearningMode;     // "_KEY_LEARNING_MODE_MESSAGE_": wParam 0 off, else on for lParam
  UINT SettingsChanged;  // "_TAPMUX_SETTINGS_CHANGED_MESSAGE_": reload the configuration
  UINT KeyNames;         // "_TAPMUX_REQUEST_KEY_NAMES_": WM_COPYDATA of the names to lParam
  UINT FnKeyCode;        // "_TAPMUX_GET_FN_KEY_CODE_": the FN key's index
};

ProtocolMessages RegisterProtocol();
// The control window, waiting up to `waitMs` for it to appear; NULL if none.
HWND FindControlWindow(DWORD waitMs);
