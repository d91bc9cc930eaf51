#include "settings/summary.h"

#include "config/values.h"
#include "settings/choices.h"
#include "settings/key_codes.h"

namespace {

void Append(RegBuffer& text, const char* ascii) { RegBufferAppendAscii(text, ascii); }
void AppendText(RegBuffer& text, const WCHAR* chars, DWORD length) {
  RegBufferAppendUnits(text, (const RegChar*)chars, length);
}
void AppendText(RegBuffer& text, const WCHAR* chars) { AppendText(text, chars, (DWORD)wcslen(chars)); }

void AppendNumber(RegBuffer& text, DWORD number) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = (char)('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) RegBufferAppendUnit(text, (RegChar)digits[--count]);
}

Slot SlotNamed(const Node& node, LONG actionType, const WCHAR* name) {
  DWORD row = FindRow(node.Level, actionType, name);
  Slot slot = {SlotAbsent, 0, NULL, 0};
  return row == ValueCount ? slot : ReadSlot(node, row);
}
LONG NumberOf(const Node& node, LONG actionType, const WCHAR* name) {
  return SlotNamed(node, actionType, name).Number;
}
// A string as the loader reads it: "" when absent or stored otherwise.
void AppendString(RegBuffer& text, const Node& node, LONG actionType, const WCHAR* name) {
  Slot slot = SlotNamed(node, actionType, name);
  if (slot.State == SlotShown) AppendText(text, slot.Text, slot.Length);
}
bool HasString(const Node& node, LONG actionType, const WCHAR* name) {
  Slot slot = SlotNamed(node, actionType, name);
  return slot.State == SlotShown && slot.Length != 0;
}

void AppendKeyCode(RegBuffer& text, LONG code) {
  WCHAR name[KeyCodeNameChars];
  DWORD length = KeyCodeName(code & 0xFF, name);
  AppendText(text, name, length);
}

void SendKey(const Node& action, RegBuffer& text) {
  const WCHAR* const modifiers[5] = {TEXT("Ctrl"), TEXT("Alt"), TEXT("Shift"), TEXT("Win"), TEXT("RWin")};
  Append(text, "sends ");
  for (int m = 0; m < 5; m++) {
    if (NumberOf(action, ActionSendKey, modifiers[m]) == 0) continue;
    AppendText(text, modifiers[m]);
    RegBufferAppendUnit(text, '+');
  }
  LONG code = NumberOf(action, ActionSendKey, TEXT("KeyCode"));
  if (code == NoKeyMapCode)
    Append(text, "no key");
  else
    AppendKeyCode(text, code);
}

void Quoted(RegBuffer& text, const Node& action, LONG actionType, const WCHAR* name) {
  RegBufferAppendUnit(text, '"');
  AppendString(text, action, actionType, name);
  RegBufferAppendUnit(text, '"');
}

void Describe(const Node& action, LONG type, RegBuffer& text) {
  switch (type) {
    case ActionRunProgram:
      Append(text, "runs ");
      AppendString(text, action, type, TEXT("Path"));
      if (HasString(action, type, TEXT("Argument"))) {
        RegBufferAppendUnit(text, ' ');
        AppendString(text, action, type, TEXT("Argument"));
      }
      return;
    case ActionSendKey: return SendKey(action, text);
    case ActionTypeText:
      Append(text, NumberOf(action, type, TEXT("Method")) == MethodType ? "types " : "pastes ");
      return Quoted(text, action, type, TEXT("Text"));
    case ActionActivateWindow:
      Append(text, "brings ");
      if (HasString(action, type, TEXT("Text"))) Quoted(text, action, type, TEXT("Text"));
      if (HasString(action, type, TEXT("Text")) && HasString(action, type, TEXT("Class"))) Append(text, " of ");
      if (HasString(action, type, TEXT("Class"))) AppendString(text, action, type, TEXT("Class"));
      if (!HasString(action, type, TEXT("Text")) && !HasString(action, type, TEXT("Class"))) Append(text, "no window");
      return Append(text, " forward");
    case ActionCloseForeground:
      return Append(text, NumberOf(action, type, TEXT("Minimize")) ? "minimizes the window" : "closes the window");
    case ActionToggleBluetooth:
      return Append(text, NumberOf(action, type, TEXT("Discoverable")) ? "toggles Bluetooth, discoverable"
                                                                         : "toggles Bluetooth");
    case ActionToggleWifi: return Append(text, "toggles Wi-Fi");
    case ActionPowerControl: {
      LONG power = NumberOf(action, type, TEXT("PowerType"));
      return Append(text, power == PowerSuspend ? "suspends"
                          : power == PowerReset ? "resets the device"
                          : power == PowerToggleIdle ? "toggles the screen"
                                                     : "asks for no power state");
    }
    case ActionRotateScreen: {
      if (NumberOf(action, type, TEXT("RotationType")) == RotationStep) return Append(text, "turns the screen a quarter");
      LONG angle = NumberOf(action, type, TEXT("RotationAngle"));
      Append(text, "rotates the screen to ");
      AppendNumber(text, angle >= 1 && angle <= 3 ? (DWORD)angle * 90 : 0);
      return Append(text, " degrees and back");
    }
    case ActionHangUpConnection: return Append(text, "hangs up the connection");
    case ActionNativeKeyPress: return Append(text, "does its own press");
    default: return Append(text, "nothing");
  }
}

bool Fallback(const Node& binding, Node* rule) {
  Node first;
  DWORD count = ListRules(binding, &first, 1);
  if (count == 0 || wcscmp(first.Key->Name, FallbackRuleName) != 0) return false;
  *rule = first;
  return true;
}

}  // namespace

