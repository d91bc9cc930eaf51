// The configuration a load published, as the module wrote it value by
// value on its debug channel (explain.h's DumpBlock), read back into
// records and written in words: settings with where each came from, the
// exception lists, each binding with its key's name and its rules in the
// order they are tried, each gesture's action. The format is stable and
// line-based: lines are added, existing ones never change.
#pragma once

#include "tools/simulation/explain.h"
#include "tools/names/notes.h"

#include <string>
#include <utility>
#include <vector>

namespace sim {

// Values by name, in the order the module wrote them.
struct DumpedValues {
  std::vector<std::pair<std::string, std::string>> items;
  std::string Text(const std::string& name) const;  // "" when absent
  long Number(const std::string& name) const;       // 0 when absent
};

struct DumpedAction {
  std::string gesture;
  DumpedValues values;
};

struct DumpedRule {
  std::string name;  // the rule's subkey; "" for the default rule
  DumpedValues values;
  std::vector<DumpedAction> actions;
};

struct DumpedBinding {
  std::string key;             // "6", "FN+6"
  DumpedValues values;
  std::vector<DumpedRule> rules;  // in the order they are tried: the fallback last
};

struct DumpedSetting {
  std::string name, value;
  bool fromRegistry;
};

struct DumpedConfiguration {
  int64_t time = 0;
  std::vector<DumpedSetting> settings;
  std::vector<std::pair<std::string, std::string>> exceptions;  // list ("Class"), text
  std::vector<DumpedBinding> bindings;
  const DumpedBinding* Binding(const std::string& key) const;
};

DumpedConfiguration ReadDump(const DumpBlock& block);

// The configuration in words, one line per item, ending in a newline.
std::string DumpText(const DumpedConfiguration& config, const KeyNames& keys);

// An action in words: "RunProgram \"\\Windows\\camera.exe\"".
std::string ActionWords(const DumpedValues& action);

}  // namespace sim
