// A configuration file as a run and the checker take it: a .reg file, or a
// file in the readable format (tapmux-conf) compiled to its .reg text; runs
// tell them apart by their options, the checker by the extension .toml. The
// checker reads the .reg text either way, and a finding in a compiled file
// moves from the .reg line it names to the place in the readable file that
// its key or value came from.
#pragma once

#include "tools/tapmux-sim/lint.h"
#include "tools/simulation/run.h"

#include "tools/tapmux-conf/reg_tree.h"

#include <string>
#include <vector>

namespace sim {

struct ConfigFile {
  RegistryFile reg;  // the name given; the bytes read, or for a readable file its compiled .reg text
  bool readable = false;
  conf::RegKey tree;            // a readable file's, as compiled, with the place of each key and value
  KeyNames keys;                // the key table a readable file gives; empty when it gives none
  std::vector<Finding> errors;  // a readable file's compile errors (FILE:LINE:COLUMN): it is not imported
};

// Whether `name` is a readable file: its extension is .toml, in any case.
bool IsReadable(const std::string& name);

// The file `name` whose bytes are `bytes`, compiled when it is `readable`.
ConfigFile ReadConfig(const std::string& name, const std::string& bytes, bool readable);

// The checker's findings (lint.h) for `files`, imported in order as Windows
// imports them (a file with compile errors is left out), file by file: a
// readable file's compile errors, or its findings at its lines and columns
// in their order, without those about how a .reg file writes a number, and
// with the fixes the format says in its own words. `keys` empty: the first
// key table a readable file gives.
std::vector<Finding> LintConfigs(const std::vector<ConfigFile>& files, const KeyNames& keys,
                                 const std::string& modulePath);

}  // namespace sim
