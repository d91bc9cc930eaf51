// The one place where a configured action is carried out: the rule's action
// for the gesture, the vibration request, then the handler of its type.
#include "actions/execute_action.h"

#include "actions/bluetooth.h"
#include "actions/input_actions.h"
#include "actions/system_actions.h"
#include "tapmux.h"

namespace {

void Dispatch(const Action& action, const WindowRule& rule) {
  switch (action.ActionType) {
    case ActionRunProgram: RunProgram(action.Payload.RunProgram); break;
    case ActionSendKey: SendKey(action.Payload.SendKey); break;
    case ActionTypeText: TypeText(action.Payload.TypeText); break;
    case ActionActivateWindow: ActivateWindow(action.Payload.ActivateWindow); break;
    case ActionCloseForeground: CloseForeground(action.Payload.CloseForeground); break;
    case ActionToggleBluetooth: ToggleBluetooth(action.Payload.ToggleBluetooth); break;
    case ActionToggleWifi: ToggleWifi(); break;
    case ActionPowerControl: PowerControl(action.Payload.PowerControl); break;
    case ActionRotateScreen: RotateScreen(action.Payload.RotateScreen); break;
    case ActionHangUpConnection: HangUpConnection(); break;
    case ActionNativeKeyPress: NativeKeyPress(rule); break;
    default: break;
  }
}

}  // namespace

void ExecuteAction(const Configuration& config, WindowRule* rule, UINT gesture) {
  // No key counts as held down once an action has run, whatever it does.
  LastKeyDown.Store(NoKey);
  if (!rule || gesture >= GestureCount) return;
  const Action* action = rule->GestureActions[gesture];
  if (!action) return;
  // The pulse is asked for before the action, whatever it then achieves.
  if (config.Settings.VibrateOnAction) RequestPulse();
  Dispatch(*action, *rule);
}
