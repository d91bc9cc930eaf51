// The compiler's parts, each a level of the tree: an action, a binding with
// its rules.
#pragma once

#include "tools/tapmux-conf/compile_values.h"

namespace conf {

// The action key of one gesture from `node`: "NAME", { NAME = VALUE, ... },
// { action = "NAME", ... } or { ActionType = N, ... }.
void CompileAction(const Node& node, RegKey* key, Context& context);

// The binding key of `id` from its table: its own fields, the fallback rule
// when it gives any rule field, and its window rules ("when").
void CompileBinding(const KeyId& id, const Node& table, RegKey* key, Context& context);

}  // namespace conf
