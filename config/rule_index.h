// A binding's rules by the text they match, so that choosing a rule costs
// the same however many rules the binding has.
#pragma once

#include "config/model.h"

// Builds `binding`'s index in `arena`; false when the arena cannot hold it.
bool IndexRules(KeyBinding& binding, Arena& arena);
// The first rule of `matchType` (0 to 2) whose text equals `text`, of
// `length` characters before its NUL (exactly for classes and titles,
// ignoring case for process names); RuleCount when none does.
DWORD FirstRuleMatching(const KeyBinding& binding, LONG matchType, const WCHAR* text, DWORD length);
