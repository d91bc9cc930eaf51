// Loading the configuration from HKEY_LOCAL_MACHINE\Software\Quorvane.
//
// A load builds a whole new Configuration aside, starting from the settings
// and exception lists in force (an absent value, or a missing root key, keeps
// them), and publishes it in one step. Keys are opened by their full path, one
// at a time, and each is closed before the next is opened. Paths are composed
// in full from the enumerated names: nothing is truncated.
//
// What values of an unexpected size give:
// - a number whose data exceed 4 bytes (the registry reports ERROR_MORE_DATA)
//   gives the preset default, whatever the registry left in the buffer; data
//   of fewer than 4 bytes replace only the low bytes of the preset;
// - a string whose data exceed 2048 bytes gives the empty string;
// - a string that fills all 2048 bytes without a terminating NUL is cut to its
//   first 1023 characters; the text taken never extends past the buffer.
// An enumeration index that fails is skipped; a key that is gone while it is
// enumerated (invalid handle, key deleted) ends the enumeration.
#include "config/loader.h"

#include "config/registry_values.h"
#include "config/text.h"
#include "device/vibration.h"

#include <algorithm>

namespace {

const WCHAR RootPath[] = TEXT("Software\\Quorvane");
const WCHAR ClassExceptionsPath[] = TEXT("Software\\Quorvane\\WindowExceptions\\Class");
const WCHAR TextExceptionsPath[] = TEXT("Software\\Quorvane\\WindowExceptions\\Text");
const WCHAR ProcessExceptionsPath[] = TEXT("Software\\Quorvane\\WindowExceptions\\Process");
const WCHAR KeysPath[] = TEXT("Software\\Quorvane\\Keys");
const WCHAR FallbackRuleName[] = TEXT("*");
const WCHAR* const GestureNames[GestureCount] = {TEXT("Click"), TEXT("DoubleClick"),
                                                 TEXT("LongPress")};

HKEY OpenKey(const WString& path) {
  HKEY key = NULL;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) return NULL;
  return key;
}

WString Child(const WString& path, const WString& name) { return path + TEXT("\\") + name; }

LONG ReadSigned(HKEY key, LPCWSTR name) { return (LONG)ReadNumber(key, name, 0); }
BYTE ReadFlag(HKEY key, LPCWSTR name) { return ReadNumber(key, name, 0) != 0; }

// Reads the payload values of an action's type, each preset to its default.
struct PayloadReader {
  HKEY key;
  void operator()(Payload::RunProgram& p) const {
    p.Path = ReadStringValue(key, TEXT("Path"));
    p.Argument = ReadStringValue(key, TEXT("Argument"));
  }
  void operator()(Payload::SendKey& p) const {
    p.KeyCode = ReadSigned(key, TEXT("KeyCode"));
    p.Target = ReadSigned(key, TEXT("Target"));
    p.Ctrl = ReadFlag(key, TEXT("Ctrl"));
    p.Shift = ReadFlag(key, TEXT("Shift"));
    p.Alt = ReadFlag(key, TEXT("Alt"));
    p.Win = ReadFlag(key, TEXT("Win"));
    p.RWin = ReadFlag(key, TEXT("RWin"));
  }
  void operator()(Payload::TypeText& p) const {
    p.Text = ReadStringValue(key, TEXT("Text"));
    ConvertTextEscapes(p.Text);
    p.Method = ReadSigned(key, TEXT("Method"));
  }
  void operator()(Payload::ActivateWindow& p) const {
    p.Class = ReadStringValue(key, TEXT("Class"));
    p.Text = ReadStringValue(key, TEXT("Text"));
  }
  void operator()(Payload::CloseForeground& p) const { p.Minimize = ReadFlag(key, TEXT("Minimize")); }
  void operator()(Payload::ToggleBluetooth& p) const {
    p.Discoverable = ReadFlag(key, TEXT("Discoverable"));
  }
  void operator()(Payload::ToggleWifi&) const {}
  void operator()(Payload::PowerControl& p) const { p.PowerType = ReadSigned(key, TEXT("PowerType")); }
  void operator()(Payload::RotateScreen& p) const {
    p.RotationType = ReadSigned(key, TEXT("RotationType"));
    p.RotationAngle = ReadSigned(key, TEXT("RotationAngle"));
  }
  void operator()(Payload::HangUpConnection&) const {}
  void operator()(Payload::NativeKeyPress&) const {}
};

std::unique_ptr<Action> LoadAction(const WString& path) {
  HKEY key = OpenKey(path);
  if (!key) return nullptr;
  std::unique_ptr<Action> action = MakeAction(ReadSigned(key, TEXT("ActionType")));
  if (action) std::visit(PayloadReader{key}, action->Payload);
  RegCloseKey(key);
  return action;
}

std::unique_ptr<WindowRule> LoadRule(const WString& path, KeyBinding* owner) {
  HKEY key = OpenKey(path);
  if (!key) return nullptr;
  std::unique_ptr<WindowRule> rule(new WindowRule());
  rule->ProcessKey = ReadFlag(key, TEXT("ProcessKey"));
  rule->MatchType = ReadSigned(key, TEXT("MatchType"));
  rule->WindowText = ReadStringValue(key, TEXT("WindowText"));
  rule->KeyMode = ReadSigned(key, TEXT("KeyMode"));
  rule->KeyMapCode = ReadSigned(key, TEXT("KeyMapCode"));
  rule->KeyRepeatInterval = ReadSigned(key, TEXT("KeyRepeatInterval"));
  rule->RepeatKey = ReadFlag(key, TEXT("RepeatKey"));
  rule->Owner = owner;
  RegCloseKey(key);
  if (rule->KeyMode == 0)
    for (UINT g = 0; g < GestureCount; g++) rule->GestureActions[g] = LoadAction(Child(path, GestureNames[g]));
  return rule;
}

