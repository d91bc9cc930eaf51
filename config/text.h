// Small text operations shared by the loader, the matching and the actions.
#pragma once

#include "config/model.h"

// A copy of `length` characters of `chars` in `arena`, followed by a NUL;
// the empty string when the arena has failed.
String CopyString(Arena& arena, const WCHAR* chars, DWORD length);

// Replaces the first occurrence of `find`, searching from the start, in the
// NUL-terminated `text` of `*length` characters by `replacement`, in place
// in a buffer of `capacity` characters; true when it replaced. An empty
// `find` replaces nothing, nor does a replacement that would not fit.
bool ReplaceFirst(WCHAR* text, DWORD* length, DWORD capacity, const WCHAR* find,
                  const WCHAR* replacement);

// Hashes of the `length` characters of a text for the rule index: exact,
// and with ASCII letters folded the way _wcsicmp compares them (every other
// character counts alike, so that a fold of its own can only make more texts
// equal). Two characters go in at a time, and every bit of the result
// depends on every bit of the text, so that texts alike but for a few
// characters spread over the whole index.
DWORD HashExact(const WCHAR* text, DWORD length);
DWORD HashFolded(const WCHAR* text, DWORD length);
