// Loading the configuration from the registry, and publishing it.
#pragma once

#include "config/model.h"

// Reads the whole configuration and publishes it; runs on the control thread.
void LoadConfiguration();
// Publishes an empty binding and press table, keeping settings and lists.
void ClearConfiguration();
// Frees every configuration; only at unload, once no reader can be left.
void FreeAllConfigurations();

// A subkey name of "Keys" as a KeyId; false for a name that is ignored.
bool ParseKeyId(const WString& name, KeyId* id);
// The canonical subkey name of a KeyId: "12" or "FN+12".
WString CanonicalKeyName(const KeyId& id);
// Turns the first \r, then the first \n, then the first \t into control characters.
void ConvertTextEscapes(WString& text);

// The configuration in force (never null once the module is loaded). Only
// the control thread, and a ConfigReader, use it.
Configuration* CurrentConfiguration();
// Makes `next` the configuration in force, under StateLock; the old one is
// released once no reader holds it.
void PublishConfiguration(Configuration* next);
