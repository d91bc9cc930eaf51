// The in-memory configuration: keys, rules, actions, settings, exception
// lists and the per-key press records. One Configuration is published at a
// time; a reload builds the next one aside and publishes it in one step.
#pragma once

#include "platform/platform.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

typedef std::basic_string<WCHAR> WString;

struct KeyId {
  LONG KeyIndex;
  BYTE FnLayer;
};

inline bool operator<(const KeyId& a, const KeyId& b) {
  if (a.KeyIndex != b.KeyIndex) return a.KeyIndex < b.KeyIndex;
  return a.FnLayer < b.FnLayer;
}
inline bool operator==(const KeyId& a, const KeyId& b) {
  return a.KeyIndex == b.KeyIndex && a.FnLayer == b.FnLayer;
}
inline bool operator!=(const KeyId& a, const KeyId& b) { return !(a == b); }

const KeyId NoKey = {-1, 0};

enum Gesture : UINT { Click = 0, DoubleClick = 1, LongPress = 2 };
const UINT GestureCount = 3;

enum ActionTypes : LONG {
  ActionRunProgram = 1,
  ActionSendKey = 2,
  ActionTypeText = 3,
  ActionActivateWindow = 4,
  ActionCloseForeground = 5,
  ActionToggleBluetooth = 6,
  ActionToggleWifi = 7,
  ActionPowerControl = 8,
  ActionRotateScreen = 9,
  ActionHangUpConnection = 10,
  ActionNativeKeyPress = 11,
};

// An action: the head selects the payload, one variant per type, each with
// its fields at their initial values until the loader reads them.
namespace Payload {
struct RunProgram {
  WString Path;
  WString Argument;
};
struct SendKey {
  LONG KeyCode = -1;
  LONG Target = 0;
  BYTE Ctrl = 0, Alt = 0, Shift = 0, Win = 0, RWin = 0;
};
struct TypeText {
  WString Text;
  LONG Method = 0;
};
struct ActivateWindow {
  WString Text;
  WString Class;
};
struct CloseForeground {
  BYTE Minimize = 0;
};
struct ToggleBluetooth {
  BYTE Discoverable = 0;
};
struct ToggleWifi {};
struct PowerControl {
  LONG PowerType = 0;
};
struct RotateScreen {
  LONG RotationType = 0;
  LONG RotationAngle = 0;
};
struct HangUpConnection {};
struct NativeKeyPress {};
}  // namespace Payload

// Alternative i holds the payload of ActionType i + 1.
typedef std::variant<Payload::RunProgram, Payload::SendKey, Payload::TypeText,
                     Payload::ActivateWindow, Payload::CloseForeground, Payload::ToggleBluetooth,
                     Payload::ToggleWifi, Payload::PowerControl, Payload::RotateScreen,
                     Payload::HangUpConnection, Payload::NativeKeyPress>
    ActionPayload;

struct Action {
  LONG ActionType = 0;
  ActionPayload Payload;
};

// A new action of `type` (1 to 11) with its initial values; null for any other type.
std::unique_ptr<Action> MakeAction(LONG type);

struct KeyBinding;

struct WindowRule {
  LONG MatchType = 0;
  WString WindowText;
  BYTE ProcessKey = 0;
  LONG KeyMode = 0;
  LONG KeyMapCode = -1;
  LONG KeyRepeatInterval = 0;
  BYTE RepeatKey = 0;
  KeyBinding* Owner = nullptr;
  std::unique_ptr<Action> GestureActions[GestureCount];
};

struct KeyBinding {
  LONG KeyIndex = -1;
  BYTE FnLayer = 0;
  BYTE Active = 0;
  DWORD RuleCount = 0;
  // Entry 0 is the fallback rule; an empty entry is no rule at all.
  std::vector<std::unique_ptr<WindowRule>> Rules;
};

struct PressState {
  WindowRule* CurrentRule = nullptr;
  std::vector<DWORD> PressTimes;
  DWORD RepeatBase = 0;
  // Read without StateLock by the key hook and the gesture thread's walk.
  std::atomic<bool> Idle{true};
  std::atomic<bool> RemapHeld{false};
};

struct GlobalSettings {
  DWORD KeyPressTimeout = 300;
  DWORD DoubleClickTimeout = 300;
  DWORD VibrateOnKeyPress = 0;
  DWORD VibrateOnAction = 0;
  DWORD ProcessOnLock = 0;
};

typedef std::map<KeyId, std::unique_ptr<KeyBinding>> BindingTable;
typedef std::map<KeyId, std::unique_ptr<PressState>> PressTable;
typedef std::vector<WString> StringList;

// Everything one load produces. The tables own their records.
struct Configuration {
  GlobalSettings Settings;
  StringList ClassExceptions;
  StringList TextExceptions;
  StringList ProcessExceptions;
  BindingTable Bindings;
  PressTable Presses;
};

KeyBinding* FindBinding(const Configuration& config, const KeyId& id);
PressState* FindPressState(const Configuration& config, const KeyId& id);
// The rule of `binding` at `index`, or null for an empty entry or out of range.
WindowRule* RuleAt(const KeyBinding& binding, DWORD index);
WindowRule MakeDefaultRule(KeyBinding* owner);
