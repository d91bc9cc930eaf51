// Vibration feedback: pulses of the vibrator, driven as notification LED 1.
#pragma once

#include "platform/platform.h"

DWORD WINAPI VibrationThreadProc(LPVOID);
// Starts the vibration thread when it is not running (loader).
void StartVibrationThread();
// Stops a running vibration thread and waits for it in 100 ms steps.
void StopVibrationThread();
