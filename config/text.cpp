// Small text operations shared by the loader, the matching and the actions.
#include "config/text.h"

namespace {

// A real NUL for EmptyString to point at, so its Chars can be read as a string without a null
// check.
const WCHAR NoCharacters[1] = {0};

DWORD Mix(DWORD hash, DWORD units) { return (hash ^ units) * 16777619u; }

// Every bit of the hash onto every other.
DWORD Finish(DWORD hash) {
  hash ^= hash >> 16;
  hash *= 0x85EBCA6Bu;
  hash ^= hash >> 13;
  hash *= 0xC2B2AE35u;
  return hash ^ hash >> 16;
}

DWORD Folded(WCHAR unit) {
  if (unit >= 'A' && unit <= 'Z') return unit + ('a' - 'A');
  return unit >= 0x80 ? 0x80 : unit;
}

}  // namespace

const String EmptyString = {NoCharacters, 0};

String CopyString(Arena& arena, const WCHAR* chars, DWORD length) {
  WCHAR* copy = AllocateArray<WCHAR>(arena, length + 1);
  if (copy == NULL) return EmptyString;
  memcpy(copy, chars, length * sizeof(WCHAR));
  copy[length] = 0;
  String s = {copy, length};
  return s;
}

bool ReplaceFirst(WCHAR* text, DWORD* length, DWORD capacity, const WCHAR* find,
                  const WCHAR* replacement) {
  DWORD findLength = (DWORD)wcslen(find);
  DWORD replacementLength = (DWORD)wcslen(replacement);
  if (findLength == 0 || findLength > *length) return false;
  // Cannot wrap below zero, as findLength is at most *length here.
  DWORD newLength = *length - findLength + replacementLength;
  for (DWORD at = 0; at + findLength <= *length; at++) {
    if (memcmp(text + at, find, findLength * sizeof(WCHAR)) != 0) continue;
    // Equality fails too, since the NUL needs a place: 5 characters with 2 replaced by 4 make 7,
    // which needs a capacity of 8.
    if (newLength >= capacity) return false;
    DWORD tail = *length - at - findLength + 1;  // the rest and the NUL
    // The tail moves before the replacement is written, which could otherwise overwrite it; the
    // ranges may overlap, hence memmove.
    memmove(text + at + replacementLength, text + at + findLength, tail * sizeof(WCHAR));
    memcpy(text + at, replacement, replacementLength * sizeof(WCHAR));
    *length = newLength;
    return true;
  }
  return false;
}

// Two characters as one word, read the way the machine reads them.
DWORD TwoUnits(const WCHAR* text) {
  DWORD units;
  memcpy(&units, text, sizeof units);
  return units;
}

DWORD HashExact(const WCHAR* text, DWORD length) {
  DWORD hash = 2166136261u ^ length;
  for (const WCHAR* end = text + (length & ~1u); text != end; text += 2) hash = Mix(hash, TwoUnits(text));
  if (length & 1) hash = Mix(hash, *text);
  return Finish(hash);
}

DWORD HashFolded(const WCHAR* text, DWORD length) {
  DWORD hash = 2166136261u ^ length;
  DWORD i = 0;
  for (; i + 2 <= length; i += 2) hash = Mix(hash, Folded(text[i]) | Folded(text[i + 1]) << 16);
  if (i < length) hash = Mix(hash, Folded(text[i]));
  return Finish(hash);
}
