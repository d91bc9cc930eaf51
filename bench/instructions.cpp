// The events and loads whose instructions scripts/bench --instructions counts,
// run under callgrind with instrumentation off (--instr-atstart=no). Each
// measured call runs with instrumentation switched on around it alone; the
// costs of one measure's calls are then written as one dump named
// "LABEL|CALLS|BINDINGS" (BINDINGS > 0: a load, which the tool also shows
// per binding; a LABEL "rule: TYPE, NAMES, N" is one cell of the tool's
// table of rule searches). The device runs in virtual time, where only the calling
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

// A bound key's key-down and key-up, each measured on its own, with the
// key-path configuration and `more` bindings besides. Every press is ended
// by an unbound key-down, not counted, which closes a gesture sequence.
void Bound(INT key, const std::string& name, int more) {
  bench::Configure(bench::KeyPathConfiguration() + bench::ManyKeys(more));
  const std::string bindings = more == 0 ? "3 bindings" : "1,027 bindings";
  auto press = [key](bool countDown) {
    INT down = countDown ? Counted(1, key) : bench::KeyTrap()(1, key);
    INT up = countDown ? bench::KeyTrap()(2, key) : Counted(2, key);
    bench::KeyTrap()(1, bench::UnboundKey);
    bench::KeyTrap()(2, bench::UnboundKey);
    return down == 0 && up == 0;
  };
  press(true);  // binds the imports the key's path calls
  CALLGRIND_ZERO_STATS;
  for (int i = 0; i < Calls; ++i) Expect(press(true), "the " + name + " was not taken");
  Dump(name + "-down, " + bindings, Calls, 0);
  for (int i = 0; i < Calls; ++i) Expect(press(false), "the " + name + " was not taken");
  Dump(name + "-up, " + bindings, Calls, 0);
}

const char* const MatchTypeNames[] = {"class", "title", "process"};

// The key-down of a key whose last window rule, of `matchType`, matches; the
// release and an unbound key-down that ends the sequence are not counted.
// A first press, not counted either, has the process looked up.
void RuleSearch(int rules, int matchType, bench::NameSet set) {
  bench::Configure(bench::WindowRules(rules, matchType, set));
  const std::string text = bench::RuleText(set, rules - 1, rules, matchType);
  bench::BringWindow(matchType == 0 ? text : std::string(bench::ForegroundClass),
                     matchType == 1 ? text : std::string(bench::ForegroundTitle),
                     matchType == 2 ? "\\Windows\\" + text : std::string("\\Windows\\bench.exe"));
  auto press = [] {
    INT down = Counted(1, bench::RuleSearchKey);
    bench::KeyTrap()(2, bench::RuleSearchKey);
    bench::KeyTrap()(1, bench::UnboundKey);
    bench::KeyTrap()(2, bench::UnboundKey);
    return down == 0;
  };
  press();
  CALLGRIND_ZERO_STATS;
  for (int i = 0; i < Calls; ++i) Expect(press(), "the matching window rule was not chosen");
  Dump(std::string("rule: ") + MatchTypeNames[matchType] + ", " + bench::NameSetName(set) + ", " +
           std::to_string(rules),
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
  for (int more : {0, 1024}) {
    Bound(bench::RemapKey, "remap key", more);
    Bound(bench::GestureKey, "gesture key", more);
  }
  for (int matchType = 0; matchType < 3; ++matchType)
    for (bench::NameSet set : {bench::CommonPrefix, bench::PrefixAndSuffix, bench::EqualLength, bench::RandomNames})
      for (int rules : {1, 16, 64, 256}) RuleSearch(rules, matchType, set);
  for (int bindings : {0, 64, 1024}) Reload(bindings);
  bench::Stop();
  return g_ok ? 0 : 1;
}
