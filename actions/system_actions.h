// The system actions besides Bluetooth (actions/bluetooth.h): Wi-Fi, power,
// rotation, hang-up and the replay of a key through the host.
#pragma once

#include "config/model.h"

void ToggleWifi();
void PowerControl(const PowerControlPayload& action);
void RotateScreen(const RotateScreenPayload& action);
void HangUpConnection();
void NativeKeyPress(const WindowRule& rule);

// True while NativeKeyPress replays `keyIndex` through the host, on the
// replaying thread. A host that offers the replayed events to KeyTrap again
// from its entry points gets them passed: the replay is meant to have the
// key's own effect, and taking it would replay it again. A real press of the
// key on another thread meanwhile is an ordinary event.
bool IsReplayedKey(INT keyIndex);
