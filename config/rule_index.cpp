// The rule index: for each match type the first rule of that type, and an
// open-addressing table from the hash of a rule's text to the first rule of
// each distinct text, four entries or more for each, so that a look-up
// mostly takes one probe. A class or title is hashed exactly and a process
// name with its letters folded, as each is compared; a text is hashed up to
// its first NUL, as it is compared.
#include "config/rule_index.h"

#include "config/text.h"

namespace {

bool Indexed(const WindowRule* rule) {
  return rule != NULL && rule->WindowText.Length != 0 && rule->MatchType >= MatchClass &&
         rule->MatchType <= MatchProcess;
}

DWORD Hash(LONG matchType, const WCHAR* text, DWORD length) {
  return matchType == MatchProcess ? HashFolded(text, length) : HashExact(text, length);
}

bool Same(LONG matchType, const WCHAR* a, const WCHAR* b) {
  return (matchType == MatchProcess ? _wcsicmp(a, b) : wcscmp(a, b)) == 0;
}

// The indexed rule of `matchType` with `text`, probing from its hash, or
// RuleCount; with `free`, also the free entry that ends the probe. Each text
// is indexed once, by its first rule.
DWORD Probe(const KeyBinding& binding, LONG matchType, const WCHAR* text, DWORD hash,
            RuleIndexEntry** free) {
  const RuleIndex& index = binding.Index;
  for (DWORD slot = hash & index.Mask;; slot = (slot + 1) & index.Mask) {
    RuleIndexEntry& entry = index.Entries[slot];
    if (entry.MatchType == 0) {
      if (free != NULL) *free = &entry;
      return binding.RuleCount;
    }
    if (entry.Hash == hash && entry.MatchType == (DWORD)matchType + 1 &&
        Same(matchType, binding.Rules[entry.Rule]->WindowText.Chars, text))
      return entry.Rule;
  }
}

// The match types by their first rule, lowest first.
void OrderTypes(RuleIndex& index) {
  for (BYTE type = 0; type < 3; type++) index.Order[type] = type;
  for (int i = 1; i < 3; i++)
    for (int j = i; j > 0 && index.FirstRule[index.Order[j]] < index.FirstRule[index.Order[j - 1]]; j--) {
      BYTE swap = index.Order[j];
      index.Order[j] = index.Order[j - 1];
      index.Order[j - 1] = swap;
    }
}

}  // namespace

bool IndexRules(KeyBinding& binding, Arena& arena) {
  RuleIndex& index = binding.Index;
  DWORD indexed = 0;
  for (int type = 0; type < 3; type++) index.FirstRule[type] = binding.RuleCount;
  for (DWORD i = 1; i < binding.RuleCount; i++) {
    const WindowRule* rule = binding.Rules[i];
    if (!Indexed(rule)) continue;
    indexed++;
    if (index.FirstRule[rule->MatchType] == binding.RuleCount) index.FirstRule[rule->MatchType] = i;
  }
  OrderTypes(index);
  if (indexed == 0) return true;
  DWORD entries = 4;
  while (entries < indexed * 4) entries *= 2;
  index.Entries = AllocateArray<RuleIndexEntry>(arena, entries);
  if (index.Entries == NULL) return false;
  index.Mask = entries - 1;
  for (DWORD i = 1; i < binding.RuleCount; i++) {
    const WindowRule* rule = binding.Rules[i];
    if (!Indexed(rule)) continue;
    DWORD hash = Hash(rule->MatchType, rule->WindowText.Chars, (DWORD)wcslen(rule->WindowText.Chars));
    RuleIndexEntry* free = NULL;
    // An earlier rule with the same text is the one matching finds.
    if (Probe(binding, rule->MatchType, rule->WindowText.Chars, hash, &free) < i) continue;
    free->Hash = hash;
    free->MatchType = (DWORD)rule->MatchType + 1;
    free->Rule = i;
  }
  return true;
}

DWORD FirstRuleMatching(const KeyBinding& binding, LONG matchType, const WCHAR* text, DWORD length) {
  if (binding.Index.Entries == NULL) return binding.RuleCount;
  return Probe(binding, matchType, text, Hash(matchType, text, length), NULL);
}
