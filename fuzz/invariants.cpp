/*
 * Walks the configuration, the press records and the shared key state, and aborts through
 * FUZZ_CHECK at the first broken rule. CheckConfiguration goes from bindings to rules to action
 * payloads. CheckPressStates looks up each record's binding and relies on both tables holding the
 * same keys, which CheckConfiguration establishes, so that one belongs first.
 */
#include "invariants.h"

#include "tapmux.h"

namespace {

const size_t MaxStringUnits = 1023;  // a 2048-byte buffer less its terminator
const size_t MaxNameUnits = 511;     // a 512-unit name buffer less its terminator

bool IsFlag(BYTE b) { return b == 0 || b == 1; }

// An embedded zero is refused because code that reads up to the terminator would see a shorter
// string.
bool IsText(const WString& s) {
  return s.size() <= MaxStringUnits && s.find(WCHAR(0)) == WString::npos;
}

struct PayloadCheck {
  void operator()(const Payload::RunProgram& p) const {
    FUZZ_CHECK(IsText(p.Path) && IsText(p.Argument), "RunProgram strings");
  }
  void operator()(const Payload::SendKey& p) const {
    FUZZ_CHECK(IsFlag(p.Ctrl) && IsFlag(p.Alt) && IsFlag(p.Shift) && IsFlag(p.Win) && IsFlag(p.RWin),
               "SendKey modifiers are booleans");
  }
  void operator()(const Payload::TypeText& p) const { FUZZ_CHECK(IsText(p.Text), "TypeText text"); }
  void operator()(const Payload::ActivateWindow& p) const {
    FUZZ_CHECK(IsText(p.Text) && IsText(p.Class), "ActivateWindow strings");
  }
  void operator()(const Payload::CloseForeground& p) const {
    FUZZ_CHECK(IsFlag(p.Minimize), "Minimize is a boolean");
  }
  void operator()(const Payload::ToggleBluetooth& p) const {
    FUZZ_CHECK(IsFlag(p.Discoverable), "Discoverable is a boolean");
  }
  // Takes the payload types without an overload above. A new type with strings or flags passes
  // unchecked until it gets its own.
  template <class Other>
  void operator()(const Other&) const {}
};

void CheckRule(const WindowRule& rule, const KeyBinding& owner) {
  FUZZ_CHECK(rule.Owner == &owner, "a rule's owner is its binding");
  FUZZ_CHECK(IsFlag(rule.ProcessKey) && IsFlag(rule.RepeatKey), "rule booleans");
  FUZZ_CHECK(IsText(rule.WindowText), "WindowText within its buffer");
  for (const auto& action : rule.GestureActions) {
    // An empty slot is a gesture without an action.
    if (!action) continue;
    FUZZ_CHECK(rule.KeyMode == 0, "only a gesture-mode rule has actions");
    FUZZ_CHECK(action->ActionType >= 1 && action->ActionType <= 11, "action type 1 to 11");
    // The variant's alternatives have to stay in the order of the action types: type 1 is index 0,
    // type 11 is index 10. The range check comes first, since type 0 would turn into a huge index.
    FUZZ_CHECK(action->Payload.index() == (size_t)(action->ActionType - 1), "payload of its type");
    std::visit(PayloadCheck(), action->Payload);
  }
}

// Compares addresses. A null rule would match an empty slot, so the caller tests for null
// beforehand.
bool OwnsRule(const KeyBinding& binding, const WindowRule* rule) {
  for (const auto& entry : binding.Rules)
    if (entry.get() == rule) return true;
  return false;
}

void CheckList(const StringList& list) {
  for (const WString& name : list)
    FUZZ_CHECK(name.size() <= MaxNameUnits && name.find(WCHAR(0)) == WString::npos,
               "an exception entry fits the name buffer");
}

}  // namespace

void CheckConfiguration(const Configuration& config) {
  // Has to come before the loop, which moves press along with the bindings and never tests it for
  // the end.
  FUZZ_CHECK(config.Bindings.size() == config.Presses.size(), "one press record per binding");
  auto press = config.Presses.begin();
  for (const auto& [id, binding] : config.Bindings) {
    FUZZ_CHECK(press->first == id, "both tables hold the same keys");
    FUZZ_CHECK(press->second != nullptr && binding != nullptr, "tables hold records");
    FUZZ_CHECK(binding->KeyIndex == id.KeyIndex && binding->FnLayer == id.FnLayer,
               "a binding's KeyId is its table key");
    FUZZ_CHECK(IsFlag(id.FnLayer) && IsFlag(binding->Active), "binding booleans");
    FUZZ_CHECK(binding->RuleCount >= 1 && binding->Rules.size() == binding->RuleCount,
               "at least one rule, RuleCount entries");
    // Slots may be null, yet they still count towards RuleCount.
    for (const auto& rule : binding->Rules)
      if (rule) CheckRule(*rule, *binding);
    ++press;
  }
  CheckList(config.ClassExceptions);
  CheckList(config.TextExceptions);
  CheckList(config.ProcessExceptions);
}

void CheckPressStates(const Configuration& config) {
  for (const auto& [id, state] : config.Presses) {
    const KeyBinding* binding = FindBinding(config, id);
    const WindowRule* rule = state->CurrentRule;
    // The binding is dereferenced only when there is a rule to look for.
    FUZZ_CHECK(rule == nullptr || OwnsRule(*binding, rule), "CurrentRule is a rule of its binding");
    if (state->Idle) {
      FUZZ_CHECK(state->PressTimes.empty(), "a record at rest holds no times");
    } else {
      FUZZ_CHECK(rule != nullptr, "an open record tracks a rule");
      // Mode 0 needs recorded times and mode 1 must have none; a rule of another mode never opens
      // a record.
      FUZZ_CHECK(rule->KeyMode == 0 || rule->KeyMode == 1, "an open record is a sequence or a repeat");
      FUZZ_CHECK(rule->KeyMode != 0 || !state->PressTimes.empty(), "an open sequence holds times");
      FUZZ_CHECK(rule->KeyMode != 1 || state->PressTimes.empty(), "an auto-repeat holds no times");
    }
  }
}

// Stricter than the test for a record at rest, which may still carry a rule.
void CheckFreshPressStates(const Configuration& config) {
  for (const auto& entry : config.Presses) {
    const PressState& state = *entry.second;
    FUZZ_CHECK(state.Idle && !state.RemapHeld && state.PressTimes.empty() && !state.CurrentRule &&
                   state.RepeatBase == 0,
               "a new press record is at rest");
  }
}

void CheckSharedState() {
  KeyId last = LastKeyDown.Load();
  FUZZ_CHECK(IsFlag(last.FnLayer), "LastKeyDown's layer is a boolean");
  FUZZ_CHECK(PendingPulseCount.load() >= 0, "owed pulses never drop below zero");
  LONG held = HeldKeyCount.load();
  // The count is checked against the capacity before it is used as an index bound.
  FUZZ_CHECK(held >= 0 && held <= HeldKeyCapacity, "the held keys fit their table");
  // Compares each pair once: with three keys held, 0-1, 0-2 and 1-2.
  for (LONG i = 0; i < held; i++)
    for (LONG j = i + 1; j < held; j++)
      FUZZ_CHECK(HeldKeys[i].KeyIndex != HeldKeys[j].KeyIndex, "a host key holds one key at a time");
}
