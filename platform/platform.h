// The one header through which the module reaches the platform: the
// device's own headers and core library on Windows CE, Win32 plus a few
// Windows CE calls in the Windows build, and cesim, the simulated device, on
// Linux. The module is C++03 without exceptions or RTTI on every build.
#pragma once

#if defined(_WIN32_WCE) && !defined(_MSC_VER)
// The device, built here with GCC (scripts/wince): our own declarations of
// the platform, the C library's routines among them.
#include "platform/wince/ce_declarations.h"
#elif defined(_WIN32_WCE)
// The device with Visual C++ 2008: the Windows Mobile 6 SDK's headers; every
// call is coredll's (toolhelp.lib for the snapshots, and IsAPIReady and the
// thread-start call looked up in coredll at run time). Not compiled here:
// see docs/windows.md, "Building for the device".
#include <windows.h>
#include <nled.h>
#include <pm.h>
#include <ras.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include "platform/wince/ce_extra.h"
#elif defined(_WIN32)
#include <windows.h>
#include "platform/win32/ce_calls.h"
#else
#include "cesim/ce.h"
#endif

#if !defined(_WIN32_WCE) || defined(_MSC_VER)
#include <string.h>
#endif

// An export of a run-time loaded library as a function of type F, or null.
// (The cast through void (*)() is the one function-pointer cast compilers accept
// between unrelated signatures.)
template <class F>
F GetProcAddressAs(HMODULE module, LPCWSTR name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddressW(module, name)));
}

// A function kept out of line: the key path's rare branches, so that the
// common one stays short; and one always made part of its caller: a step
// of the key path with one caller on the common path.
#if defined(_MSC_VER)
#define OUT_OF_LINE __declspec(noinline)
#define ALWAYS_INLINE __forceinline
#else
#define OUT_OF_LINE __attribute__((noinline))
#define ALWAYS_INLINE inline __attribute__((always_inline))
#endif

// A shared 32-bit word, read once. Shared words are written only with the
// platform's interlocked calls, which are full barriers; an aligned 32-bit
// read is atomic on every target, and this one is not moved before the
// reads and writes that follow it. Visual C++ gives volatile reads that
// order. GCC gets it from an acquire load; on ARM (one core on the device)
// a compiler barrier does, without the runtime's memory-barrier helper.
inline LONG ReadShared(const volatile LONG* word) {
#if defined(_MSC_VER)
  return *word;
#elif defined(__arm__)
  LONG value = __atomic_load_n(word, __ATOMIC_RELAXED);
  __atomic_signal_fence(__ATOMIC_ACQUIRE);
  return value;
#else
  return __atomic_load_n(word, __ATOMIC_ACQUIRE);
#endif
}
