// What every worker thread shares: the call it makes first, and how it is
// waited for at its end.
#pragma once

#include "platform/platform.h"

// A worker is stopped by polling its finished flag at this period, never by
// waiting on its handle: under the loader lock a thread's exit never comes.
const DWORD FinishedPollMs = 100;
// After handling a wake-up a worker pauses this long before it waits again.
const DWORD WorkerPauseMs = 10;

// The thread-start call: one call into the core library with the argument 1.
void ThreadStartCall();
// Waits until `flag` is 1, checking it every FinishedPollMs.
void WaitForFinished(const volatile LONG& flag);
