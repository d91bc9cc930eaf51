// The classification of a sequence's press times into Click, DoubleClick
// and LongPress.
#include "hook/classify_presses.h"

namespace {

// Must come before REASON, which writes to the slot of the gesture counted last.
void Run(Classification& result, DWORD* i, UINT gesture, DWORD entries) {
  result.Gestures[result.GestureCount++] = gesture;
  *i += entries;
}

#if defined(TAPMUX_EXPLAIN)
#define REASON(result, reason) ((result).Reasons[(result).GestureCount - 1] = (reason))
#else
#define REASON(result, reason) ((void)0)
#endif

}  // namespace

// An odd count means the key is still down. Times that cannot be decided yet stay out of
// `Consumed`, for a later call.
Classification ClassifyPresses(const DWORD* times, DWORD count, DWORD now, DWORD keyPressTimeout,
                               DWORD doubleClickTimeout, bool hasDoubleClickAction) {
  Classification result;
  result.GestureCount = 0;
  const DWORD n = count;
  DWORD i = 0;
  while (i < n && result.GestureCount < PressTimeCapacity) {
    if (n % 2 == 1) {
      if (i + 1 == n) {
        // Unsigned subtraction survives the tick count's wrap: pressed at 0xFFFFFFF0 and now 0x10
        // gives 32.
        if ((DWORD)(now - times[i]) < keyPressTimeout) break;
        Run(result, &i, LongPress, 1);
        REASON(result, HeldPastKeyPressTimeout);
      } else if (i + 2 < n) {
        Run(result, &i, DoubleClick, 3);
        REASON(result, SecondPress);
      } else {
        break;
      }
    } else if (i + 3 < n) {
      // With six times, the first four give a DoubleClick and the last two go on to the Click
      // branch.
      Run(result, &i, DoubleClick, 4);
      REASON(result, SecondPress);
    } else {
      // Waits for a second press only if a DoubleClick action exists; otherwise the Click comes at
      // once.
      if ((DWORD)(now - times[i + 1]) < doubleClickTimeout && hasDoubleClickAction) break;
      Run(result, &i, Click, 2);
      REASON(result, hasDoubleClickAction ? DoubleClickTimeoutPassed : NoDoubleClickAction);
    }
  }
  result.Consumed = i;
  return result;
}
