/*
 * Pairs the rows of the configuration's value table with explanatory texts, and puts names, kinds
 * and number ranges into words. A row and its text are joined by level, action type and name: Rows
 * lists the table rows of one group, and TextOf finds the text for each. The action types have a
 * list of their own, which ActionName searches. The texts are constant tables built on first use
 * and kept until the program ends, so pointers into them stay valid. Names from the configuration
 * headers are wide strings and pass through Utf8 before they are compared or returned.
 */
#include "tools/names/value_texts.h"

#include "config/model.h"

#include "platform/text/utf8.h"

namespace reference {
namespace {

// The text has to end with a NUL, since the string's length is found by it. The conversion
// compiles only where WCHAR is char16_t.
std::string Utf8(const WCHAR* text) { return text::Narrow(std::u16string(text)); }

}  // namespace

// An entry is found by its first three fields together, because a name alone is not unique: "Text"
// occurs under both ActionTypeText and ActionActivateWindow. The action type is 0 for values that
// do not belong to one particular action, ActionType itself included. An entry that ends after its
// first flag leaves outsideFails false. A changed name, level or action type here must change in
// the value table as well, or TextOf no longer finds the entry.
const std::vector<ValueText>& ValueTexts() {
  static const std::vector<ValueText> texts = {
      {SettingsLevel, 0, "KeyPressTimeout",
       "milliseconds a key is held before its sequence ends as a LongPress, while the key is still down",
       "read as unsigned: over 24 days, so the key practically never makes a LongPress", false, true},
      {SettingsLevel, 0, "DoubleClickTimeout",
       "milliseconds after a release within which a second press makes a DoubleClick; only a rule with a "
       "DoubleClick action waits for it, so such a rule's Click comes this long after the release",
       "read as unsigned: over 24 days, so such a Click practically never comes", false, true},
      {SettingsLevel, 0, "VibrateOnKeyPress", "not 0: a vibration pulse on every key-down the host offers", "",
       false},
      {SettingsLevel, 0, "VibrateOnAction",
       "not 0: every action that runs asks for a vibration pulse as it starts; the vibration thread plays it "
       "(the vibrator on for 25 ms) when it next runs, so a quick action has done its work before the pulse",
       "", false},
      {SettingsLevel, 0, "ProcessOnLock",
       "0: while the device is locked (\"Lock\" under HKEY_LOCAL_MACHINE\\System\\State) every key passes; "
       "not 0: keys are handled as when unlocked",
       "", false},
      {BindingLevel, 0, "Active", "not 0: the binding is used; 0 or absent: every event of the key passes", "",
       true},
      {RuleLevel, 0, "ProcessKey",
       "not 0: the rule takes the key (gestures or remap); 0 or absent: the key passes to the host", "", false},
      {RuleLevel, 0, "MatchType",
       "what WindowText is compared with: 0 the foreground window's class, 1 its title (both exactly, case "
       "counting), 2 its process's file name (the part after the last backslash, any case)",
       "the rule never matches", false, true},
      {RuleLevel, 0, "WindowText",
       "the class, title or process file name the rule is for; a class or title is compared as read, at most "
       "63 characters, and a process name at most 99, so a longer text never matches; empty: never matches",
       "", false},
      {RuleLevel, 0, "KeyMode",
       "0: gestures (the Click, DoubleClick and LongPress subkeys); 1: remap to KeyMapCode", "the rule takes the key and does nothing",
       false},
      {RuleLevel, 0, "KeyMapCode",
       "remap: the virtual key pressed with the key and released with it (keybd_event, flags 0x4 and 0x6); "
       "only its low byte is sent (300 "
       "sends 44, VK_SNAPSHOT); -1: the key is taken and nothing is sent; absent: VK 0 is sent, which no "
       "application acts on",
       "its low byte is sent", true},
      {RuleLevel, 0, "KeyRepeatInterval",
       "remap with RepeatKey: milliseconds between repeated key-downs while the key is held; the first comes "
       "200 ms plus this after the key-down",
       "no repeat", false, true},
      {RuleLevel, 0, "RepeatKey", "remap: not 0 repeats the mapped key while the key is held", "", false},
      {ActionLevel, 0, "ActionType", "which action the gesture runs (the action types above)",
       "the gesture has no action", true, true},
      {ActionLevel, ActionRunProgram, "Path", "the program or document opened (ShellExecuteEx, verb \"Open\"); empty: nothing runs",
       "", true},
      {ActionLevel, ActionRunProgram, "Argument", "the command line handed to it; empty: none", "", false},
      {ActionLevel, ActionSendKey, "KeyCode",
       "the virtual key sent, its low byte; -1 sends nothing, not even the modifiers; absent: VK 0, which no "
       "application acts on; VK_F4 (0x73) also switches the display on first",
       "its low byte is sent", true},
      {ActionLevel, ActionSendKey, "Target",
       "0: a key-down and key-up as keyboard events (keybd_event with the flags 0x4, KEYEVENTF_SILENT, and "
       "0x6 with KEYEVENTF_KEYUP); 1: a key message pair to the focus window (PostKeybdMessage), KeyCode as "
       "both the key and its character",
       "only the modifiers are pressed and released", false, true},
      {ActionLevel, ActionSendKey, "Ctrl", "not 0: Ctrl is held around the key", "", false},
      {ActionLevel, ActionSendKey, "Alt", "not 0: Alt is held around the key", "", false},
      {ActionLevel, ActionSendKey, "Shift", "not 0: Shift is held around the key", "", false},
      {ActionLevel, ActionSendKey, "Win", "not 0: the left Windows key is held around the key", "", false},
      {ActionLevel, ActionSendKey, "RWin", "not 0: the right Windows key is held around the key", "", false},
      {ActionLevel, ActionTypeText, "Text",
       "the text; its first \\r, first \\n and first \\t become a carriage return, a line feed and a tab "
       "(later ones stay as written)",
       "", false},
      {ActionLevel, ActionTypeText, "Method",
       "0: put on the clipboard and pasted with Ctrl+V; 1: typed as key messages, one per character (the "
       "first carriage return is dropped)",
       "nothing happens", false, true},
      {ActionLevel, ActionActivateWindow, "Text", "the title of the window brought to the front; empty: any", "", false},
      {ActionLevel, ActionActivateWindow, "Class",
       "the class of the window brought to the front; empty: any; both empty: the desktop", "", false},
      {ActionLevel, ActionCloseForeground, "Minimize",
       "not 0: the foreground window is minimised instead of closed", "", false},
      {ActionLevel, ActionToggleBluetooth, "Discoverable",
       "not 0: the radio comes on discoverable (through the Bluetooth library), else connectable", "", false},
      {ActionLevel, ActionPowerControl, "PowerType",
       "0: toggles between on and idle; 1: suspends; 2: resets the device", "a request that names no state",
       false, true},
      {ActionLevel, ActionRotateScreen, "RotationType",
       "0: toggles between 0 degrees and RotationAngle; 1: a quarter turn each time (0, 270, 180, 90, 0)",
       "turns to 0 degrees", false},
      {ActionLevel, ActionRotateScreen, "RotationAngle", "the toggle's angle: 1 90, 2 180, 3 270 degrees",
       "0 degrees", false},
  };
  return texts;
}

// Searches the entries in order and returns the first whose level, action type and name all agree.
// The pointer leads into the static table, so the caller does not free it, and it may be kept.
const ValueText* TextOf(const ValueDef& def) {
  // Converted once before the loop; the comparison below is then one of contents, std::string
  // against a C string, and case counts.
  std::string name = Utf8(def.Name);
  for (const ValueText& t : ValueTexts())
    if (t.level == def.Level && t.actionType == def.ActionType && name == t.name) return &t;
  return nullptr;
}

// Keeps the order of the value table. Only an exact action type matches, so the rows of
// ActionSendKey do not include those filed under action type 0; a caller that wants both asks
// twice. A group without rows gives an empty vector.
std::vector<Row> Rows(int level, int actionType) {
  std::vector<Row> rows;
  // def points at the row in Values itself, while the name is a converted copy that the Row owns.
  for (DWORD i = 0; i < ValueCount; i++)
    if (Values[i].Level == level && Values[i].ActionType == actionType) rows.push_back({&Values[i], Utf8(Values[i].Name)});
  return rows;
}

// ActionName takes its names from this list too, so a new action type needs an entry here to have
// a name at all. The order matters only to callers that walk the list.
const std::vector<ActionText>& ActionTexts() {
  static const std::vector<ActionText> texts = {
      {ActionRunProgram, "RunProgram", "opens Path with Argument"},
      {ActionSendKey, "SendKey", "sends KeyCode with the modifiers, pressed in the order Ctrl, Shift, Alt, Win, RWin "
                                 "and released in reverse"},
      {ActionTypeText, "TypeText", "pastes or types Text"},
      {ActionActivateWindow, "ActivateWindow", "brings the first window of that class and title to the front"},
      {ActionCloseForeground, "CloseForeground",
       "closes the foreground window: one with an OK button, a maximisable one or the explorer (class "
       "\"Explore\") through Right-Windows + F6, any other with WM_CLOSE, and minimises it when it is still in "
       "front; with Minimize, minimises it. The desktop and no window: nothing"},
      {ActionToggleBluetooth, "ToggleBluetooth",
       "switches the radio off when it is on and on when it is off: through the Bluetooth stack's tray window "
       "(class WCE_BTTRAY) when there is one, else through bthutil.dll"},
      {ActionToggleWifi, "ToggleWifi",
       "powers the first network adapter listed under HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\"
       "Power\\State fully on when it is off (D4), else off"},
      {ActionPowerControl, "PowerControl", "requests the power state PowerType names"},
      {ActionRotateScreen, "RotateScreen", "turns the screen; nothing when the display reports no orientation"},
      {ActionHangUpConnection, "HangUpConnection", "ends the first active data connection"},
      {ActionNativeKeyPress, "NativeKeyPress",
       "replays the rule's own key through the host keyboard driver (down, held, up, 10 ms apart), so that it "
       "does what it does without tapmux"},
  };
  return texts;
}

// Takes a long, so that a number read from a configuration can be passed as it is. An unknown type
// gives an empty string and not null, so the result can go straight into a std::string.
const char* ActionName(long type) {
  for (const ActionText& a : ActionTexts())
    if (a.type == type) return a.name;
  return "";
}

// The leading :: is needed: inside this namespace the plain name would mean the function itself
// and not the configuration's constant. The same holds for KeysPath and FallbackRuleName below.
std::string RootPath() { return Utf8(::RootPath); }
std::string KeysPath() { return Utf8(::KeysPath); }
// The index goes straight into the array, here and in GestureName, so the caller has to keep it
// within 0 to 2.
std::string ExceptionPath(int which) { return Utf8(ExceptionPaths[which]); }
std::string GestureName(int gesture) { return Utf8(GestureNames[gesture]); }
std::string FallbackRuleName() { return Utf8(::FallbackRuleName); }

// The words come without an article, so the caller adds one where a sentence needs it.
std::string KindWords(int kind) {
  switch (kind) {
    case NumberKind: return "number";
    case FlagKind: return "flag";
    case StringKind: return "string";
    // Stands for EscapedKind, and would also answer for a kind added later without a case of its
    // own.
    default: return "string, escapes";
  }
}

// Strings are settled first, by their length, and their Low and High are not looked at. For
// numbers the wording goes from the widest range to the narrowest, and Also is added last.
std::string RangeWords(const ValueDef& def) {
  if (def.Kind == StringKind || def.Kind == EscapedKind) return "up to 1023 characters";
  // The whole range of a signed 32-bit number. Also is not mentioned here, since such a number
  // lies inside the range already.
  if (def.Low == (LONG)0x80000000 && def.High == 0x7FFFFFFF) return "any";
  std::string words = std::to_string(def.Low) + " to " + std::to_string(def.High);
  // An upper end at the 32-bit maximum is no real limit, so 0 to 2147483647 reads "0 or more".
  if (def.High == 0x7FFFFFFF) words = std::to_string(def.Low) + " or more";
  // Also is one extra number outside the range, and 0 means there is none: Low 1, High 254 and
  // Also -1 give "1 to 254, or -1".
  if (def.Also != 0) words += ", or " + std::to_string(def.Also);
  return words;
}

// The value is a long long, so that a number too large for 32 bits, such as 4294967295, is
// compared as written and does not wrap to -1.
bool InRange(const ValueDef& def, long long value) {
  // Without the test of Also against 0, a row from 1 to 254 with no extra number would accept 0.
  return (value >= def.Low && value <= def.High) || (def.Also != 0 && value == def.Also);
}

}  // namespace reference
