// The system actions besides Bluetooth (actions/bluetooth.h): Wi-Fi, power,
// rotation, hang-up and the replay of a key through the host.
#pragma once

#include "config/model.h"

void ToggleWifi();
void PowerControl(const PowerControlPayload& action);
void RotateScreen(const RotateScreenPayload& action);
void HangUpConnection();
void NativeKeyPress(const WindowRule& rule);

// The key NativeKeyPress is replaying and the thread replaying it (0 when
// none), written by that thread only. Another thread never finds its own id
// here, so it never reads the key as its own replay.
extern volatile LONG ReplayedKey;
extern volatile LONG ReplayThread;

// True while NativeKeyPress replays `keyIndex` through the host, on the
// replaying thread. A host that offers the replayed events to KeyTrap again
// from its entry points gets them passed: the replay is meant to have the
// key's own effect, and taking it would replay it again. A real press of the
// key on another thread meanwhile is an ordinary event.
// The test is made out of line only while some replay runs.
bool IsReplayedKeyOnThisThread(INT keyIndex);
inline bool IsReplayedKey(INT keyIndex) {
  return ReadShared(&ReplayThread) != 0 && IsReplayedKeyOnThisThread(keyIndex);
}