bool SummarizeAction(const Node& action, RegBuffer& text) {
  LONG type = action.Key != NULL ? NumberOf(action, 0, TEXT("ActionType")) : 0;
  Describe(action, type, text);
  return !text.Failed;
}

bool SummarizeRule(const Node& rule, RegBuffer& text, bool* passes) {
  *passes = NumberOf(rule, 0, TEXT("ProcessKey")) == 0;
  if (*passes) {
    Append(text, "passes");
    return !text.Failed;
  }
  LONG mode = NumberOf(rule, 0, TEXT("KeyMode"));
  if (mode == RemapMode) {
    LONG code = NumberOf(rule, 0, TEXT("KeyMapCode"));
    if (code == NoKeyMapCode) {
      Append(text, "is taken");
      return !text.Failed;
    }
    Append(text, "becomes ");
    AppendKeyCode(text, code);
    LONG interval = NumberOf(rule, 0, TEXT("KeyRepeatInterval"));
    if (NumberOf(rule, 0, TEXT("RepeatKey")) != 0 && interval > 0) {
      Append(text, ", repeating every ");
      AppendNumber(text, (DWORD)interval);
      Append(text, " ms");
    }
    return !text.Failed;
  }
  bool any = false;
  for (UINT g = 0; mode == GestureMode && g < GestureCount; g++) {
    Node action = FindAction(rule, (Gesture)g);
    LONG type = action.Key != NULL ? NumberOf(action, 0, TEXT("ActionType")) : 0;
    if (type < ActionRunProgram || type > ActionNativeKeyPress) continue;
    if (any) Append(text, "; ");
    AppendText(text, GestureNames[g]);
    RegBufferAppendUnit(text, ' ');
    Describe(action, type, text);
    any = true;
  }
  if (!any) Append(text, "is taken");
  return !text.Failed;
}

bool SummarizeKey(const SettingsModel& model, const KeyId& id, const WCHAR* name, RegBuffer& text,
                  bool* doesNothing) {
  AppendText(text, name);
  Append(text, ": ");
  Node binding = FindBinding(model, id);
  *doesNothing = true;
  if (binding.Key == NULL) {
    Append(text, "not set");
    return !text.Failed;
  }
  if (NumberOf(binding, 0, TEXT("Active")) == 0) {
    Append(text, "off");
    return !text.Failed;
  }
  Node rule;
  bool passes = true;
  if (Fallback(binding, &rule))
    SummarizeRule(rule, text, &passes);
  else
    Append(text, "passes");
  DWORD others = ListRules(binding, &rule, 0) - (Fallback(binding, &rule) ? 1 : 0);
  *doesNothing = passes && others == 0;
  if (others != 0) {
    Append(text, "; ");
    AppendNumber(text, others);
    Append(text, others == 1 ? " more rule" : " more rules");
  }
  return !text.Failed;
}
