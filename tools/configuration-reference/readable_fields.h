// The readable format's field of each value of the module's table, in the
// reference's words, from tapmux-conf's tables of readable names
// (tools/tapmux-conf/format.h), so that the reference names the fields the
// compiler reads.
#pragma once

#include "config/values.h"

#include <string>

namespace reference {

// The field that gives `def`, as a table cell: "`long-press-ms`",
// "`target`: `\"event\"` 0, `\"message\"` 1", "`pass`: `true` 0, ...".
std::string ReadableField(const ValueDef& def);

// An action type's readable name: "`run`"; "" for none.
std::string ReadableAction(long type);

// How the readable format writes a virtual key: "`PageUp`", "`VK_SHIFT`".
std::string ReadableKey(int code);

}  // namespace reference
