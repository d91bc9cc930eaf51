// The checker of configurations (tapmux-sim --lint, the run's warnings,
// tapmux-conf compile): reads .reg files with cesim's reader, line by line,
// walks the tree they make against the module's table of values, loads it
// with the module itself to see what it understood (the values its load
// published, explain.h), and lists every finding with its place, the
// registry path, a one-line reason and, where there is one, the fix.
//
// A finding is an error when a part of the configuration can never work
// as written (a rule never chosen, a binding that never fires, a value the
// module ignores or reads as something else), a warning when it works
// otherwise than it reads, a note when it is a fact worth knowing.
#pragma once

#include "tools/names/notes.h"
#include "tools/scenario/diagnostic.h"
#include "tools/simulation/run.h"

#include <string>
#include <vector>

namespace sim {

struct Finding {
  std::string file;
  size_t line = 0;   // 0: the file as a whole
  std::string path;  // below the configuration's root ("Keys\6\*\Click"); "" for the root
  std::string reason;
  std::string fix;   // "" when there is none
  Severity severity = Severity::Error;
  bool notation = false;  // about how a .reg file writes the number, which a compiled file does not choose
  size_t column = 0;      // 0: the line's start
  std::string value;      // the value the finding is about, when it names one that is given
};

// The findings for `files`, imported in order as Windows imports them, in
// file and line order. `keys` is the host's key table, empty when unknown
// (key indices are then not checked against it). Throws
// std::runtime_error when the module cannot be loaded.
std::vector<Finding> Lint(const std::vector<RegistryFile>& files, const KeyNames& keys,
                          const std::string& modulePath);

// "FILE:LINE:COLUMN: SEVERITY: PATH: reason (fix)", as every tool writes a
// diagnostic (diagnostic.h). `severity` overrides the finding's own (a run
// gives every fault as a warning).
std::string FindingText(const Finding& finding);
std::string FindingText(const Finding& finding, Severity severity);

// How many of `findings` have `severity`.
size_t Count(const std::vector<Finding>& findings, Severity severity);

// The line that ends the checker's output: "no findings", "3 findings (1
// error, 2 warnings)", with " and 1 note" after.
std::string CountLine(const std::vector<Finding>& findings);

// The first difference between two key tables, in words with `here` and
// `there` for the two ("key 6 is \"Camera\" here and \"VolUp\" there");
// "" when they are the same.
std::string KeyTableDifference(const KeyNames& here, const KeyNames& there);

}  // namespace sim
