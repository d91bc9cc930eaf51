// The classification of press times: a pure function of the times, the
// timeouts and the time now.
#pragma once

#include "config/model.h"

// One classification step over an open sequence of press times. A sequence
// of PressTimeCapacity times gives at most half as many gestures.
struct Classification {
  UINT Gestures[PressTimeCapacity];  // the gestures recognised, in order
  DWORD GestureCount;
  DWORD Consumed;                    // entries to drop from the front
};

// Classifies `count` press times (down, up, down, ...) against the timeouts
// at `now`. A pure function: the time now and whether the rule has a
// DoubleClick action are all it knows of the world.
Classification ClassifyPresses(const DWORD* times, DWORD count, DWORD now, DWORD keyPressTimeout,
                               DWORD doubleClickTimeout, bool hasDoubleClickAction);
