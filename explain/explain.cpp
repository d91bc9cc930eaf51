// The explanations' text and the dump of a published configuration; empty
// unless TAPMUX_EXPLAIN is defined.
#include "explain/explain.h"

#if defined(TAPMUX_EXPLAIN)

#include "config/key_names.h"
#include "config/publication.h"
#include "config/registry_values.h"
#include "config/text.h"
#include "config/values.h"
#include "hook/classify_presses.h"
#include "hook/foreground.h"

#include <stdarg.h>

namespace {

const DWORD LineChars = 1200;
// The settings rows the load in progress found in the registry, one bit
// each; the control thread's.
DWORD SettingsFoundInLoad;
const WCHAR Prefix[] = TEXT("tapmux: ");

struct Line {
  WCHAR Chars[LineChars];
  DWORD Length;
};

void Append(Line& line, const WCHAR* text) {
  while (*text != 0 && line.Length < LineChars - 1) line.Chars[line.Length++] = *text++;
  line.Chars[line.Length] = 0;
}

void AppendNumber(Line& line, const WCHAR* format, unsigned value) {
  WCHAR digits[16];
  swprintf(digits, 16, format, value);
  Append(line, digits);
}

void Format(Line& line, const WCHAR* format, va_list arguments) {
  for (const WCHAR* at = format; *at != 0; at++) {
    WCHAR next = at[1];
    if (*at != TEXT('%') || (next != TEXT('d') && next != TEXT('u') && next != TEXT('s'))) {
      WCHAR one[2] = {*at, 0};
      Append(line, one);
      continue;
    }
    at++;
    if (next == TEXT('s')) {
      const WCHAR* text = va_arg(arguments, const WCHAR*);
      Append(line, text != NULL ? text : TEXT(""));
    } else {
      AppendNumber(line, next == TEXT('d') ? TEXT("%d") : TEXT("%u"), va_arg(arguments, unsigned));
    }
  }
}

const WCHAR* const ActionNames[12] = {
    TEXT("no action"),      TEXT("RunProgram"),     TEXT("SendKey"),          TEXT("TypeText"),
    TEXT("ActivateWindow"), TEXT("CloseForeground"), TEXT("ToggleBluetooth"), TEXT("ToggleWifi"),
    TEXT("PowerControl"),   TEXT("RotateScreen"),   TEXT("HangUpConnection"), TEXT("NativeKeyPress")};

const WCHAR* ActionName(const Action* action) {
  return action != NULL && action->ActionType >= 1 && action->ActionType <= 11 ? ActionNames[action->ActionType]
                                                                               : ActionNames[0];
}

const WCHAR* const ExceptionNames[3] = {TEXT("Class"), TEXT("Text"), TEXT("Process")};

// The rows of one level (and one action type) of the table, as "value NAME=VALUE".
void WriteValues(BYTE level, BYTE actionType, const void* record) {
  for (DWORD i = 0; i < ValueCount; i++) {
    const ValueDef& def = Values[i];
    if (def.Level != level || def.ActionType != actionType) continue;
    const BYTE* field = (const BYTE*)record + def.Offset;
    if (def.Kind == StringKind || def.Kind == EscapedKind)
      Explain(TEXT("value %s=%s"), def.Name, ((const String*)field)->Chars);
    else if (def.Kind == FlagKind)
      Explain(TEXT("value %s=%u"), def.Name, (unsigned)*field);
    else
      Explain(def.Unsigned ? TEXT("value %s=%u") : TEXT("value %s=%d"), def.Name, *(const unsigned*)field);
  }
}

void WriteRule(const WindowRule& rule) {
  if (rule.KeyName.Chars != NULL)
    Explain(TEXT("rule %s"), rule.KeyName.Chars);
  else
    Explain(TEXT("default rule"));
  WriteValues(RuleLevel, 0, &rule);
  for (UINT g = 0; g < GestureCount; g++) {
    const Action* action = rule.GestureActions[g];
    if (action == NULL) continue;
    Explain(TEXT("action %s"), GestureNames[g]);
    WriteValues(ActionLevel, 0, action);
    WriteValues(ActionLevel, (BYTE)action->ActionType, &action->Payload);
  }
}

// Rules in the order they are tried: the binding's own, then entry 0.
void WriteBinding(const KeyBinding& binding) {
  KeyId id = {binding.KeyIndex, binding.FnLayer};
  Explain(TEXT("binding %s"), KeyTextOf(id).Chars);
  WriteValues(BindingLevel, 0, &binding);
  for (DWORD i = 1; i <= binding.RuleCount; i++) {
    const WindowRule* rule = RuleAt(binding, i % binding.RuleCount);
    if (rule != NULL) WriteRule(*rule);
  }
}

}  // namespace

