// The configuration records: new actions with their initial values, and the
// look-ups the key path makes.
#include "config/model.h"

namespace {

// The payload alternative `index` with its initial values.
template <size_t I = 0>
ActionPayload PayloadAt(size_t index) {
  if constexpr (I < std::variant_size_v<ActionPayload>) {
    if (index == I) return ActionPayload(std::in_place_index<I>);
    return PayloadAt<I + 1>(index);
  } else {
    return ActionPayload();
  }
}

}  // namespace

std::unique_ptr<Action> MakeAction(LONG type) {
  if (type < ActionRunProgram || type > ActionNativeKeyPress) return nullptr;
  std::unique_ptr<Action> action(new Action());
  action->ActionType = type;
  action->Payload = PayloadAt((size_t)(type - 1));
  return action;
}

KeyBinding* FindBinding(const Configuration& config, const KeyId& id) {
  auto it = config.Bindings.find(id);
  return it == config.Bindings.end() ? nullptr : it->second.get();
}

PressState* FindPressState(const Configuration& config, const KeyId& id) {
  auto it = config.Presses.find(id);
  return it == config.Presses.end() ? nullptr : it->second.get();
}

WindowRule* RuleAt(const KeyBinding& binding, DWORD index) {
  return index < binding.Rules.size() ? binding.Rules[index].get() : nullptr;
}

WindowRule MakeDefaultRule(KeyBinding* owner) {
  WindowRule rule;
  rule.Owner = owner;
  return rule;
}
