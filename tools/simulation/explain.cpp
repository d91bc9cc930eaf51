/*
 * Sorts the module's debug lines by the thread that wrote them and weaves them into the trace.
 * ReadNotes keeps a stack of open calls and a count for a running load per thread, so interleaved
 * threads do not mix. Explained then places the notes by trace index, while DumpBlocks makes its
 * own pass over the same lines for the values of each load.
 */
#include "tools/simulation/explain.h"

#include <map>

namespace sim {
namespace {

const std::string kPrefix = "tapmux: ";
const std::string kBegin = "configuration", kEnd = "end of configuration";

bool Module(const cesim::DebugLine& line, std::string* text) {
  if (line.text.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  *text = line.text.substr(kPrefix.size());
  return true;
}

// "KeyTrap(1, 6)" opens a call, "KeyTrap(1, 6) ends" closes it.
bool CallMark(const std::string& text, bool* ends, std::string* call) {
  if (text.compare(0, 8, "KeyTrap(") != 0) return false;
  // For "KeyTrap(1, 6) ends" close is 12, call becomes the first 13 characters and the rest is "
  // ends". With any other rest the outputs are set but the result is false, so they count only on
  // true.
  size_t close = text.find(')');
  if (close == std::string::npos) return false;
  *call = text.substr(0, close + 1);
  *ends = text.size() > close + 1;
  return text.size() == close + 1 || text.substr(close + 1) == " ends";
}

// Where the module's lines go: before trace line i, or beneath it.
struct Placement {
  std::map<size_t, std::vector<ShownLine>> before, beneath;
};

// The KeyTrap line of a call that ended after `after` trace lines: the host
// writes it when the call returns, so it is the next such line.
size_t CallLine(const std::vector<TraceEntry>& trace, size_t after, const std::string& call) {
  // A result of trace.size() means no such line; Explained shows those notes after the whole
  // trace.
  for (size_t i = after; i < trace.size(); i++)
    if (trace[i].text.compare(0, call.size() + 2, call + " =") == 0) return i;
  return trace.size();
}

}  // namespace

ModuleNotes ReadNotes(const std::vector<TraceEntry>& trace, const std::vector<cesim::DebugLine>& debug) {
  ModuleNotes notes;
  std::map<DWORD, std::vector<CallNotes>> open;  // by thread
  std::map<DWORD, size_t> loading;               // bindings of a load's values, by thread
  for (size_t order = 0; order < debug.size(); order++) {
    const cesim::DebugLine& line = debug[order];
    std::string text, call;
    bool ends = false;
    if (!Module(line, &text)) continue;
    std::vector<CallNotes>& calls = open[line.thread];
    // During a load the thread's lines are only counted or skipped. The end line instead has its
    // text replaced and falls through, to be filed like any other note, inside an open call if
    // there is one.
    if (loading.count(line.thread)) {
      if (text.compare(0, 8, "binding ") == 0) loading[line.thread]++;
      if (text != kEnd) continue;
      size_t bindings = loading[line.thread];
      loading.erase(line.thread);
      text = "a load published the configuration: " + std::to_string(bindings) +
             (bindings == 1 ? " binding" : " bindings") + " (--dump shows it)";
    } else if (text == kBegin) {
      loading[line.thread] = 0;
      continue;
    } else if (CallMark(text, &ends, &call)) {
      if (!ends) {
        calls.push_back({call, order, line.after, 0, {}});
        continue;
      }
      if (calls.empty()) continue;
      // Calls on one thread nest, so an end closes the one opened last.
      CallNotes done = calls.back();
      calls.pop_back();
      // The search starts at the end mark's position, so an earlier line of an identical call is
      // not taken.
      done.line = CallLine(trace, line.after, done.call);
      notes.calls.push_back(done);
      continue;
    }
    ShownLine shown{line.time, text, true, order};
    if (!calls.empty())
      calls.back().notes.push_back(shown);
    else
      notes.loose.push_back({line.after, shown});
  }
  return notes;
}

std::vector<ShownLine> Explained(const std::vector<TraceEntry>& trace,
                                 const std::vector<cesim::DebugLine>& debug) {
  ModuleNotes notes = ReadNotes(trace, debug);
  Placement place;
  for (const LooseNote& loose : notes.loose) place.before[loose.before].push_back(loose.note);
  // Appending keeps the notes of several calls that share an index, as calls without a line do.
  for (const CallNotes& call : notes.calls) {
    auto& lines = place.beneath[call.line];
    lines.insert(lines.end(), call.notes.begin(), call.notes.end());
  }
  std::vector<ShownLine> out;
  auto add = [&out](const std::vector<ShownLine>& lines, int64_t time, bool retime) {
    for (ShownLine line : lines) {
      if (retime) line.time = time;
      out.push_back(line);
    }
  };
  // Runs one step past the last trace line for the notes placed at trace.size(). Notes beneath a
  // trace line take its time; those past the end keep their own.
  for (size_t i = 0; i <= trace.size(); i++) {
    add(place.before[i], 0, false);
    if (i < trace.size()) out.push_back({trace[i].time, trace[i].text, false});
    add(place.beneath[i], i < trace.size() ? trace[i].time : 0, i < trace.size());
  }
  return out;
}

std::vector<DumpBlock> DumpBlocks(const std::vector<cesim::DebugLine>& debug) {
  std::vector<DumpBlock> blocks;
  std::map<DWORD, DumpBlock> open;
  for (const cesim::DebugLine& line : debug) {
    std::string text;
    if (!Module(line, &text)) continue;
    if (text == kBegin) {
      // The block carries the time of its first line, and is returned only once its end line
      // arrives.
      open[line.thread] = DumpBlock{line.time, {}};
    } else if (text == kEnd && open.count(line.thread)) {
      blocks.push_back(open[line.thread]);
      open.erase(line.thread);
    } else if (open.count(line.thread)) {
      open[line.thread].lines.push_back(text);
    }
  }
  return blocks;
}

}  // namespace sim
