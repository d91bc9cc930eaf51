// The classification of press times: a pure function of the times, the
// timeouts and the time now.
#pragma once

#include "config/model.h"

// Why a sequence ended as a gesture, for the explanations.
enum GestureReasons {
  HeldPastKeyPressTimeout = 0,  // LongPress: still held when KeyPressTimeout was reached
  SecondPress = 1,              // DoubleClick: a second press while the sequence was open
  DoubleClickTimeoutPassed = 2, // Click: no second press within DoubleClickTimeout
  NoDoubleClickAction = 3,      // Click: released, and the rule has no DoubleClick action
  AnotherKeyDown = 4            // Click: another key went down while the sequence was open
};

// One classification step over an open sequence of press times. A sequence
// of PressTimeCapacity times gives at most half as many gestures.
struct Classification {
  UINT Gestures[PressTimeCapacity];  // the gestures recognised, in order
  DWORD GestureCount;
  DWORD Consumed;                    // entries to drop from the front
#if defined(TAPMUX_EXPLAIN)
  UINT Reasons[PressTimeCapacity];   // why each gesture was recognised
#endif
};

// Classifies `count` press times (down, up, down, ...) against the timeouts
// at `now`. A pure function: the time now and whether the rule has a
// DoubleClick action are all it knows of the world.
Classification ClassifyPresses(const DWORD* times, DWORD count, DWORD now, DWORD keyPressTimeout,
                               DWORD doubleClickTimeout, bool hasDoubleClickAction);
