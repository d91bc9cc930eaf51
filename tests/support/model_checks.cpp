/*
 * Holds a loaded configuration and the module's key-tracking state to their rules and collects a
 * phrase for each rule found broken. ConfigurationFaults walks the bindings, hands each rule to
 * CheckRule, which passes an action's payload on to CheckPayload, and then compares the rule index
 * with a plain walk. The press checks pair Presses[i] with Bindings[i] by position and follow
 * those pointers directly, so they need a configuration whose tables are complete. The Check
 * helpers append to the caller's list, and checking goes on after a fault.
 */
#include "support/model_checks.h"

#include "config/rule_index.h"
#include "support/model_view.h"
#include "tapmux.h"

namespace {

const DWORD MaxStringUnits = 1023;  // a 2048-byte buffer less its terminator
const DWORD MaxNameUnits = 511;     // a 512-unit name buffer less its terminator

// Needs a variable named faults in the calling function, be it a local or a reference parameter.
// It records and goes on, so code after a CHECK still runs when the condition was false and has to
// guard its own pointers. The do/while makes it one statement after an if or a case.
#define CHECK(condition, what)               \
  do {                                       \
    if (!(condition)) faults.push_back(what); \
  } while (0)

bool IsFlag(LONG b) { return b == 0 || b == 1; }

bool IsText(const String& s, DWORD max) {
  // The length is compared with max before Chars[Length] is read, so a wild length is never used
  // as an index. The loop below refuses a zero inside the text, which would make wcslen stop short
  // of Length.
  if (s.Chars == nullptr || s.Length > max || s.Chars[s.Length] != 0) return false;
  for (DWORD i = 0; i < s.Length; i++)
    if (s.Chars[i] == 0) return false;
  return true;
}

void CheckPayload(const Action& action, Faults& faults) {
  const auto& p = action.Payload;
  // Action types without a case here have no payload field that is checked; CheckRule tests the
  // type's range itself.
  switch (action.ActionType) {
    case ActionRunProgram:
      CHECK(IsText(p.RunProgram.Path, MaxStringUnits) && IsText(p.RunProgram.Argument, MaxStringUnits),
            "RunProgram strings");
      break;
    case ActionSendKey:
      CHECK(IsFlag(p.SendKey.Ctrl) && IsFlag(p.SendKey.Alt) && IsFlag(p.SendKey.Shift) &&
                IsFlag(p.SendKey.Win) && IsFlag(p.SendKey.RWin),
            "SendKey modifiers are booleans");
      break;
    case ActionTypeText: CHECK(IsText(p.TypeText.Text, MaxStringUnits), "TypeText text"); break;
    case ActionActivateWindow:
      CHECK(IsText(p.ActivateWindow.Text, MaxStringUnits) && IsText(p.ActivateWindow.Class, MaxStringUnits),
            "ActivateWindow strings");
      break;
    case ActionCloseForeground: CHECK(IsFlag(p.CloseForeground.Minimize), "Minimize is a boolean"); break;
    case ActionToggleBluetooth:
      CHECK(IsFlag(p.ToggleBluetooth.Discoverable), "Discoverable is a boolean");
      break;
  }
}

void CheckRule(const WindowRule& rule, const KeyBinding& owner, Faults& faults) {
  CHECK(rule.Owner == &owner, "a rule's owner is its binding");
  CHECK(IsFlag(rule.ProcessKey) && IsFlag(rule.RepeatKey), "rule booleans");
  CHECK(IsText(rule.WindowText, MaxStringUnits), "WindowText within its buffer");
  for (const Action* action : rule.GestureActions) {
    if (!action) continue;
    CHECK(rule.KeyMode == GestureMode, "only a gesture-mode rule has actions");
    CHECK(action->ActionType >= 1 && action->ActionType <= 11, "action type 1 to 11");
    CheckPayload(*action, faults);
  }
}

// What the rule index answers is what walking the rules in order finds.
void CheckRuleIndex(const KeyBinding& binding, Faults& faults) {
  // Rule 0 is left out of both loops: it is neither looked up by its text nor counted as an
  // earlier match.
  for (DWORD i = 1; i < binding.RuleCount; i++) {
    const WindowRule* rule = binding.Rules[i];
    // Past this line MatchType is 0 to 2, which the use of it as an index into FirstRule below
    // depends on.
    if (!rule || rule->WindowText.Length == 0 || rule->MatchType < 0 || rule->MatchType > 2) continue;
    DWORD first = i;
    for (DWORD j = 1; j < i; j++) {
      const WindowRule* earlier = binding.Rules[j];
      if (!earlier || earlier->MatchType != rule->MatchType || earlier->WindowText.Length == 0) continue;
      // Process names compare without regard to case, the other two types exactly. With rules 1
      // "a.exe", 2 "b.exe" and 3 "A.EXE" of type MatchProcess, rule 3 finds j = 1 and the index
      // must answer 1; as window titles the texts differ, first stays 3 and the index must answer
      // 3.
      bool same = rule->MatchType == MatchProcess
                      ? _wcsicmp(earlier->WindowText.Chars, rule->WindowText.Chars) == 0
                      : wcscmp(earlier->WindowText.Chars, rule->WindowText.Chars) == 0;
      if (same) {
        first = j;
        break;
      }
    }
    CHECK(FirstRuleMatching(binding, rule->MatchType, rule->WindowText.Chars,
                            (DWORD)wcslen(rule->WindowText.Chars)) == first,
          "the rule index gives the first rule of each text");
    CHECK(binding.Index.FirstRule[rule->MatchType] <= i, "the rule index knows each type's first rule");
  }
}

bool OwnsRule(const KeyBinding& binding, const WindowRule* rule) {
  for (DWORD i = 0; i < binding.RuleCount; i++)
    if (binding.Rules[i] == rule) return true;
  return false;
}

void CheckList(const StringList& list, Faults& faults) {
  for (DWORD i = 0; i < list.Count; i++)
    CHECK(IsText(list.Items[i], MaxNameUnits), "an exception entry fits the name buffer");
}

}  // namespace

