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
bool ParseKeyId(const WCHAR* name, KeyId* id);
// The canonical subkey name of a KeyId ("12" or "FN+12") and its length.
DWORD CanonicalKeyName(const KeyId& id, WCHAR (&name)[16]);
// Turns the first \r, then the first \n, then the first \t of `text` (of
// `*length` characters) into control characters, in place.
void ConvertTextEscapes(WCHAR* text, DWORD* length);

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
