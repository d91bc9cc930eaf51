// A configuration file as a run and the checker take it: a .reg file, a
// provisioning document (cesim/provisioning.h), or a file in the readable
// format (tapmux-conf) compiled to its .reg text. A file is told by its
// form: a provisioning document begins with "<", a .reg file with its
// header line, and a file with neither is a .reg file only by the name
// FILE.reg. The checker reads the .reg text or the document, and a finding
// in a compiled file moves from the .reg line it names to the place in the
// readable file that its key or value came from.
#pragma once

#include "tools/checker/lint.h"
#include "tools/simulation/run.h"

#include "tools/tapmux-conf/reg_tree.h"

#include <string>
#include <vector>

namespace sim {

struct ConfigFile {
  RegistryFile reg;  // the name given; the bytes read, or for a readable file its compiled .reg text
  bool readable = false;
  conf::RegKey tree;            // a readable file's, as compiled, with the place of each key and value
  KeyNames keys;                // the key table the file gives (a .reg file in its comment); empty when none
  size_t keysLine = 0, keysColumn = 0;  // where it gives it
  std::vector<Finding> errors;  // a readable file's compile errors (FILE:LINE:COLUMN): it is not imported
};

// Whether the file `name` holding `bytes` is in the readable format: it is
// not a provisioning document, nor a .reg file, which begins with
// "REGEDIT4" or "Windows Registry Editor Version 5.00" (after a byte order
// mark and blank lines) or, when it begins with neither, is named *.reg
// (any case).
bool IsReadable(const std::string& name, const std::string& bytes);

// The file `name` whose bytes are `bytes`, compiled when it is `readable`.
ConfigFile ReadConfig(const std::string& name, const std::string& bytes, bool readable);

// The key table a check or a run goes by when it is not a file's: a
// script's keys line (`file` and `line`) or --keys (no file).
struct GivenKeys {
  KeyNames names;  // empty: none given
  std::string file;
  size_t line = 0;
};

// The checker's findings (lint.h) for `files`, imported in order as Windows
// imports them (a file with compile errors is left out), file by file: a
// readable file's compile errors, or its findings at its lines and columns
// in their order, without those about how a .reg file writes its text, and
// with the fixes the format says in its own words. The key table is the
// one given, else the first a readable file gives; a readable file whose
// table differs from it is a finding (at the given keys line when there is
// one, which then comes first, else at the file's).
std::vector<Finding> LintConfigs(const std::vector<ConfigFile>& files, const GivenKeys& keys,
                                 const std::string& modulePath);

// The key table a run's host has: the one given, else the first a readable
// file gives.
KeyNames HostKeyTable(const std::vector<ConfigFile>& files, const GivenKeys& keys);

}  // namespace sim
