// The module's configuration records seen from the tests: strings and lists
// as the C++ library's, and actions by their payload type.
#pragma once

#include "config/model.h"

#include <stdexcept>
#include <string>
#include <vector>

inline std::u16string Str(const String& s) { return std::u16string(s.Chars, s.Length); }

inline std::vector<std::u16string> List(const StringList& list) {
  std::vector<std::u16string> items;
  for (DWORD i = 0; i < list.Count; i++) items.push_back(Str(list.Items[i]));
  return items;
}

inline std::vector<KeyId> BoundKeys(const Configuration& config) {
  std::vector<KeyId> keys;
  for (DWORD i = 0; i < config.BindingCount; i++)
    keys.push_back(KeyId{config.Bindings[i]->KeyIndex, config.Bindings[i]->FnLayer});
  return keys;
}

// The action a rule holds for `gesture`; throws for an empty entry.
inline const Action& ActionOf(const WindowRule& rule, UINT gesture) {
  const Action* action = rule.GestureActions[gesture];
  if (!action) throw std::runtime_error("empty action entry");
  return *action;
}
