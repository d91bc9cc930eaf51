// Compiling the readable format into the registry tree the module reads:
// HKEY_LOCAL_MACHINE\Software\Quorvane with its settings, exception lists,
// keys, rules and actions.
#pragma once

#include "tools/tapmux-conf/document.h"
#include "tools/names/key_table.h"
#include "tools/tapmux-conf/reg_tree.h"

#include <string>
#include <vector>

namespace conf {

// The tree `toml` describes, and the key table it names; false with every
// error found, in the order of the file.
bool Compile(const std::string& toml, RegKey* tree, KeyTable* keys, std::vector<Error>* errors);

// "FILE:LINE:COLUMN: error: what", a line each.
std::string Describe(const std::string& file, const std::vector<Error>& errors);

}  // namespace conf
