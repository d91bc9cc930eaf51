// The in-memory configuration: keys, rules, actions, settings, exception
// lists and the per-key press records. Plain records; one Configuration is
// published at a time, and a reload builds the next one aside, every record
// of it in its own arena, and publishes it in one step.
#pragma once

#include "config/arena.h"
#include "platform/platform.h"

// A string of the configuration: its characters, always followed by a NUL
// so that it can be handed to the platform as it is, and its length.
struct String {
  const WCHAR* Chars;
  DWORD Length;
};
extern const String EmptyString;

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

enum Gesture { Click = 0, DoubleClick = 1, LongPress = 2 };
const UINT GestureCount = 3;

// What the registry stores, by name.
enum KeyModes { GestureMode = 0, RemapMode = 1 };  // any other mode takes the key and does nothing
enum MatchTypes { MatchClass = 0, MatchTitle = 1, MatchProcess = 2 };  // any other never matches
const LONG NoKeyMapCode = -1;

enum ActionTypes {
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
enum SendKeyTargets { TargetKeyboardEvent = 0, TargetKeyMessage = 1 };  // others: modifiers only
enum TypeTextMethods { MethodPaste = 0, MethodType = 1 };              // others: nothing
enum PowerTypes { PowerToggleIdle = 0, PowerSuspend = 1, PowerReset = 2 };
enum RotationTypes { RotationToggle = 0, RotationStep = 1 };

// The payloads, one record per action type that has one; the loader reads
// every field, each preset to 0, false or the empty string.
struct RunProgramPayload {
  String Path;
  String Argument;
};
struct SendKeyPayload {
  LONG KeyCode;
  LONG Target;
  BYTE Ctrl, Alt, Shift, Win, RWin;
};
struct TypeTextPayload {
  String Text;
  LONG Method;
};
struct ActivateWindowPayload {
  String Text;
  String Class;
};
struct CloseForegroundPayload {
  BYTE Minimize;
};
struct ToggleBluetoothPayload {
  BYTE Discoverable;
};
struct PowerControlPayload {
  LONG PowerType;
};
struct RotateScreenPayload {
  LONG RotationType;
  LONG RotationAngle;
};

// An action: the head selects the payload. ToggleWifi, HangUpConnection and
// NativeKeyPress have none.
struct Action {
  LONG ActionType;
  union {
    RunProgramPayload RunProgram;
    SendKeyPayload SendKey;
    TypeTextPayload TypeText;
    ActivateWindowPayload ActivateWindow;
    CloseForegroundPayload CloseForeground;
    ToggleBluetoothPayload ToggleBluetooth;
    PowerControlPayload PowerControl;
    RotateScreenPayload RotateScreen;
  } Payload;
};

struct KeyBinding;

struct WindowRule {
  LONG MatchType;
  String WindowText;
  BYTE ProcessKey;
  LONG KeyMode;
  LONG KeyMapCode;
  LONG KeyRepeatInterval;
  BYTE RepeatKey;
  KeyBinding* Owner;
  Action* GestureActions[GestureCount];  // null: the gesture does nothing
#if defined(TAPMUX_EXPLAIN)
  String KeyName;  // the rule's subkey name; no characters for the default rule
#endif
};

// A binding's rules by what they match: for each match type, the first rule
// of that type, and a hash table of the rules' texts giving the first rule
// of each text. Rules with an empty text or another match type are left
// out, as matching passes over them.
struct RuleIndexEntry {
  DWORD Hash;
  DWORD MatchType;  // 0 for a free entry, else the match type + 1
  DWORD Rule;
};
struct RuleIndex {
  DWORD FirstRule[3];  // by match type; RuleCount when there is none
  BYTE Order[3];       // the match types by their first rule, lowest first
  RuleIndexEntry* Entries;
  DWORD Mask;          // entries - 1 (a power of two less one); 0 with no entries
};

struct KeyBinding {
  LONG KeyIndex;
  BYTE FnLayer;
  BYTE Active;
  DWORD RuleCount;
  // Entry 0 is the fallback rule; a null entry is no rule at all.
  WindowRule** Rules;
  RuleIndex Index;
};

// A sequence holds at most this many press times (eight presses). A press
// beyond it, which only a gesture thread held up for long could let happen,
// is taken but forgotten whole: its key-down and its key-up.
const DWORD PressTimeCapacity = 16;

// Changed by the key hook and the gesture thread under StateLock; Idle and
// RemapHeld are also read without it (both threads' quick tests), so they
// are written with the interlocked calls and read with ReadShared.
struct PressState {
  WindowRule* CurrentRule;
  DWORD PressTimes[PressTimeCapacity];
  DWORD PressCount;
  BYTE DroppingPress;  // a key-down found no room: its key-up is forgotten too
  DWORD RepeatBase;
  volatile LONG Idle;
  volatile LONG RemapHeld;
};

struct GlobalSettings {
  DWORD KeyPressTimeout;
  DWORD DoubleClickTimeout;
  DWORD VibrateOnKeyPress;
  DWORD VibrateOnAction;
  DWORD ProcessOnLock;
};
extern const GlobalSettings DefaultSettings;

struct StringList {
  String* Items;
  DWORD Count;
};

// The bindings by KeyId, as positions in the sorted binding array plus one
// (0: none): for key indices below SmallKeyCount, a table by layer and
// index, and a flag for each index that a binding has on either layer; for
// the others, an open-addressing hash table (0 marks a free slot). A
// configuration without bindings has the one free slot of NoBindingSlots.
const DWORD SmallKeyCount = 256;
struct BindingIndex {
  const DWORD* Slots;
  DWORD Mask;
  DWORD SmallKeys[2][SmallKeyCount];
  BYTE SmallKeyBound[SmallKeyCount];
};
extern const DWORD NoBindingSlots[1];

// Everything one load produces. Bindings are sorted by KeyId, and Presses[i]
// is the press record of Bindings[i]; Memory holds every record.
struct Configuration {
  GlobalSettings Settings;
  StringList ClassExceptions;
  StringList TextExceptions;
  StringList ProcessExceptions;
  KeyBinding** Bindings;
  PressState* Presses;
  DWORD BindingCount;
  BindingIndex Index;
  Arena Memory;
};

inline DWORD HashKeyId(const KeyId& id) { return ((DWORD)id.KeyIndex << 1 | id.FnLayer) * 2654435761u; }

// The position of `id` among the configuration's bindings, or -1.
inline LONG FindPosition(const Configuration& config, const KeyId& id) {
  const BindingIndex& index = config.Index;
  if ((DWORD)id.KeyIndex < SmallKeyCount) return (LONG)index.SmallKeys[id.FnLayer != 0][id.KeyIndex] - 1;
  for (DWORD slot = HashKeyId(id) & index.Mask;; slot = (slot + 1) & index.Mask) {
    DWORD entry = index.Slots[slot];
    if (entry == 0) return -1;
    const KeyBinding* binding = config.Bindings[entry - 1];
    if (binding->KeyIndex == id.KeyIndex && binding->FnLayer == id.FnLayer) return (LONG)(entry - 1);
  }
}
// Whether the home slot of `id`, a key index of SmallKeyCount or more, is
// free: then no binding has `id`.
inline bool HomeSlotFree(const Configuration& config, const KeyId& id) {
  return config.Index.Slots[HashKeyId(id) & config.Index.Mask] == 0;
}
// Whether a key index below SmallKeyCount has no binding on either layer.
inline bool SmallKeyUnbound(const Configuration& config, DWORD index) {
  return config.Index.SmallKeyBound[index] == 0;
}
KeyBinding* FindBinding(const Configuration& config, const KeyId& id);
PressState* FindPressState(const Configuration& config, const KeyId& id);
// The rule of `binding` at `index`, or null for an empty entry or out of range.
inline WindowRule* RuleAt(const KeyBinding& binding, DWORD index) {
  return index < binding.RuleCount ? binding.Rules[index] : 0;
}
// The rule that stands for a binding without a "*" rule.
void MakeDefaultRule(WindowRule& rule, KeyBinding* owner);
