// What the module says on its debug channel (host/explain.h), among the
// trace: each KeyTrap call's lines beneath its KeyTrap line, every other
// line (the gesture thread's, a load's) where it was written, and the
// configuration each load published as blocks of its values.
#pragma once

#include "expect.h"

#include <cesim/device.h>

#include <string>
#include <vector>

namespace sim {

// A line to print: a trace line, or one of the module's (`module`).
struct ShownLine {
  int64_t time;
  std::string text;
  bool module = false;
};

// The trace with the module's explanations among its lines; a load's
// values are left out (DumpBlocks gives them).
std::vector<ShownLine> Explained(const std::vector<TraceEntry>& trace,
                                 const std::vector<cesim::DebugLine>& debug);

// The values each load published: its lines from "configuration" to "end
// of configuration", without both, with the time of the load.
struct DumpBlock {
  int64_t time;
  std::vector<std::string> lines;
};
std::vector<DumpBlock> DumpBlocks(const std::vector<cesim::DebugLine>& debug);

}  // namespace sim