Faults ConfigurationFaults(const Configuration& config) {
  Faults faults;
  CHECK(config.BindingCount == 0 || config.Presses != nullptr, "one press record per binding");
  for (DWORD i = 0; i < config.BindingCount; i++) {
    const KeyBinding* binding = config.Bindings[i];
    CHECK(binding != nullptr, "the table holds records");
    if (!binding) continue;
    KeyId id = {binding->KeyIndex, binding->FnLayer};
    if (i > 0) {
      const KeyBinding* before = config.Bindings[i - 1];
      // A strict comparison, so a key that stands twice is a fault just as a wrong order is.
      CHECK(KeyId({before->KeyIndex, before->FnLayer}) < id, "bindings sorted by KeyId, each once");
    }
    CHECK(FindPosition(config, id) == (LONG)i, "the index finds every binding at its place");
    CHECK(IsFlag(binding->FnLayer) && IsFlag(binding->Active), "binding booleans");
    CHECK(binding->RuleCount >= 1 && binding->Rules != nullptr, "at least one rule");
    for (DWORD r = 0; r < binding->RuleCount; r++)
      if (binding->Rules[r]) CheckRule(*binding->Rules[r], *binding, faults);
    CheckRuleIndex(*binding, faults);
  }
  CheckList(config.ClassExceptions, faults);
  CheckList(config.TextExceptions, faults);
  CheckList(config.ProcessExceptions, faults);
  return faults;
}

Faults PressStateFaults(const Configuration& config) {
  Faults faults;
  for (DWORD i = 0; i < config.BindingCount; i++) {
    const KeyBinding& binding = *config.Bindings[i];
    const PressState& state = config.Presses[i];
    const WindowRule* rule = state.CurrentRule;
    CHECK(rule == nullptr || OwnsRule(binding, rule), "CurrentRule is a rule of its binding");
    CHECK(state.PressCount <= PressTimeCapacity, "press times within their capacity");
    CHECK(IsFlag(state.Idle) && IsFlag(state.RemapHeld) && IsFlag(state.DroppingPress),
          "press record booleans");
    // A record at rest may still name a CurrentRule, as long as the rule is its binding's; only a
    // newly made record must have none, which FreshPressStateFaults checks.
    if (state.Idle) {
      CHECK(state.PressCount == 0, "a record at rest holds no times");
    } else {
      CHECK(rule != nullptr, "an open record tracks a rule");
      // The check above has noted the missing rule; the ones below would read through it.
      if (!rule) continue;
      CHECK(rule->KeyMode == 0 || rule->KeyMode == 1, "an open record is a sequence or a repeat");
      CHECK(rule->KeyMode != 0 || state.PressCount != 0, "an open sequence holds times");
      CHECK(rule->KeyMode != 1 || state.PressCount == 0, "an auto-repeat holds no times");
    }
  }
  return faults;
}

Faults FreshPressStateFaults(const Configuration& config) {
  Faults faults;
  for (DWORD i = 0; i < config.BindingCount; i++) {
    const PressState& state = config.Presses[i];
    CHECK(state.Idle && !state.RemapHeld && state.PressCount == 0 && !state.CurrentRule &&
              state.RepeatBase == 0 && !state.DroppingPress,
          "a new press record is at rest");
  }
  return faults;
}

Faults SharedStateFaults() {
  Faults faults;
  KeyId last = LastKeyDown.Load();
  CHECK(IsFlag(last.FnLayer), "LastKeyDown's layer is a boolean");
  CHECK(PendingPulseCount >= 0, "owed pulses never drop below zero");
  // Between calls no slot is claimed; a slot holds a press when its state
  // is a stamp (neither 0, free, nor 1, claimed).
  LONG held = 0;
  for (LONG i = 0; i < HeldKeyCapacity; i++) {
    CHECK(HeldKeys[i].State != 1, "no held-key slot is left claimed");
    if (HeldKeys[i].State == 0) continue;
    held++;
    // Starting at i + 1 compares each pair once. Slot i is known to be in use here, and a slot j
    // that is free is passed over, whatever KeyIndex it still holds.
    for (LONG j = i + 1; j < HeldKeyCapacity; j++)
      CHECK(HeldKeys[j].State == 0 || HeldKeys[i].KeyIndex != HeldKeys[j].KeyIndex,
            "a host key holds one key at a time");
  }
  CHECK(held == HeldKeyCount, "the held keys are counted");
  return faults;
}

// Gives an empty text when there are no faults.
std::string Describe(const Faults& faults) {
  std::string text;
  for (const std::string& fault : faults) text += "broken: " + fault + "\n";
  return text;
}
