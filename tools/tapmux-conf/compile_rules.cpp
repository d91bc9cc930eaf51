#include "tools/tapmux-conf/compile_parts.h"

#include "tools/tapmux-conf/stored_rows.h"
#include "tools/names/virtual_keys.h"

#include "config/key_names.h"

#include "platform/text/utf8.h"

#include <set>

namespace conf {
namespace {

// The result of FindRow is dereferenced unchecked, so `name` must be a row of the rule table.
const ValueDef& Row(const WCHAR* name) { return *FindRow(RuleLevel, 0, name); }

// A window rule as compiled, before its key is named.
struct WindowRuleKey {
  std::u16string label;
  // Kept because the label's length can be judged only once all the window rules are counted.
  Position labelAt;
  RegKey key;
  const Entry* match = nullptr;  // its class, title or process field
  LONG matchType = -1;
  std::u16string text;
};

bool SameText(LONG matchType, const std::u16string& a, const std::u16string& b) {
  // Process names are compared through SameName, while a class or title must be equal unit for
  // unit, letter case included.
  return matchType == MatchProcess ? SameName(a, b) : a == b;
}

// These names serve only as candidates for the suggestion in an unknown-field error.
std::vector<std::string> RuleFieldNames(const ValueSet& set) {
  std::vector<std::string> names = RawNames(set);
  for (const char* name : {kNameField, kPassField, kRemapField, kRepeatField}) names.push_back(name);
  for (const MatchField& match : MatchFields()) names.push_back(match.name);
  for (UINT g = 0; g < GestureCount; g++) names.push_back(GestureField((int)g));
  return names;
}

void CompileMatch(const Entry& entry, const MatchField& match, bool window, ValueSet& set, WindowRuleKey* rule,
                  Context& context) {
  if (!window) {
    context.Fail(entry.keyAt, std::string(match.name) +
                                  " belongs in a window rule ([[key.KEY.when]]): the key's own fields are its "
                                  "fallback rule, which is used when no window rule matches");
    return;
  }
  std::u16string text;
  if (!ReadText(*entry.value, kTextUnits, &text, context)) return;
  if (text.empty())
    return context.Fail(entry.value->at, std::string("an empty ") + match.name + " never matches (write the " +
                                             match.name + " the rule is for)");
  if (match.type == MatchProcess && text.find(u'\\') != std::u16string::npos)
    return context.Fail(entry.value->at,
                        "a process rule compares the program's file name only (\"phone.exe\"), never a path");
  if (set.Has(TEXT("MatchType")))
    return context.Fail(entry.keyAt, std::string("a rule matches one of class, title and process; ") +
                                         set.Field(TEXT("MatchType")) + " is given already");
  set.Set(TEXT("MatchType"), (DWORD)match.type, entry.key, entry.keyAt, context);
  set.SetText(TEXT("WindowText"), text, entry.key, entry.keyAt, context);
  rule->match = &entry;
  rule->matchType = match.type;
  rule->text = text;
}

void CompileLabel(const Entry& entry, bool window, WindowRuleKey* rule, Context& context) {
  if (!window)
    return context.Fail(entry.keyAt, "the key's own rule is its fallback, named \"*\"; name a window rule instead");
  if (!ReadText(*entry.value, kKeyNameUnits, &rule->label, context)) return;
  rule->labelAt = entry.value->at;
  if (rule->label.find(u'\\') != std::u16string::npos)
    context.Fail(entry.value->at, "a rule's name cannot hold a backslash: it names a registry key");
  else if (rule->label.find_first_of(u"\r\n") != std::u16string::npos)
    context.Fail(entry.value->at, "a rule's name cannot hold a line break: a .reg file cannot write it");
}

// One field of a rule; false when it is none.
bool CompileRuleField(const Entry& entry, bool window, ValueSet& set, WindowRuleKey* rule,
                      std::vector<const Entry*>& gestures, Context& context) {
  const Node& value = *entry.value;
  for (const MatchField& match : MatchFields())
    if (entry.key == match.name) {
      CompileMatch(entry, match, window, set, rule, context);
      return true;
    }
  for (UINT g = 0; g < GestureCount; g++)
    if (entry.key == GestureField((int)g)) {
      gestures[g] = &entry;
      return true;
    }
  bool flag = false;
  int64_t number = 0;
  if (entry.key == kNameField) {
    CompileLabel(entry, window, rule, context);
  } else if (entry.key == kPassField) {
    if (ReadBool(value, &flag, context)) set.Set(TEXT("ProcessKey"), !flag, entry.key, entry.keyAt, context);
  } else if (entry.key == kRemapField) {
    const ValueDef& code = Row(TEXT("KeyMapCode"));
    if (!ReadVirtualKey(value, code.Low, code.High, &number, context)) return true;
    set.Set(TEXT("KeyMode"), RemapMode, entry.key, entry.keyAt, context);
    set.Set(TEXT("KeyMapCode"), (DWORD)number, entry.key, entry.keyAt, context);
  } else if (entry.key == kRepeatField) {
    const ValueDef& interval = Row(TEXT("KeyRepeatInterval"));
    if (!ReadMilliseconds(value, interval.Low, interval.High, &number, context)) return true;
    set.Set(TEXT("RepeatKey"), 1, entry.key, entry.keyAt, context);
    set.Set(TEXT("KeyRepeatInterval"), (DWORD)number, entry.key, entry.keyAt, context);
  } else {
    return RawField(entry, set, context);
  }
  return true;
}

// A rule from the entries of `table` that `skip` does not name, into `key`.
void CompileRule(const Node& table, bool window, const std::set<std::string>& skip, WindowRuleKey* rule,
                 Context& context) {
  ValueSet set(RowsOf(RuleLevel, 0));
  std::vector<const Entry*> gestures(GestureCount, nullptr);
  for (const Entry& entry : table.entries)
    if (!skip.count(entry.key) && !CompileRuleField(entry, window, set, rule, gestures, context)) {
      std::vector<std::string> known = RuleFieldNames(set);
      known.insert(known.end(), skip.begin(), skip.end());
      UnknownField(entry, window ? "in a window rule" : "in a key's table", known, context);
    }
  // Looks at the entries, not at the set, since a match field with a bad value sets nothing.
  // Without this, an empty title would be reported a second time as a rule that needs class, title
  // or process.
  bool matchField = false;
  for (const Entry& entry : table.entries)
    for (const MatchField& match : MatchFields()) matchField = matchField || entry.key == match.name;
  if (window && !matchField && !set.Has(TEXT("MatchType")) && !set.Has(TEXT("WindowText")))
    context.Fail(table.at, "a window rule needs class, title or process");
  set.Default(TEXT("ProcessKey"), 1);
  // Must come before the mode is read below, as Number gives 0 for a row that has no value,
  // whatever GestureMode is.
  set.Default(TEXT("KeyMode"), GestureMode);
  // Checked after all entries are read, so repeat may stand before the field that sets the remap
  // mode.
  for (const Entry& entry : table.entries)
    if (entry.key == kRepeatField && set.Number(TEXT("KeyMode")) != RemapMode)
      context.Fail(entry.keyAt, "repeat is for a rule that remaps the key");
  set.Write(rule->key, true);
  for (UINT g = 0; g < GestureCount; g++) {
    if (gestures[g] == nullptr) continue;
    // Only a rule in GestureMode may have action subkeys; for other modes each gesture is reported
    // and none is compiled.
    if (set.Number(TEXT("KeyMode")) != GestureMode) {
      DWORD mode = set.Number(TEXT("KeyMode"));
      context.Fail(gestures[g]->keyAt, gestures[g]->key + ": " +
                                           (mode == RemapMode ? std::string("a rule that remaps the key")
                                                              : "a rule with KeyMode " + std::to_string(mode)) +
                                           " runs no gesture actions");
      continue;
    }
    // The same index g is used for GestureField and GestureNames, so both must list the gestures
    // in one order.
    RegKey& action = rule->key.Subkey(GestureNames[g]);
    action.at = gestures[g]->keyAt;
    CompileAction(*gestures[g]->value, &action, context);
  }
}

void CheckShadowed(const std::vector<WindowRuleKey>& rules, Context& context) {
  // Each rule is compared with those before it, and the break leaves one error per rule. If rules
  // 0, 1 and 2 all match the same title, rules 1 and 2 are each reported against rule 0. Rules
  // without a readable match field are passed over.
  for (size_t i = 0; i < rules.size(); i++)
    for (size_t j = 0; rules[i].match != nullptr && j < i; j++)
      if (rules[j].matchType == rules[i].matchType && SameText(rules[i].matchType, rules[i].text, rules[j].text)) {
        context.Fail(rules[i].match->keyAt, "this rule is never chosen: the rule at line " +
                                                std::to_string(rules[j].match ? rules[j].match->keyAt.line : 0) +
                                                " matches the same " + rules[i].match->key + " first");
        break;
      }
}

void CompileWindowRules(const Entry& when, RegKey* key, Context& context) {
  const Node& list = *when.value;
  if (list.kind != Node::Array) {
    context.Fail(list.at, "when needs an array of tables: a [[key.KEY.when]] section for each window rule");
    return;
  }
  std::vector<WindowRuleKey> rules;
  for (const Node& item : list.items) {
    // An item that is not a table still takes its place in the vector, so index and count agree
    // with the array as written.
    rules.emplace_back();
    rules.back().key.at = item.at;
    if (IsTable(item, "a window rule", context)) CompileRule(item, true, {}, &rules.back(), context);
  }
  CheckShadowed(rules, context);
  for (size_t i = 0; i < rules.size(); i++) {
    // The position put into the key name uses up part of the 255 units, so the room for a label
    // depends on the index and on the number of rules.
    if (rules[i].label.size() > MaxLabelUnits(i, rules.size()))
      context.Fail(rules[i].labelAt, "a name of " + std::to_string(rules[i].label.size()) +
                                         " UTF-16 units: with its position it names a registry key, of at most " +
                                         std::to_string(kKeyNameUnits));
    rules[i].key.name = RuleKeyName(i, rules.size(), rules[i].label);
    key->subkeys.push_back(rules[i].key);
  }
}

}  // namespace

// Works in two passes over the table. The first takes the binding's own fields and notes whether
// anything else is there; the second, in CompileRule, skips the names in `own` and reads the rest
// as the fallback rule.
void CompileBinding(const KeyId& id, const Node& table, RegKey* key, Context& context) {
  WCHAR name[16];
  key->name = std::u16string(name, CanonicalKeyName(id, name));
  ValueSet binding(RowsOf(BindingLevel, 0));
  std::set<std::string> own = {kActiveField, kWhenField};
  for (const std::string& raw : RawNames(binding)) own.insert(raw);
  bool fallback = false;
  const Entry* when = nullptr;
  bool active = true;
  for (const Entry& entry : table.entries) {
    if (entry.key == kActiveField) {
      if (ReadBool(*entry.value, &active, context))
        binding.Set(TEXT("Active"), active, entry.key, entry.keyAt, context);
    } else if (entry.key == kWhenField) {
      when = &entry;
    } else if (!RawField(entry, binding, context)) {
      // The entry is either a rule field or unknown. CompileRule tells them apart and reports the
      // unknown one, so no error is needed here.
      fallback = true;
    }
  }
  binding.Default(TEXT("Active"), 1);
  binding.Write(*key, true);
  if (fallback) {
    WindowRuleKey rule;
    rule.key.at = key->at;
    CompileRule(table, false, own, &rule, context);
    rule.key.name = FallbackRuleName;
    key->subkeys.push_back(rule.key);
  }
  // Compiled after the fallback, wherever "when" stood in the table, so the window rules' subkeys
  // follow the fallback's.
  if (when) CompileWindowRules(*when, key, context);
}

}  // namespace conf
