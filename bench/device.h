// The device the benchmarks and the call counter run on: cesim booted once
// per process, tapmux.dll loaded through the platform's loader and bound by
// the simulated host keyboard driver, its start-up load done. The host's key
// events then go straight to the module's KeyTrap export, as the driver
// makes them, without the simulated host's own trace line per event.
#pragma once

#include "cesim/ce.h"

#include <string>

namespace bench {

typedef INT (*KeyTrapProc)(INT eventType, INT keyIndex);

// Boots the device on first use; `real` is honoured by the first call only.
void Start(bool real);
// Unloads the module and shuts the device down, if it was started.
void Stop();

KeyTrapProc KeyTrap();

// Replaces the configuration tree with `regBody` (.reg sections without a
// header) and has the module load it; nothing happens when it is in force.
void Configure(const std::string& regBody);
// The configuration application's "settings changed" message, sent to the
// control window from the calling thread; returns when the load is done.
void Reload();
// Brings a window of a new process with image `image` to the foreground.
void BringProcessWindow(const std::u16string& image);
// Brings a window of class `cls` and title `title`, of a new process with
// image `image`, to the foreground (the same window again for the same three).
void BringWindow(const std::string& cls, const std::string& title, const std::string& image);

}  // namespace bench
