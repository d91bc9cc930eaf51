/*
 * Runs one learning session at a time for each Learning: StartLearning switches the mode on and
 * sets the timer, LearningMessage watches the window's messages for something that ends it, and
 * CancelLearning ends it from outside. A started session ends in End, which switches the mode off,
 * stops the timer and records the reason. A non-null Window marks a running session, so ending
 * twice does nothing.
 */
#include "settings/learning.h"

namespace {

const WORD Inactive = 0;  // WA_INACTIVE

void End(Learning& learning, const Protocol& protocol, LearningEnd end) {
  if (learning.Window == NULL) return;
  SwitchLearningOff(protocol);
  KillTimer(learning.Window, LearningTimerId);
  // Wakes a message loop that waits for learning's end: an end inside a
  // sent message does not make GetMessage return.
  PostMessageW(learning.Window, WM_NULL, 0, 0);
  learning.Window = NULL;
  learning.End = end;
}

}  // namespace

void InitLearning(Learning& learning) {
  learning.Window = NULL;
  learning.KeyIndex = -1;
  learning.End = StillLearning;
}

bool StartLearning(Learning& learning, const Protocol& protocol, HWND window) {
  End(learning, protocol, LearningCancelled);
  learning.KeyIndex = -1;
  // Reset after End, which may just have recorded LearningCancelled for an earlier session.
  learning.End = StillLearning;
  if (!SwitchLearningOn(protocol, window)) {
    SwitchLearningOff(protocol);
    return false;
  }
  learning.Window = window;
  if (SetTimer(window, LearningTimerId, LearningTimeoutMs, NULL) == 0) {
    End(learning, protocol, LearningTimedOut);
    return false;
  }
  return true;
}

bool LearningMessage(Learning& learning, const Protocol& protocol, UINT message, WPARAM wParam, LPARAM lParam) {
  if (learning.Window == NULL) return false;
  // A KeyEvent of 0 would match WM_NULL, the very message that End posts.
  if (message == protocol.KeyEvent && protocol.KeyEvent != 0) {
    learning.KeyIndex = (LONG)lParam;
    End(learning, protocol, LearnedKey);
    return true;
  }
  if (message == WM_TIMER && wParam == LearningTimerId) {
    End(learning, protocol, LearningTimedOut);
    return true;
  }
  // This end and the next fall through to false, so the window still handles these messages
  // itself.
  if (message == WM_ACTIVATE && LOWORD(wParam) == Inactive) End(learning, protocol, LearningDeactivated);
  if (message == WM_DESTROY) End(learning, protocol, LearningWindowGone);
  return false;
}

void CancelLearning(Learning& learning, const Protocol& protocol) { End(learning, protocol, LearningCancelled); }
