// Small text operations shared by the loader, the matching and the actions.
#include "config/text.h"

namespace {

// A real NUL for EmptyString to point at, so its Chars can be read as a string without a null
// check.
const WCHAR NoCharacters[1] = {0};

DWORD Mix(DWORD hash, DWORD unit) { return (hash ^ unit) * 16777619u; }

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

DWORD HashExact(const WCHAR* text) {
  DWORD hash = 2166136261u;
  for (; *text != 0; text++) hash = Mix(hash, *text);
  return hash;
}

DWORD HashFolded(const WCHAR* text) {
  DWORD hash = 2166136261u;
  for (; *text != 0; text++) {
    DWORD unit = *text;
    if (unit >= 'A' && unit <= 'Z') unit += 'a' - 'A';
    // Texts that _wcsicmp finds equal must hash alike, or a probe would miss them; the extra
    // collisions are settled by the comparison in Probe.
    if (unit >= 0x80) unit = 0x80;
    hash = Mix(hash, unit);
  }
  return hash;
}
