// Press tracking: the gesture thread and the classification of press times.
#pragma once

#include "config/model.h"

#include <vector>

DWORD WINAPI GestureThreadProc(LPVOID);

// One classification step over an open sequence of press times.
struct Classification {
  std::vector<UINT> Gestures;  // the gestures recognised, in order
  size_t Consumed = 0;         // entries to drop from the front
};

// Classifies `times` (down, up, down, ...) against the timeouts at `now`.
// A pure function: the time now and whether the rule has a DoubleClick
// action are all it knows of the world.
Classification ClassifyPresses(const std::vector<DWORD>& times, DWORD now, DWORD keyPressTimeout,
                               DWORD doubleClickTimeout, bool hasDoubleClickAction);
