// The one header through which the module reaches the platform: the device's
// core library on Windows CE, Win32 plus a few Windows CE calls in the Windows
// build, and cesim, the simulated device, on Linux.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#include "win32/ce_calls.h"
#else
#include <cesim/ce.h>
#endif

// An export of a run-time loaded library as a function of type F, or null.
// (The cast through void (*)() is the one function-pointer cast compilers accept
// between unrelated signatures.)
template <class F>
F GetProcAddressAs(HMODULE module, LPCWSTR name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddressW(module, name)));
}
