// The look-ups the key path makes, and the default rule.
#include "config/model.h"

// Both look-ups take one position from the index, since bindings and press records are parallel
// arrays; a KeyId without a binding gives null.
const GlobalSettings DefaultSettings = {300, 300, 0, 0, 0};

KeyBinding* FindBinding(const Configuration& config, const KeyId& id) {
  LONG position = FindPosition(config, id);
  return position < 0 ? NULL : config.Bindings[position];
}

PressState* FindPressState(const Configuration& config, const KeyId& id) {
  LONG position = FindPosition(config, id);
  return position < 0 ? NULL : &config.Presses[position];
}

void MakeDefaultRule(WindowRule& rule, KeyBinding* owner) {
  // Zero already means GestureMode with no gesture actions; only the fields set below need
  // something else.
  memset(&rule, 0, sizeof rule);
  rule.WindowText = EmptyString;
  rule.KeyMapCode = NoKeyMapCode;
  rule.Owner = owner;
}
