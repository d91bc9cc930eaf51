// How deep a TOML text's names go, checked before the parser sees it: the
// parser makes a table for each part of a dotted name or a table header
// without a bound (it bounds nested values only), and a name of thousands
// of parts overflows the stack. The readable format goes five deep at most.
#pragma once

#include "tools/tapmux-conf/document.h"

#include <string>

namespace conf {

// The deepest a name of the format goes: key, the key's name, when, a
// gesture and one of its fields ([[key."FN+Camera".when]] click.Text = ...).
constexpr int kFormatDepth = 5;
// The deepest name read: past the format's, so that a slip deeper than it
// is named by what it is, but far from what would overflow the stack.
constexpr int kMaxDepth = 16;

// False with *error at the first name (a table header, or a key with the
// tables and inline tables around it) of more than kMaxDepth parts.
bool CheckDepth(const std::string& text, Error* error);

}  // namespace conf
