// The kernel data page of Windows CE: one page at a fixed address near the
// top of memory that every process sees, from which the device's code reads
// the current thread's and process's identifiers inline (GetCurrentThreadId
// and GetCurrentProcessId are no calls there). cesim maps it when it loads a
// PE module, on the 32-bit ARM build, and keeps the running thread's values
// in it at every switch of the virtual-time scheduler. One page cannot hold a
// per-thread value while threads run in parallel, so real mode loads no PE
// module. Called with the state lock held.
#pragma once

#include "cesim/ce.h"

#include <string>

namespace cesim::core {

// Maps the page (once per process); false with the reason when it cannot be.
bool MapKernelPage(std::string* error);
// The thread that runs now and its process; nothing until the page is mapped.
void ShowRunning(DWORD thread, DWORD process);

}  // namespace cesim::core
