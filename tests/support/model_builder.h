// Configuration records made by a test, in an arena of the test's own, as
// a load would make them: strings, lists, bindings of rules with their rule
// index, and actions. The arena's blocks come from the simulated device: Free them
// before it shuts down.
#pragma once

#include "config/arena.h"
#include "config/model.h"
#include "config/rule_index.h"
#include "config/text.h"

#include <optional>
#include <string>
#include <vector>

struct RuleSpec {
  LONG matchType;
  std::u16string text;
};
typedef std::vector<std::optional<RuleSpec>> RuleSpecs;  // nullopt: an empty entry

class ModelBuilder {
 public:
  ModelBuilder() = default;
  ModelBuilder(const ModelBuilder&) = delete;
  ModelBuilder& operator=(const ModelBuilder&) = delete;
  ~ModelBuilder() { Free(); }
  void Free() { FreeArena(arena_); }

  String Text(const std::u16string& s) { return CopyString(arena_, s.data(), (DWORD)s.size()); }

  StringList List(const std::vector<std::u16string>& items) {
    StringList list = {AllocateArray<String>(arena_, (DWORD)items.size()), 0};
    for (const std::u16string& item : items) list.Items[list.Count++] = Text(item);
    return list;
  }

  KeyBinding* Binding(const RuleSpecs& rules) {
    KeyBinding* binding = AllocateArray<KeyBinding>(arena_, 1);
    binding->Active = 1;
    binding->RuleCount = (DWORD)rules.size();
    binding->Rules = AllocateArray<WindowRule*>(arena_, binding->RuleCount);
    for (size_t i = 0; i < rules.size(); i++) {
      if (!rules[i]) continue;
      WindowRule* rule = AllocateArray<WindowRule>(arena_, 1);
      MakeDefaultRule(*rule, binding);
      rule->MatchType = rules[i]->matchType;
      rule->WindowText = Text(rules[i]->text);
      binding->Rules[i] = rule;
    }
    IndexRules(*binding, arena_);
    return binding;
  }

  // A RunProgram action opening `path` (empty: none), without an argument.
  Action* RunProgram(const std::u16string& path) {
    Action* action = AllocateArray<Action>(arena_, 1);
    action->ActionType = ActionRunProgram;
    action->Payload.RunProgram.Path = Text(path);
    action->Payload.RunProgram.Argument = EmptyString;
    return action;
  }

 private:
  Arena arena_ = {};
};
