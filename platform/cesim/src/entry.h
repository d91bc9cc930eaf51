// The entry prologue of every platform call, the same shape for each: the
// one lock over the simulated device's state, the count of the call under
// its function's name, and failure injection.
//
//   BOOL NLedSetDevice(UINT nDeviceId, void* pInput) {
//     CESIM_ENTRY(call);           // locked until it returns; counted
//     if (call.Fails()) ...        // failure injection chose this call
//
// Calls that touch no state of the device (the string routines, the
// interlocked operations) only count: CESIM_COUNTED(). cesim's services
// never reach one another through an entry, so a count is a caller's calls;
// the simulated world's programs inside cesim (application windows, the
// Bluetooth tray and its set-up) call the platform as any program does.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace cesim::core {

// All simulated state is guarded by this one lock. Platform calls take it in
// their prologue (an Entry), cesim's face for tests and tools with
// `Locked g;`; both hold it while they read or change state, and hand it as
// a Guard to what waits or calls out (which gives it up meanwhile).
std::mutex& StateMutex();
using Guard = std::unique_lock<std::mutex>;
struct Locked : Guard {
  Locked() : Guard(StateMutex()) {}
};

// One platform function's calls since Boot, or since Fail named it last,
// and the failure rule on it (guarded by the state lock).
struct CallCounter {
  std::atomic<uint32_t> calls{0};
  bool failing = false;
  bool always = false;
  uint32_t from = 0;
};
// The counter of `function`, made on its first use; it lives as long as
// the process.
CallCounter& CounterOf(const char* function);

// A platform call in progress: the state lock held and the call counted.
class Entry : public Guard {
 public:
  explicit Entry(CallCounter& counter);
  // Whether failure injection makes this call fail.
  bool Fails() const { return fails_; }

 private:
  bool fails_ = false;
};

inline void Count(CallCounter& counter) { counter.calls.fetch_add(1, std::memory_order_relaxed); }

// Forgets every count and failure rule (at Boot and Shutdown).
void ResetCalls();

}  // namespace cesim::core

#define CESIM_ENTRY(call)                                                                 \
  static ::cesim::core::CallCounter& call##Counter = ::cesim::core::CounterOf(__func__); \
  ::cesim::core::Entry call(call##Counter)
#define CESIM_COUNTED()                                                                    \
  static ::cesim::core::CallCounter& callCounter = ::cesim::core::CounterOf(__func__); \
  ::cesim::core::Count(callCounter)
