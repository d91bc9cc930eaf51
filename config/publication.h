// The configuration in force: publishing a new one and releasing the old.
#pragma once

#include "config/model.h"

// The configuration in force (never null once the module is loaded). Only
// the control thread, and a ConfigReader, use it.
Configuration* CurrentConfiguration();
// Makes `next` the configuration in force, under StateLock; the old one is
// released once no reader holds it. A configuration that cannot be kept
// track of (every place taken by configurations readers still hold) is
// freed instead, and the one in force stays.
void PublishConfiguration(Configuration* next);
// Gives back a configuration's memory.
void FreeConfiguration(Configuration* config);
// Frees every configuration; only at unload, once no reader can be left.
void FreeAllConfigurations();
