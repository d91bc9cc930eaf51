// The gesture thread: the classification of open sequences, their actions,
// and the auto-repeat of held remapped keys.
#pragma once

#include "platform/platform.h"

DWORD WINAPI GestureThreadProc(LPVOID);
