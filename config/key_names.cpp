/*
 * Turns subkey names into KeyIds and back; the loader opens each binding's key by the rebuilt
 * name, not the one enumerated.
 */
#include "config/key_names.h"

bool ParseKeyId(const WCHAR* name, KeyId* id) {
  const WCHAR* plus = wcschr(name, TEXT('+'));
  const WCHAR* number = name;
  id->FnLayer = 0;
  if (plus != NULL) {
    if (plus - name != 2 || _wcsnicmp(name, TEXT("FN"), 2) != 0) return false;
    number = plus + 1;
    id->FnLayer = 1;
  }
  // Text without digits gives 0 and trailing text is ignored: "12x" is key 12.
  id->KeyIndex = wcstol(number, NULL, 10);
  return true;
}

DWORD CanonicalKeyName(const KeyId& id, WCHAR (&name)[16]) {
  DWORD length = 0;
  if (id.FnLayer) {
    name[length++] = TEXT('F');
    name[length++] = TEXT('N');
    name[length++] = TEXT('+');
  }
  // Negating as unsigned keeps the lowest LONG exact: its magnitude, 2147483648, exceeds LONG.
  DWORD magnitude = id.KeyIndex < 0 ? 0u - (DWORD)id.KeyIndex : (DWORD)id.KeyIndex;
  if (id.KeyIndex < 0) name[length++] = TEXT('-');
  WCHAR digits[10];
  DWORD count = 0;
  do {
    digits[count++] = (WCHAR)(TEXT('0') + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) name[length++] = digits[--count];
  name[length] = 0;
  return length;
}
