// The numbers the loader reads with a meaning for each value, offered by
// name: the screens show these lists and nothing else, so a value outside
// the table of values' range cannot be chosen. Quantities (the timeouts,
// the repeat interval) are typed as numbers within the range; flags are
// check boxes; key codes are named by KeyCodeName (key_codes.h).
#pragma once

#include "settings/platform_calls.h"

struct Choice {
  LONG Value;
  const WCHAR* Name;
};

// The choices of the table's `row` in value order, every number of its
// range and nothing else; null (and *count 0) for a row that is no choice.
const Choice* RowChoices(DWORD row, DWORD* count);
// Whether `row` is a virtual-key code: NoKeyMapCode and 1 to 254 by name.
bool IsKeyCodeRow(DWORD row);
// The name of `value` among the row's choices; null when it is none.
const WCHAR* ChoiceName(DWORD row, LONG value);
