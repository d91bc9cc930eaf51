// Call counts and failure injection: a counter per platform function, made
// the first time the function is called or named.
#include "platform/cesim/src/entry.h"

#include "cesim/device.h"

#include <map>
#include <memory>
#include <string>

namespace cesim::core {
namespace {

std::mutex g_stateMutex;

// The counters by name; guarded by its own lock, which may be taken with the
// state lock held (never the other way round).
std::mutex g_countersMutex;
std::map<std::string, std::unique_ptr<CallCounter>>& Counters() {
  static std::map<std::string, std::unique_ptr<CallCounter>> counters;
  return counters;
}

}  // namespace

std::mutex& StateMutex() { return g_stateMutex; }

CallCounter& CounterOf(const char* function) {
  std::lock_guard<std::mutex> guard(g_countersMutex);
  auto& slot = Counters()[function];
  if (!slot) slot = std::make_unique<CallCounter>();
  return *slot;
}

// Every writer of an entry's count holds the state lock, so a plain load and
// store count it (a locked add costs the key path more than the rest of the
// prologue).
Entry::Entry(CallCounter& counter) : Guard(g_stateMutex) {
  uint32_t n = counter.calls.load(std::memory_order_relaxed) + 1;
  counter.calls.store(n, std::memory_order_relaxed);
  fails_ = counter.failing && (counter.always ? n >= counter.from : n == counter.from);
}

void ResetCalls() {
  std::lock_guard<std::mutex> guard(g_countersMutex);
  for (auto& [name, counter] : Counters()) {
    counter->calls = 0;
    counter->failing = false;
  }
}

}  // namespace cesim::core

namespace cesim {

using namespace core;

void Fail(const std::string& function, uint32_t from, bool always) {
  Locked g;
  CallCounter& counter = CounterOf(function.c_str());
  counter.calls = 0;
  counter.failing = true;
  counter.always = always;
  counter.from = from;
}

void ClearFailures() {
  Locked g;
  std::lock_guard<std::mutex> guard(g_countersMutex);
  for (auto& [name, counter] : Counters()) counter->failing = false;
}

uint32_t CallCount(const std::string& function) { return CounterOf(function.c_str()).calls; }

std::map<std::string, uint32_t> CallCounts() {
  std::lock_guard<std::mutex> guard(g_countersMutex);
  std::map<std::string, uint32_t> counts;
  for (auto& [name, counter] : Counters())
    if (uint32_t calls = counter->calls) counts[name] = calls;
  return counts;
}

}  // namespace cesim
