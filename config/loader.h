// Loading the configuration from the registry.
#pragma once

#include "config/model.h"

// Reads the whole configuration and publishes it; runs on the control thread.
void LoadConfiguration();
// Publishes an empty binding and press table, keeping settings and lists.
void ClearConfiguration();

// Turns the first \r, then the first \n, then the first \t of `text` (of
// `*length` characters) into control characters, in place.
void ConvertTextEscapes(WCHAR* text, DWORD* length);
