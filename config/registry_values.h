// Reading the registry: the helpers the loader and the system actions share.
#pragma once

#include "config/model.h"

// Reads the data of value `name` of the open `key` into `buffer` of `size`
// bytes, without asking for its type; true when the registry reports success.
// Callers preset the buffer; an absent value leaves it unchanged.
bool ReadValue(HKEY key, LPCWSTR name, void* buffer, DWORD size);

// A 32-bit number value read through a 4-byte buffer preset to `preset`;
// `preset` whenever the registry does not report success (absent, or data
// larger than 4 bytes, of which it may have copied the first ones).
DWORD ReadNumber(HKEY key, LPCWSTR name, DWORD preset);

// The text of a string value up to its first NUL; empty when absent.
WString ReadStringValue(HKEY key, LPCWSTR name);

// Appends the names of the subkeys (or of the values) of `key`, in the order
// the registry enumerates them; an index that fails is skipped.
void EnumerateNames(HKEY key, StringList& list, bool subkeys);
