// tapmux-sim's options: on the command line, and on a script's first line,
// "# options: --boot --tick-start 4294965095", so that a script runs by hand
// as it runs in its test. The script's options come first and the command
// line's after them: a number the command line gives replaces the script's,
// a flag either gives is set, and the --config and --registry files of both
// are imported, the script's first. A relative --config or --registry path
// on the options line is taken from the script's folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct Arguments {
  std::vector<std::string> configFiles;  // imported before the --registry files; each told by its form
  std::vector<std::string> registryFiles;  // .reg files and provisioning documents
  bool boot = false, real = false, check = false;
  bool explain = false, dump = false;
  uint32_t seed = 0, tickStart = 0;
  std::string script;
  std::string module;                  // the shared object loaded as tapmux.dll; "" for the default
  std::string keys;                    // --keys: key names separated by blanks, "-" for none
  bool lint = false;                   // --lint: check the files given, each told by its form
  std::vector<std::string> lintFiles;
  bool tour = false;                   // --tour: write a script that tours the configuration
  std::string timeline;                // --timeline: the picture's file
  std::string timelineRange;           // --timeline-range: "A..B", "" for the whole run
  bool help = false;
};

// Reads the command line (without the program's name) over *a; only the
// options it gives change, and they may come in any order, before or after
// the script. A script is needed, except with --lint (whose words are the
// files to check), --tour (which writes one) and --dump (which then shows
// the first load alone). False with *error on bad input.
bool ReadCommandLine(const std::vector<std::string>& words, Arguments* a, std::string* error);

// Reads the options line of `script` over *a. It may give every option but
// --check, --help, --lint, --tour, --timeline and a script. False with
// *error "SCRIPT:1:1: error: ..." on bad input.
bool ReadOptionsLine(const std::vector<std::string>& words, const std::string& script, Arguments* a,
                     std::string* error);

// Every option, the script's commands and the exit codes.
std::string HelpText();

// One line that points to the help, for the end of an error.
extern const char kSeeHelp[];

}  // namespace sim
