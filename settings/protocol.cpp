/*
 * Talks to the module through window messages whose numbers come from registered strings, so both
 * processes get the same number for the same string. RegisterProtocol fills the Protocol before
 * the other calls use it. The control window is looked up afresh for every call, and a message
 * number of 0, a failed registration, is treated like an absent module.
 */
#include "settings/protocol.h"

namespace {

const WCHAR ControlClass[] = TEXT("_TAPMUX_EVENTS_WND_CLASS_");

}  // namespace

void RegisterProtocol(Protocol& protocol) {
  protocol.KeyEvent = RegisterWindowMessageW(TEXT("_KEY_EVENT_MESSAGE_"));
  protocol.LearningMode = RegisterWindowMessageW(TEXT("_KEY_LEARNING_MODE_MESSAGE_"));
  protocol.SettingsChanged = RegisterWindowMessageW(TEXT("_TAPMUX_SETTINGS_CHANGED_MESSAGE_"));
  protocol.RequestKeyNames = RegisterWindowMessageW(TEXT("_TAPMUX_REQUEST_KEY_NAMES_"));
  protocol.GetFnKeyCode = RegisterWindowMessageW(TEXT("_TAPMUX_GET_FN_KEY_CODE_"));
}

HWND FindControlWindow() { return FindWindowW(ControlClass, NULL); }

bool NotifySettingsChanged(const Protocol& protocol) {
  HWND control = FindControlWindow();
  if (control == NULL || protocol.SettingsChanged == 0) return false;
  SendMessageW(control, protocol.SettingsChanged, 0, 0);
  return true;
}

bool SwitchLearningOn(const Protocol& protocol, HWND window) {
  HWND control = FindControlWindow();
  if (control == NULL || protocol.LearningMode == 0) return false;
  return SendMessageW(control, protocol.LearningMode, 1, (LPARAM)window) == 1;
}

bool SwitchLearningOff(const Protocol& protocol) {
  HWND control = FindControlWindow();
  if (control == NULL || protocol.LearningMode == 0) return false;
  SendMessageW(control, protocol.LearningMode, 0, 0);
  return true;
}

// The answer 0 is a valid one, so *answered is what tells "no FN key" from "nobody to ask".
LONG FnKeyIndex(const Protocol& protocol, bool* answered) {
  HWND control = FindControlWindow();
  *answered = control != NULL && protocol.GetFnKeyCode != 0;
  if (!*answered) return 0;
  return (LONG)SendMessageW(control, protocol.GetFnKeyCode, 0, 0);
}