// The rule names of a binding key with "*" moved to the front; false when
// there is no "*" rule, so entry 0 is left for the default rule.
bool FallbackFirst(StringList& names) {
  auto fallback = std::find(names.begin(), names.end(), FallbackRuleName);
  if (fallback == names.end()) return false;
  std::rotate(names.begin(), fallback, fallback + 1);
  return true;
}

void LoadBinding(Configuration& config, const KeyId& id) {
  if (FindBinding(config, id)) return;
  WString path = Child(KeysPath, CanonicalKeyName(id));
  HKEY key = OpenKey(path);
  if (!key) return;
  KeyBinding* binding = new KeyBinding();
  config.Bindings[id].reset(binding);
  binding->KeyIndex = id.KeyIndex;
  binding->FnLayer = id.FnLayer;
  binding->Active = ReadFlag(key, TEXT("Active"));
  StringList names;
  EnumerateNames(key, names, true);
  RegCloseKey(key);

  bool hasFallback = FallbackFirst(names);
  binding->RuleCount = (hasFallback ? 0 : 1) + (DWORD)names.size();
  binding->Rules.resize(binding->RuleCount);
  DWORD next = 0;
  if (!hasFallback) binding->Rules[next++].reset(new WindowRule(MakeDefaultRule(binding)));
  for (const WString& name : names) binding->Rules[next++] = LoadRule(Child(path, name), binding);
}

std::vector<KeyId> ReadKeyIds() {
  std::vector<KeyId> ids;
  HKEY key = OpenKey(KeysPath);
  if (!key) return ids;
  StringList names;
  EnumerateNames(key, names, true);
  RegCloseKey(key);
  for (const WString& name : names) {
    KeyId id;
    if (ParseKeyId(name, &id)) ids.push_back(id);
  }
  return ids;
}

void ReadSettings(HKEY root, GlobalSettings& s) {
  s.KeyPressTimeout = ReadNumber(root, TEXT("KeyPressTimeout"), s.KeyPressTimeout);
  s.DoubleClickTimeout = ReadNumber(root, TEXT("DoubleClickTimeout"), s.DoubleClickTimeout);
  s.VibrateOnKeyPress = ReadNumber(root, TEXT("VibrateOnKeyPress"), s.VibrateOnKeyPress);
  s.VibrateOnAction = ReadNumber(root, TEXT("VibrateOnAction"), s.VibrateOnAction);
  s.ProcessOnLock = ReadNumber(root, TEXT("ProcessOnLock"), s.ProcessOnLock);
}

void ReadExceptions(const WString& path, StringList& list) {
  list.clear();
  HKEY key = OpenKey(path);
  if (!key) return;
  EnumerateNames(key, list, false);
  RegCloseKey(key);
}

// A configuration with the settings and lists in force and empty tables.
Configuration* EmptyTablesFromCurrent() {
  const Configuration& current = *CurrentConfiguration();
  Configuration* next = new Configuration();
  next->Settings = current.Settings;
  next->ClassExceptions = current.ClassExceptions;
  next->TextExceptions = current.TextExceptions;
  next->ProcessExceptions = current.ProcessExceptions;
  return next;
}

}  // namespace

bool ParseKeyId(const WString& name, KeyId* id) {
  size_t plus = name.find(TEXT('+'));
  WString number = name;
  id->FnLayer = 0;
  if (plus != WString::npos) {
    if (_wcsicmp(name.substr(0, plus).c_str(), TEXT("FN")) != 0) return false;
    number = name.substr(plus + 1);
    id->FnLayer = 1;
  }
  id->KeyIndex = wcstol(number.c_str(), NULL, 10);
  return true;
}

WString CanonicalKeyName(const KeyId& id) {
  WCHAR number[16];
  swprintf(number, 16, TEXT("%d"), id.KeyIndex);
  return (id.FnLayer ? WString(TEXT("FN+")) : WString()) + number;
}

void ConvertTextEscapes(WString& text) {
  ReplaceFirst(text, TEXT("\\r"), TEXT("\r"));
  ReplaceFirst(text, TEXT("\\n"), TEXT("\n"));
  ReplaceFirst(text, TEXT("\\t"), TEXT("\t"));
}

void ClearConfiguration() { PublishConfiguration(EmptyTablesFromCurrent()); }

void LoadConfiguration() {
  std::unique_ptr<Configuration> next(EmptyTablesFromCurrent());
  HKEY root = OpenKey(RootPath);
  if (!root) {
    PublishConfiguration(next.release());
    return;
  }
  ReadSettings(root, next->Settings);
  RegCloseKey(root);
  ReadExceptions(ClassExceptionsPath, next->ClassExceptions);
  ReadExceptions(TextExceptionsPath, next->TextExceptions);
  ReadExceptions(ProcessExceptionsPath, next->ProcessExceptions);
  for (const KeyId& id : ReadKeyIds()) LoadBinding(*next, id);
  for (const auto& entry : next->Bindings) next->Presses[entry.first].reset(new PressState());

  GlobalSettings settings = next->Settings;
  PublishConfiguration(next.release());
  if (settings.VibrateOnKeyPress || settings.VibrateOnAction)
    StartVibrationThread();
  else
    StopVibrationThread();
}
