/*
 * Keeps two in-memory logs, the trace and the debug output, each entry with its raw clock time.
 * Times become relative to the origin only when lines are read out, so moving the origin also
 * shifts lines already written. The functions in core append without locking and rely on the
 * caller's lock, while those in cesim take it themselves.
 */
#include "platform/cesim/src/trace_store.h"

#include "platform/cesim/src/entry.h"
#include "platform/cesim/src/core.h"
#include "platform/cesim/src/scheduler.h"

#include "cesim/device.h"

#include <utility>
#include <vector>

namespace cesim::core {
namespace {

std::vector<std::pair<uint64_t, std::string>> g_trace;
int64_t g_traceOrigin = 0;
struct Output {
  uint64_t time;
  // Length of the trace when the text came, which places it among the trace lines: 3 means after
  // the first three.
  size_t after;
  DWORD thread;
  std::string text;
};
std::vector<Output> g_debugOutput;

}  // namespace

void Trace(const std::string& text) { TraceAt(Now(), text); }
void TraceAt(uint64_t time, const std::string& text) { g_trace.emplace_back(time, text); }

void ResetTrace() {
  g_trace.clear();
  g_debugOutput.clear();
  g_traceOrigin = 0;
}

}  // namespace cesim::core

namespace cesim {

using namespace core;

std::vector<TraceLine> TraceLines() {
  Locked lock;
  std::vector<TraceLine> lines;
  // Signed before the subtraction, so a line older than the origin gets a negative time: 100 with
  // origin 250 gives -150.
  for (auto& [time, text] : g_trace) lines.push_back({(int64_t)time - g_traceOrigin, text});
  return lines;
}

std::vector<std::string> TraceTexts() {
  Locked lock;
  std::vector<std::string> texts;
  for (auto& entry : g_trace) texts.push_back(entry.second);
  return texts;
}

std::string TraceDump() {
  std::string out;
  for (auto& line : TraceLines()) out += std::to_string(line.time) + " " + line.text + "\n";
  return out;
}

void ClearTrace() {
  Locked lock;
  g_trace.clear();
  // Goes with the trace, because `after` counts its lines.
  g_debugOutput.clear();
}

void SetTraceOrigin(uint64_t now) {
  Locked lock;
  g_traceOrigin = (int64_t)now;
}

void Record(const std::string& text) {
  Locked lock;
  core::Trace(text);
}

void RecordAt(uint64_t time, const std::string& text) {
  Locked lock;
  core::TraceAt(time, text);
}

std::vector<DebugLine> DebugLines() {
  Locked lock;
  std::vector<DebugLine> lines;
  for (auto& out : g_debugOutput) lines.push_back({(int64_t)out.time - g_traceOrigin, out.after, out.thread, out.text});
  return lines;
}

}  // namespace cesim

void OutputDebugStringW(LPCWSTR text) {
  CESIM_ENTRY(call);
  if (text == nullptr) return;
  cesim::core::g_debugOutput.push_back(
      {cesim::core::Now(), cesim::core::g_trace.size(), cesim::core::SelfId(),
       cesim::core::Narrow(std::u16string(text))});
}
