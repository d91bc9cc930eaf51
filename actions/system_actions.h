// The system actions: Bluetooth, Wi-Fi, power, rotation, hang-up and the
// replay of a key through the host. They keep two caches for the module's life.
#pragma once

#include "config/model.h"

void ToggleBluetooth(const Payload::ToggleBluetooth& action);
void ToggleWifi();
void PowerControl(const Payload::PowerControl& action);
void RotateScreen(const Payload::RotateScreen& action);
void HangUpConnection();
void NativeKeyPress(const WindowRule& rule);

// At unload: frees the Bluetooth utility library if it was loaded.
void ReleaseActionCache();

// True while NativeKeyPress replays `keyIndex` through the host, on the
// replaying thread. A host that offers the replayed events to KeyTrap again
// from its entry points gets them passed: the replay is meant to have the
// key's own effect, and taking it would replay it again. A real press of the
// key on another thread meanwhile is an ordinary event.
bool IsReplayedKey(INT keyIndex);
