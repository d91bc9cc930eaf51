// cesim's conformance tests built for Windows: the platform is the real one,
// so cesim's declarations give way to <windows.h> and the Windows CE
// mappings of platform/win32, exactly as the module sees them.
#pragma once

#include "platform/platform.h"
