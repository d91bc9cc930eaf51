// Reading the registry: the helpers the loader and the system actions share.
#pragma once

#include "platform/platform.h"

// Reads the data of value `name` of the open `key` into `buffer` of `size`
// bytes, without asking for its type; true when the registry reports success.
// Callers preset the buffer; an absent value leaves it unchanged.
bool ReadValue(HKEY key, LPCWSTR name, void* buffer, DWORD size);

// A 32-bit number value read through a 4-byte buffer preset to `preset`;
// `preset` whenever the registry does not report success (absent, or data
// larger than 4 bytes, of which it may have copied the first ones).
inline DWORD ReadNumber(HKEY key, LPCWSTR name, DWORD preset) {
  DWORD value = preset;
  if (!ReadValue(key, name, &value, sizeof(value))) value = preset;
  return value;
}

// The characters of a string value, the ones before its first NUL, read
// through a zeroed buffer of 2048 bytes: at most 1023, and none when the
// value is absent or larger than the buffer. Returns their count; `text`
// holds them and a NUL.
const DWORD StringValueChars = 1024;
DWORD ReadStringValue(HKEY key, LPCWSTR name, WCHAR (&text)[StringValueChars]);

// Names of subkeys or values, at most 511 characters each.
const DWORD NameChars = 512;
// Called with each name (NUL-terminated) in the order the registry
// enumerates them; `context` is the caller's.
typedef void (*NameVisitor)(void* context, const WCHAR* name, DWORD length);
// Visits the names of the subkeys (or of the values) of `key`; an index
// that fails is skipped.
void EnumerateNames(HKEY key, bool subkeys, NameVisitor visit, void* context);
