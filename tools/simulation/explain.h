// What the module says on its debug channel (explain/explain.h), among the
// trace: each KeyTrap call's lines beneath its KeyTrap line, every other
// line (the gesture thread's, a load's) where it was written, and the
// configuration each load published as blocks of its values.
#pragma once

#include "tools/scenario/expect.h"

#include "cesim/device.h"

#include <string>
#include <vector>

namespace sim {

// A line to print: a trace line, or one of the module's (`module`).
struct ShownLine {
  int64_t time;
  std::string text;
  bool module = false;
  size_t order = 0;  // module lines: the place among everything the debug channel got
};

// One KeyTrap call the module told of: "KeyTrap(1, 6)", the trace lines
// written while it ran ([first, line): any thread's), its own KeyTrap line
// (trace.size() when there is none) and what it said meanwhile.
struct CallNotes {
  std::string call;
  size_t order = 0;  // of its first line among everything the debug channel got
  size_t first = 0, line = 0;
  std::vector<ShownLine> notes;
};

// A module line outside every KeyTrap call (the gesture thread's, a load's):
// it stands before trace line `before`.
struct LooseNote {
  size_t before;
  ShownLine note;
};

// The module's lines sorted out: the calls in the order they ended, the
// rest in the order they were written. A load's values are left out
// (DumpBlocks gives them); a note that the load published stands in for them.
struct ModuleNotes {
  std::vector<CallNotes> calls;
  std::vector<LooseNote> loose;
};
ModuleNotes ReadNotes(const std::vector<TraceEntry>& trace, const std::vector<cesim::DebugLine>& debug);

// The trace with the module's explanations among its lines.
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
