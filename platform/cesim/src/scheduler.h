// The scheduler and the clock. Virtual mode: exactly one simulated thread
// runs at a time, switching only inside calls that wait, and the clock moves
// only when every thread waits. Real mode: OS threads run freely on the
// monotonic clock.
#pragma once

#include "platform/cesim/src/entry.h"

#include "cesim/ce.h"

#include <cstdint>
#include <functional>
#include <string>

namespace cesim::core {

constexpr uint64_t kForever = UINT64_MAX;

uint64_t Now();                    // milliseconds since boot, virtual or real
DWORD TickCount();                 // the device's GetTickCount
uint64_t DeadlineAfter(DWORD ms);  // Now() + ms, or kForever for INFINITE

// Blocks the calling simulated thread until `ready()` holds or `deadline`
// passes; returns ready(). Called with the lock held (it is released while
// waiting). `what` describes the wait for the deadlock report. In virtual
// mode this is the only place where another thread gets to run.
bool WaitUntil(Guard& lock, const std::function<bool()>& ready, uint64_t deadline,
               std::string what);
// Tells waiters that state changed. Real mode wakes each waiter whose wait
// the change has released, on its own condition variable; virtual mode
// evaluates every waiter at the next switch anyway.
void Changed();

}  // namespace cesim::core
