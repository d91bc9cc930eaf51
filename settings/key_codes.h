// Virtual-key codes by name, as the readable configuration writes them:
// "PageUp", "F1", "A", "VK_OEM_1", and "0x07" for a code with no name. The
// screens offer a remap's target and a SendKey action's key by these names.
#pragma once

#include "settings/platform_calls.h"

const DWORD KeyCodeNameChars = 24;

// The name of `code` (0 to 255) and its length; "" and 0 for any other code.
DWORD KeyCodeName(LONG code, WCHAR (&name)[KeyCodeNameChars]);
