// The events and loads whose instructions scripts/bench --instructions counts,
// run under callgrind with instrumentation off (--instr-atstart=no). Each
// measured call runs with instrumentation switched on around it alone; the
// costs of one measure's calls are then written as one dump named
// "LABEL|CALLS|BINDINGS" (BINDINGS > 0: a load, which the tool also shows
// per binding). The device runs in virtual time, where only the calling
// thread runs inside KeyTrap, while a load runs on the control thread.
// Exits with 1 when an event does not take the path it is meant to measure.
#include "bench/configurations.h"
#include "bench/device.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <string>

namespace {

const int Calls = 16;  // per event measure; callgrind's counts do not vary
bool g_ok = true;

void Expect(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "bench-instructions: %s\n", what.c_str());
  g_ok = false;
}

void Dump(const std::string& label, int calls, int bindings) {
  const std::string name = label + "|" + std::to_string(calls) + "|" + std::to_string(bindings);
  CALLGRIND_DUMP_STATS_AT(name.c_str());
}

INT Counted(INT type, INT key) {
  CALLGRIND_START_INSTRUMENTATION;
  INT result = bench::KeyTrap()(type, key);
  CALLGRIND_STOP_INSTRUMENTATION;
  return result;
}

// Key-down and key-up of the unbound key, each measured on its own.
void Unbound(int bindings, const std::string& label) {
  bench::Configure(bench::ManyKeys(bindings));
  bench::KeyTrap()(1, bench::UnboundKey);  // the first event binds the module's imports
  bench::KeyTrap()(2, bench::UnboundKey);
  CALLGRIND_ZERO_STATS;
  for (int i = 0; i < Calls; ++i) {
    Expect(Counted(1, bench::UnboundKey) == 1, "the unbound key's key-down was taken");
    bench::KeyTrap()(2, bench::UnboundKey);
  }
  Dump("unbound key-down, " + label, Calls, 0);
  for (int i = 0; i < Calls; ++i) {
    bench::KeyTrap()(1, bench::UnboundKey);
    Expect(Counted(2, bench::UnboundKey) == 1, "the unbound key's key-up was taken");
  }
  Dump("unbound key-up, " + label, Calls, 0);
}

// The key-down of a key whose last window rule matches; the release and
// an unbound key-down that ends the sequence are not counted.
void RuleSearch(int rules) {
  bench::Configure(bench::WindowRules(rules));
  bench::BringProcessWindow(bench::ProcessImage);
  CALLGRIND_ZERO_STATS;
  for (int i = 0; i < Calls; ++i) {
    Expect(Counted(1, bench::RuleSearchKey) == 0, "the matching window rule was not chosen");
    bench::KeyTrap()(2, bench::RuleSearchKey);
    bench::KeyTrap()(1, bench::UnboundKey);
    bench::KeyTrap()(2, bench::UnboundKey);
  }
  Dump("key-down, rule found among " + std::to_string(rules) + (rules == 1 ? " window rule" : " window rules"),
       Calls, 0);
}

// One load of the settings, the exception lists and `bindings` bindings of
// three rules each, as the configuration application's message makes it.
void Reload(int bindings) {
  bench::Configure(bench::Settings() + bench::ManyKeys(bindings));
  CALLGRIND_ZERO_STATS;
  CALLGRIND_START_INSTRUMENTATION;
  bench::Reload();
  CALLGRIND_STOP_INSTRUMENTATION;
  Dump("reload, " + std::to_string(bindings) + " bindings of 3 rules", 1, bindings);
  if (bindings > 0) {
    const INT last = 100 + bindings - 1;
    Expect(bench::KeyTrap()(1, last) == 0 && bench::KeyTrap()(2, last) == 0, "the last binding was not loaded");
  }
}

}  // namespace

int main() {
  bench::Start(false);
  Unbound(1, "1 binding");
  Unbound(1024, "1,024 bindings");
  for (int rules : {1, 16, 64, 256}) RuleSearch(rules);
  for (int bindings : {0, 64, 1024}) Reload(bindings);
  bench::Stop();
  return g_ok ? 0 : 1;
}
