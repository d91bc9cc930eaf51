// Follows the input method's FN layer and the device lock in the registry.
#pragma once

#include "platform/platform.h"

DWORD WINAPI StateWatchThreadProc(LPVOID);
