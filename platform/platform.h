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
