// The subkey names of "Keys": "12" for a key index, "FN+12" for the same key
// on the FN layer.
#pragma once

#include "config/model.h"

// A subkey name of "Keys" as a KeyId; false for a name that is ignored.
bool ParseKeyId(const WCHAR* name, KeyId* id);
// The canonical subkey name of a KeyId ("12" or "FN+12") and its length.
DWORD CanonicalKeyName(const KeyId& id, WCHAR (&name)[16]);
