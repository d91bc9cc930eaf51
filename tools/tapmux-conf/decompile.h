// The readable form of a configuration in the registry: the tree under
// HKEY_LOCAL_MACHINE\Software\Quorvane read as the module's loader reads
// it (through the module's own readers and the table of values), with
// what the module leaves unread, and how it reads what is stored oddly,
// as comments. Compiled again, it gives a tree that the module loads to
// the same configuration.
#pragma once

#include "tools/names/key_table.h"

#include <string>

namespace conf {

// From the registry of the running device; `source` names it in the
// first line.
std::string Decompile(const KeyTable& keys, const std::string& source);

// From a .reg file, imported on a scratch device; false with *error
// ("FILE:LINE: what") when the file is one Windows would not import whole.
bool DecompileFile(const std::string& bytes, const std::string& fileName, const KeyTable& keys, std::string* toml,
                   std::string* error);

}  // namespace conf
