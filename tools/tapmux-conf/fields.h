// The readable fields of settings and actions (format.h), both ways: a TOML
// value into the rows it stands for, and rows as the module read them back
// into a TOML value, when they fit the field.
#pragma once

#include "tools/tapmux-conf/compile_values.h"
#include "tools/tapmux-conf/stored_rows.h"

#include <string>

namespace conf {

// Gives `set` the rows `field` stands for, from `value` (named `name` at
// `at` in the file).
void CompileField(const Field& field, const Node& value, const std::string& name, Position at, ValueSet& set,
                  Context& context);

// The TOML value of `field` from `rows`, marking the rows it stands for as
// used; empty when they do not fit the field (they are then written by
// their registry names).
std::string DecompileField(const Field& field, StoredRows& rows);

}  // namespace conf
