// The module's start-up and shut-down, and the call each worker makes first.
#pragma once

#include "platform/platform.h"

#include <atomic>

// The thread-start call: one call into the core library with the argument 1.
void ThreadStartCall();
// Waits until `flag` is 1, checking it every 100 ms.
void WaitForFinished(const std::atomic<LONG>& flag);
