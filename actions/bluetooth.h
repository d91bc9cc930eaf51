// Switching Bluetooth, and what that keeps loaded for the module's life.
#pragma once

#include "config/model.h"

void ToggleBluetooth(const ToggleBluetoothPayload& action);
// At unload: frees the Bluetooth utility library if it was loaded.
void ReleaseActionCache();
