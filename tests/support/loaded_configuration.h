// What the module understands of a registry tree: the configuration its
// loader publishes after one load on a freshly booted device, every field
// of every record as text, a line a record. Trees the module loads alike
// give the same text, so two configurations compare as texts.
//
// tapmux-conf's round-trip tests and fuzz target compare through this one
// function; tapmux-sim's --dump says the same in a format of its own, and
// once it exists, its text can stand in for this one here.
#pragma once

#include <string>

// What a load needs around it when the module is not loaded as a whole:
// StateLock and the vibration events, on a booted device; and their end,
// with the vibration thread stopped and every configuration freed.
void BeginLoads();
void EndLoads();

// The configuration the module loads from the registry `regText` (a .reg
// file's bytes) gives, imported on a device booted for it; it runs no
// device of its own meanwhile. Throws std::runtime_error when cesim cannot
// import the text.
std::string LoadedConfiguration(const std::string& regText);
