// The module's control protocol, from the application's side: the control
// window found by its class, the five registered messages, and the calls
// that need no window of the application's own.
#pragma once

#include "settings/platform_calls.h"

struct Protocol {
  UINT KeyEvent;         // "_KEY_EVENT_MESSAGE_", posted to the learning window
  UINT LearningMode;     // "_KEY_LEARNING_MODE_MESSAGE_"
  UINT SettingsChanged;  // "_TAPMUX_SETTINGS_CHANGED_MESSAGE_"
  UINT RequestKeyNames;  // "_TAPMUX_REQUEST_KEY_NAMES_"
  UINT GetFnKeyCode;     // "_TAPMUX_GET_FN_KEY_CODE_"
};

void RegisterProtocol(Protocol& protocol);
// The module's control window, or null when no module runs.
HWND FindControlWindow();

// The module reloads its configuration before this returns; false when no
// module runs (the settings take effect at its next start).
bool NotifySettingsChanged(const Protocol& protocol);
// Learning mode on with key events for `window`; false when no module runs
// or it refused the window.
bool SwitchLearningOn(const Protocol& protocol, HWND window);
// Learning mode off; false when no module runs. Learning mode has no
// query: the application switches it off at start-up and on every way out
// of learning, whether or not it was on.
bool SwitchLearningOff(const Protocol& protocol);
// The FN key's index, 0 for none; *answered false when no module runs.
LONG FnKeyIndex(const Protocol& protocol, bool* answered);
