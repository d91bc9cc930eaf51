// The spread of KeyTrap's cost per call, for scripts/bench --instructions:
// the module's own instructions in each of Calls key-downs and Calls
// key-ups of an unbound key and of a gesture key, each call counted on its
// own, first quiet, then while a thread of the configuration application
// sends "_TAPMUX_SETTINGS_CHANGED_MESSAGE_" again as soon as each load is
// done, so that loads publish while KeyTrap holds the configuration.
//
// Runs on the device in real mode (OS threads) under
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no
//            --fair-sched=yes --combine-dumps=yes
// Callgrind keeps its collection state per thread: it is switched on
// around each measured call on the calling thread alone, so that the
// control thread's loads and the gesture thread's scans, which run module
// code meanwhile, are not counted. Each call is one dump named
// "EVENT|CONDITION|PUBLISHED", PUBLISHED 1 when the place published
// changed during the call.
//
// Valgrind runs one thread at a time and switches at the end of a time
// slice or in a system call that may block. An unbound key's event makes
// none, and a slice holds thousands of events, so a load would hardly ever
// publish inside one. In every YieldEvery-th press the key thread therefore
// yields (sched_yield; --fair-sched=yes lets every waiting thread go first)
// inside the platform's InterlockedCompareExchange, the claim of a hazard
// slot: a load that publishes then lands between the reader's first read
// of the place and its check, which the reader retries out of line. The
// yield is the platform's, outside the module, and not counted.
//
// Usage: tapmux_bench_keytrap_tail OFFSET, the offset of Places (its first
// word is the place published) in libtapmux.so (hexadecimal, from its
// symbol table: the symbol is hidden).
// Prints "loads N", the loads made under reloads. Exits with 1 when an
// event does not take the path it is meant to measure.
#include "bench/configurations.h"
#include "bench/device.h"

#include "cesim/device.h"
#include <valgrind/callgrind.h>

#include <dlfcn.h>
#include <sched.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Set by the key thread around the calls in which it yields.
thread_local bool t_yieldInClaim = false;

typedef LONG (*CompareExchangeProc)(LONG volatile*, LONG, LONG);

// cesim's own InterlockedCompareExchange (C++ linkage), the next
// definition after this executable's.
CompareExchangeProc PlatformCompareExchange() {
  static const CompareExchangeProc proc =
      reinterpret_cast<CompareExchangeProc>(dlsym(RTLD_NEXT, "_Z26InterlockedCompareExchangePViii"));
  return proc;
}

}  // namespace

// The module's import of InterlockedCompareExchange binds to this one: the
// executable exports it (ENABLE_EXPORTS), and its symbols come first.
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comperand) {
  if (t_yieldInClaim) sched_yield();
  return PlatformCompareExchange()(target, exchange, comperand);
}

namespace {

const int Calls = 2000;     // per event and condition
const int YieldEvery = 4;   // presses
const int TraceBatch = 256;  // presses between emptyings of the trace

const volatile LONG* g_publishedPlace;
bool g_ok = true;

struct Key {
  const char* name;
  INT index;
  INT result;  // what KeyTrap returns for each event of the key
};
const Key Unbound = {"unbound", bench::UnboundKey, 1};
const Key Gesture = {"gesture", bench::GestureKey, 0};

LONG PublishedPlace() { return __atomic_load_n(g_publishedPlace, __ATOMIC_SEQ_CST); }

void Count(const Key& key, INT type, const char* condition, bool yield) {
  const LONG before = PublishedPlace();
  t_yieldInClaim = yield;
  CALLGRIND_TOGGLE_COLLECT;
  const INT result = bench::KeyTrap()(type, key.index);
  CALLGRIND_TOGGLE_COLLECT;
  t_yieldInClaim = false;
  const bool published = PublishedPlace() != before;
  const std::string event = std::string(key.name) + (type == 1 ? " key-down" : " key-up");
  if (result != key.result) {
    std::fprintf(stderr, "bench-keytrap-tail: the %s returned %d\n", event.c_str(), result);
    g_ok = false;
  }
  const std::string name = event + "|" + condition + "|" + (published ? "1" : "0");
  CALLGRIND_DUMP_STATS_AT(name.c_str());
}

// Presses of `key`, key-down and key-up each counted. A gesture press's
// sequence is ended after it by an unbound key-down, not counted, so that
// every press starts a sequence of its own, as presses at human speed do.
void Presses(const Key& key, const char* condition) {
  for (int i = 0; i < Calls; ++i) {
    const bool yield = i % YieldEvery == 0;
    Count(key, 1, condition, yield);
    Count(key, 2, condition, yield);
    if (key.index != bench::UnboundKey) {
      bench::KeyTrap()(1, bench::UnboundKey);
      bench::KeyTrap()(2, bench::UnboundKey);
    }
    if (i % TraceBatch == TraceBatch - 1) cesim::ClearTrace();
  }
}

// Binds the module's imports and the yield's own calls before anything is
// counted.
void WarmUp() {
  t_yieldInClaim = true;
  for (int i = 0; i < 4; ++i) {
    for (INT key : {bench::GestureKey, bench::UnboundKey}) {
      bench::KeyTrap()(1, key);
      bench::KeyTrap()(2, key);
    }
  }
  t_yieldInClaim = false;
  cesim::ClearTrace();
}

std::atomic<bool> g_reloading{false};
std::atomic<int> g_loads{0};

// The configuration application, loading again as soon as a load is done.
HANDLE StartReloads() {
  g_reloading = true;
  return cesim::StartThread(cesim::NewProcess(u"\\Windows\\settings.exe"), [] {
    while (g_reloading) {
      bench::Reload();
      ++g_loads;
    }
  });
}

void StopReloads(HANDLE reloader) {
  g_reloading = false;
  WaitForSingleObject(reloader, INFINITE);
  CloseHandle(reloader);
}

void Measure(const char* condition) {
  Presses(Unbound, condition);
  Presses(Gesture, condition);
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long offset = argc == 2 ? std::strtoul(argv[1], &end, 16) : 0;
  if (argc != 2 || *end != '\0' || offset == 0) {
    std::fprintf(stderr, "usage: tapmux_bench_keytrap_tail PUBLISHED_PLACE_OFFSET\n");
    return 2;
  }
  if (PlatformCompareExchange() == nullptr) {
    std::fprintf(stderr, "bench-keytrap-tail: no InterlockedCompareExchange after this program's\n");
    return 2;
  }
  bench::Start(true);
  bench::Configure(bench::KeyPathConfiguration());
  Dl_info module;
  if (dladdr(reinterpret_cast<void*>(bench::KeyTrap()), &module) == 0) {
    std::fprintf(stderr, "bench-keytrap-tail: KeyTrap lies in no loaded object\n");
    return 2;
  }
  g_publishedPlace = reinterpret_cast<const volatile LONG*>(static_cast<char*>(module.dli_fbase) + offset);
  WarmUp();

  CALLGRIND_START_INSTRUMENTATION;
  Measure("quiet");
  HANDLE reloader = StartReloads();
  Measure("reloads");
  StopReloads(reloader);
  CALLGRIND_STOP_INSTRUMENTATION;

  std::printf("loads %d\n", g_loads.load());
  bench::Stop();
  return g_ok ? 0 : 1;
}
