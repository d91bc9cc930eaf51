// Learning which key is which: learning mode on for a window of the
// application, the first key event names the key's index, learning mode off
// again. While learning mode is on the module takes every key of the
// device, also after the learning window has gone, and it cannot be asked
// whether it is on; so every way out switches it off: the key arriving,
// cancelling, 10 s without a key, the window losing activation and the
// window's destruction (and the application switches it off at start-up).
// The FN key is taken and never reported: the layer is the user's choice.
//
// A window that learns passes every message to LearningMessage first.
// Owned by the window's thread.
#pragma once

#include "settings/protocol.h"

const DWORD LearningTimeoutMs = 10000;
const UINT_PTR LearningTimerId = 0x7A11;

enum LearningEnd {
  StillLearning = 0,
  LearnedKey,          // KeyIndex holds the key's index
  LearningCancelled,
  LearningTimedOut,
  LearningDeactivated,
  LearningWindowGone,
};

struct Learning {
  HWND Window;  // null while not learning
  LONG KeyIndex;
  LearningEnd End;
};

void InitLearning(Learning& learning);
// Learning mode on for `window`, with the timeout's timer on it. False
// when no module runs or it refused the window; learning mode is then off.
bool StartLearning(Learning& learning, const Protocol& protocol, HWND window);
// True when the message was learning's own (a key event, its timer); ends
// learning on the key, the timeout, WM_ACTIVATE to inactive and WM_DESTROY.
bool LearningMessage(Learning& learning, const Protocol& protocol, UINT message, WPARAM wParam, LPARAM lParam);
void CancelLearning(Learning& learning, const Protocol& protocol);