void Explain(const WCHAR* format, ...) {
  Line line = {{0}, 0};
  Append(line, Prefix);
  va_list arguments;
  va_start(arguments, format);
  Format(line, format, arguments);
  va_end(arguments);
  OutputDebugStringW(line.Chars);
}

KeyText KeyTextOf(const KeyId& id) {
  KeyText text;
  CanonicalKeyName(id, text.Chars);
  return text;
}

void ExplainGesture(const GlobalSettings& settings, const WindowRule& rule, UINT gesture, UINT reason) {
  KeyId id = {rule.Owner != NULL ? rule.Owner->KeyIndex : -1, rule.Owner != NULL ? rule.Owner->FnLayer : (BYTE)0};
  const WCHAR* why = TEXT("another key went down");
  unsigned ms = 0;
  if (reason == HeldPastKeyPressTimeout) {
    why = TEXT("held for KeyPressTimeout, %u ms");
    ms = settings.KeyPressTimeout;
  } else if (reason == SecondPress) {
    why = TEXT("pressed again before the Click was due");
  } else if (reason == DoubleClickTimeoutPassed) {
    why = TEXT("no second press within DoubleClickTimeout, %u ms");
    ms = settings.DoubleClickTimeout;
  } else if (reason == NoDoubleClickAction) {
    why = TEXT("released, and the rule has no DoubleClick action to wait for");
  }
  WCHAR text[128];
  swprintf(text, 128, why, ms);
  const Action* action = gesture < GestureCount ? rule.GestureActions[gesture] : NULL;
  if (action != NULL)
    Explain(TEXT("Keys\\%s: %s (%s): runs %s"), KeyTextOf(id).Chars, GestureNames[gesture], text, ActionName(action));
  else
    Explain(TEXT("Keys\\%s: %s (%s): the rule has no %s action"), KeyTextOf(id).Chars, GestureNames[gesture], text,
            GestureNames[gesture]);
}

// What the rules of `binding` compared in the foreground when none matched:
// the class, title and process name that its rules' match types read, or
// that no window is in front.
void DescribeForeground(const KeyBinding& binding, const ForegroundQuery* query, Line& line) {
  static const WCHAR* const matchNames[3] = {TEXT("class"), TEXT("title"), TEXT("process")};
  if (query != NULL && query->WindowAsked && query->Window == NULL) {
    Append(line, TEXT("no window is in front"));
    return;
  }
  for (int type = MatchClass; type <= MatchProcess && query != NULL; type++) {
    if (binding.Index.FirstRule[type] >= binding.RuleCount) continue;
    const WCHAR* text = type == MatchClass ? query->ClassName : type == MatchTitle ? query->WindowText
                                                                                   : query->ProcessName;
    if (line.Length != 0) Append(line, TEXT(", "));
    Append(line, matchNames[type]);
    Append(line, TEXT(" \""));
    Append(line, text != NULL ? text : TEXT(""));
    Append(line, TEXT("\""));
  }
  if (line.Length == 0) Append(line, TEXT("no rule names a class, title or process"));
}

