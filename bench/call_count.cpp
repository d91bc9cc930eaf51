// Counts the platform calls KeyTrap makes per event, on the device in
// virtual time, where the driving thread runs alone while it calls KeyTrap:
// what cesim's call counts (cesim::CallCounts, every platform call) grew by
// over the call. Exits with 1 when an event of an unbound key makes any
// platform call but the two that hold the configuration (claiming a hazard
// slot, InterlockedCompareExchange, and giving it back, InterlockedExchange),
// or writes a trace line, and when a
// benchmark's configuration does not reach the path it is meant for (a bound
// key that passes, a reload that loaded nothing).
#include "bench/configurations.h"
#include "bench/device.h"

#include "cesim/device.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

const int Pairs = 100;

typedef std::map<std::string, uint64_t> Counts;

struct EventCounts {
  Counts calls;
  size_t traceLines = 0;
  int swallowed = 0;  // events KeyTrap told the host to drop
};

void AddGrowth(const std::map<std::string, uint32_t>& before, Counts* into) {
  for (const auto& [name, count] : cesim::CallCounts()) {
    auto it = before.find(name);
    uint64_t grown = count - (it == before.end() ? 0 : it->second);
    if (grown != 0) (*into)[name] += grown;
  }
}

void CountEvent(bench::KeyTrapProc keyTrap, INT type, INT key, EventCounts* counts) {
  cesim::ClearTrace();
  std::map<std::string, uint32_t> before = cesim::CallCounts();
  INT result = keyTrap(type, key);
  AddGrowth(before, &counts->calls);
  if (result == 0) ++counts->swallowed;
  counts->traceLines += cesim::TraceTexts().size();
}

std::string PerEvent(const Counts& counts) {
  std::string text;
  for (const auto& [name, count] : counts) {
    char figure[32];
    std::snprintf(figure, sizeof(figure), "%g", (double)count / Pairs);
    text += (text.empty() ? "" : ", ") + name + " " + figure;
  }
  return text.empty() ? "none" : text;
}

void Report(const char* event, const EventCounts& counts) {
  std::printf("  %s: %s\n", event, PerEvent(counts.calls).c_str());
  std::printf("    trace lines: %g; dropped: %d of %d\n", (double)counts.traceLines / Pairs,
              counts.swallowed, Pairs);
}

// Pairs of events of `key`, each pair as a fresh press: an unbound key's
// key-down ends the gesture sequence afterwards, uncounted. True when the
// key passes with the hold of the configuration and nothing else (`bound`
// false), or when every event is dropped (`bound` true).
bool Measure(const char* title, INT key, bool bound) {
  bench::KeyTrapProc keyTrap = bench::KeyTrap();
  EventCounts down, up;
  for (int i = 0; i < Pairs; ++i) {
    CountEvent(keyTrap, 1, key, &down);
    CountEvent(keyTrap, 2, key, &up);
    keyTrap(1, bench::UnboundKey);
    keyTrap(2, bench::UnboundKey);
  }
  std::printf("%s (platform calls per event, mean of %d)\n", title, Pairs);
  Report("key-down", down);
  Report("key-up", up);
  if (bound) return down.swallowed == Pairs && up.swallowed == Pairs;
  const Counts onlyTheHold = {{"InterlockedCompareExchange", Pairs}, {"InterlockedExchange", Pairs}};
  return down.calls == onlyTheHold && up.calls == onlyTheHold && down.traceLines == 0 && up.traceLines == 0 &&
         down.swallowed == 0 && up.swallowed == 0;
}

// The reload benchmark's largest configuration binds its last key.
bool LoadsManyKeys() {
  bench::Configure(bench::Settings() + bench::ManyKeys(1000));
  return bench::KeyTrap()(1, 1099) == 0 && bench::KeyTrap()(2, 1099) == 0;
}

bool Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  return ok;
}

}  // namespace

int main() {
  bench::Start(false);
  bench::Configure(bench::KeyPathConfiguration());
  bench::BringProcessWindow(bench::ProcessImage);
  bool untouched = Measure("unbound key", bench::UnboundKey, false);
  bool gesture = Measure("gesture key, one rule, no exception list", bench::GestureKey, true);
  bool process = Measure("gesture key through a process rule", bench::ProcessKey, true);
  bool remap = Measure("remapped key", bench::RemapKey, true);
  bool reload = LoadsManyKeys();
  bench::Stop();
  bool ok = Check(untouched,
                  "an unbound key's event makes two platform calls, the hold of the configuration");
  ok = Check(gesture && process && remap, "the bound keys' events are all dropped") && ok;
  ok = Check(reload, "the 1000-key configuration loads") && ok;
  return ok ? 0 : 1;
}
