// The checker of configurations (tapmux-sim --lint): reads .reg files with
// cesim's reader, line by line, walks the tree they make against the
// module's table of values, loads it with the module itself to see what it
// understood (the values its load published, explain.h), and lists every
// finding with the file and line, the registry path, a one-line reason and,
// where there is one, the fix.
#pragma once

#include "tools/names/notes.h"
#include "tools/simulation/run.h"

#include <string>
#include <vector>

namespace sim {

struct Finding {
  std::string file;
  size_t line = 0;   // 0: the file as a whole
  std::string path;  // below the configuration's root ("Keys\6\*\Click"); "" for the root
  std::string reason;
  std::string fix;        // "" when there is none
  bool note = false;      // a fact worth knowing (a Click's latency), not a fault
  bool notation = false;  // about how a .reg file writes the number, which a compiled file does not choose
  size_t column = 0;      // in a readable file; 0 in a .reg file, whose findings name lines
};

// The findings for `files`, imported in order as Windows imports them, in
// file and line order. `keys` is the host's key table, empty when unknown
// (key indices are then not checked against it). Throws
// std::runtime_error when the module cannot be loaded.
std::vector<Finding> Lint(const std::vector<RegistryFile>& files, const KeyNames& keys,
                          const std::string& modulePath);

// "FILE:LINE: PATH: reason (fix)" ("FILE:LINE:COLUMN: ..." with a column),
// "note: " before a note's reason.
std::string FindingText(const Finding& finding);

// Findings that are faults, not notes.
size_t Faults(const std::vector<Finding>& findings);

}  // namespace sim