void ExplainRule(const KeyBinding& binding, const WindowRule* rule, const WCHAR* kept, const ForegroundQuery* query) {
  static const WCHAR* const matchNames[3] = {TEXT("class"), TEXT("title"), TEXT("process")};
  KeyId id = {binding.KeyIndex, binding.FnLayer};
  const KeyText keyText = KeyTextOf(id);
  const WCHAR* key = keyText.Chars;
  if (rule == NULL) {
    Explain(TEXT("Keys\\%s: no rule could be read: passes"), key);
  } else if (kept != NULL) {
    Explain(TEXT("Keys\\%s: rule \"%s\", %s"), key,
            rule->KeyName.Chars != NULL ? rule->KeyName.Chars : TEXT("(default)"), kept);
  } else if (rule != RuleAt(binding, 0)) {
    bool known = rule->MatchType >= MatchClass && rule->MatchType <= MatchProcess;
    Explain(TEXT("Keys\\%s: rule \"%s\" matches the foreground's %s \"%s\""), key, rule->KeyName.Chars,
            known ? matchNames[rule->MatchType] : TEXT("?"), rule->WindowText.Chars);
  } else if (binding.RuleCount <= 1) {
    Explain(rule->KeyName.Chars != NULL ? TEXT("Keys\\%s: the rule \"*\"") : TEXT("Keys\\%s: no rules: the default rule"),
            key);
  } else {
    Line seen = {{0}, 0};
    DescribeForeground(binding, query, seen);
    Explain(rule->KeyName.Chars != NULL
                ? TEXT("Keys\\%s: no rule matches the foreground (%s): the fallback rule \"*\"")
                : TEXT("Keys\\%s: no rule matches the foreground (%s), and there is no \"*\" rule: the default rule"),
            key, seen.Chars);
  }
}

void ExplainMode(const WindowRule& rule, INT eventType, bool idle) {
  const INT keyDown = 1;
  if (rule.KeyMode == GestureMode) {
    if (eventType == keyDown)
      Explain(idle ? TEXT("gestures: a sequence opens, taken") : TEXT("gestures: another press of the open sequence, taken"));
    else
      Explain(idle ? TEXT("gestures: no sequence is open, taken") : TEXT("gestures: the release is recorded, taken"));
  } else if (rule.KeyMode == RemapMode && rule.KeyMapCode == NoKeyMapCode) {
    Explain(TEXT("remap to KeyMapCode -1: taken, nothing sent"));
  } else if (rule.KeyMode == RemapMode) {
    if (eventType != keyDown) Explain(TEXT("remap: taken"));
  } else {
    Explain(TEXT("KeyMode %d is neither 0 (gestures) nor 1 (remap): taken, nothing done"), (int)rule.KeyMode);
  }
}

ExplainedCall::ExplainedCall(INT eventType, INT keyIndex) : eventType_(eventType), keyIndex_(keyIndex) {
  Explain(TEXT("KeyTrap(%d, %d)"), eventType, keyIndex);
}

ExplainedCall::~ExplainedCall() { Explain(TEXT("KeyTrap(%d, %d) ends"), eventType_, keyIndex_); }

void NameRule(WindowRule* rule, const String& name, Arena& memory) {
  if (rule != NULL) rule->KeyName = CopyString(memory, name.Chars, name.Length);
}

void NoteSettingsFound(HKEY root) {
  SettingsFoundInLoad = 0;
  for (DWORD i = 0; i < ValueCount; i++) {
    DWORD value = 0;
    if (Values[i].Level == SettingsLevel && ReadValue(root, Values[i].Name, &value, sizeof value))
      SettingsFoundInLoad |= 1u << i;
  }
}

void ExplainLoad() {
  const Configuration& config = *CurrentConfiguration();
  DWORD settingsFound = SettingsFoundInLoad;
  SettingsFoundInLoad = 0;
  Explain(TEXT("configuration"));
  for (DWORD i = 0; i < ValueCount; i++) {
    const ValueDef& def = Values[i];
    if (def.Level != SettingsLevel) continue;
    const DWORD value = *(const DWORD*)((const BYTE*)&config.Settings + def.Offset);
    Explain(TEXT("setting %s=%u %s"), def.Name, value,
          (settingsFound & (1u << i)) ? TEXT("registry") : TEXT("kept"));
  }
  const StringList* lists[3] = {&config.ClassExceptions, &config.TextExceptions, &config.ProcessExceptions};
  for (int l = 0; l < 3; l++)
    for (DWORD i = 0; i < lists[l]->Count; i++)
      Explain(TEXT("exception %s=%s"), ExceptionNames[l], lists[l]->Items[i].Chars);
  for (DWORD i = 0; i < config.BindingCount; i++) WriteBinding(*config.Bindings[i]);
  Explain(TEXT("end of configuration"));
}

#endif
