// The one place where a configured action is carried out: the rule's action
// for the gesture, the vibration request, then the handler of its type.
#include "actions/execute_action.h"

#include "actions/input_actions.h"
#include "actions/system_actions.h"
#include "tapmux.h"

namespace {

// Runs the handler of `action`'s type. The loader makes every payload
// alternative match its type; get_if keeps a mismatch a no-op instead of
// an exception thrown into the host's thread.
void Dispatch(const Action& action, const WindowRule& rule) {
  const ActionPayload& p = action.Payload;
  switch (action.ActionType) {
    case ActionRunProgram:
      if (auto* a = std::get_if<Payload::RunProgram>(&p)) RunProgram(*a);
      break;
    case ActionSendKey:
      if (auto* a = std::get_if<Payload::SendKey>(&p)) SendKey(*a);
      break;
    case ActionTypeText:
      if (auto* a = std::get_if<Payload::TypeText>(&p)) TypeText(*a);
      break;
    case ActionActivateWindow:
      if (auto* a = std::get_if<Payload::ActivateWindow>(&p)) ActivateWindow(*a);
      break;
    case ActionCloseForeground:
      if (auto* a = std::get_if<Payload::CloseForeground>(&p)) CloseForeground(*a);
      break;
    case ActionToggleBluetooth:
      if (auto* a = std::get_if<Payload::ToggleBluetooth>(&p)) ToggleBluetooth(*a);
      break;
    case ActionToggleWifi:
      ToggleWifi();
      break;
    case ActionPowerControl:
      if (auto* a = std::get_if<Payload::PowerControl>(&p)) PowerControl(*a);
      break;
    case ActionRotateScreen:
      if (auto* a = std::get_if<Payload::RotateScreen>(&p)) RotateScreen(*a);
      break;
    case ActionHangUpConnection:
      HangUpConnection();
      break;
    case ActionNativeKeyPress:
      NativeKeyPress(rule);
      break;
    default:
      break;
  }
}

}  // namespace

void ExecuteAction(const Configuration& config, WindowRule* rule, UINT gesture) {
  // No key counts as held down once an action has run, whatever it does.
  LastKeyDown.Store(NoKey);
  if (!rule || gesture >= GestureCount) return;
  const Action* action = rule->GestureActions[gesture].get();
  if (!action) return;
  // The pulse is asked for before the action, whatever it then achieves.
  if (config.Settings.VibrateOnAction) RequestPulse();
  Dispatch(*action, *rule);
}
