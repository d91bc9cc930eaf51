// The module-wide runtime state, zero, null or none at load.
#include "tapmux.h"

HostBinding Host;
volatile LONG HostThreadId;

CRITICAL_SECTION StateLock;
HANDLE StopEvent;
HANDLE GestureEvent;
HANDLE VibrateEvent;
HANDLE VibrateStopEvent;
volatile LONG PendingPulseCount;
volatile LONG ControlThreadFinished;
volatile LONG GestureThreadFinished;
volatile LONG VibrationThreadFinished;
volatile LONG StateWatchThreadFinished;
HANDLE VibrationThreadHandle;
volatile LONG VibrationThreadStarted;

SharedKeyId LastKeyDown = {NoKeyWord};

volatile LONG LearningMode;
volatile LONG LearningWindow;
volatile LONG KeyEventMessage;
volatile LONG ControlWindow;

volatile LONG FnLayerState;
volatile LONG DeviceLocked;

HeldKey HeldKeys[HeldKeyCapacity];
volatile LONG HeldKeyCount;
volatile LONG HeldKeyStamps;

