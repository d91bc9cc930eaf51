// The control window's thread and the message protocol with the
// configuration application.
#pragma once

#include "platform/platform.h"

#define CONTROL_WINDOW_CLASS TEXT("_TAPMUX_EVENTS_WND_CLASS_")
const UINT_PTR StartupTimerId = 777;

DWORD WINAPI ControlThreadProc(LPVOID);
