// Reading the registry: values into preset buffers, strings up to their
// first NUL, and the names of a key's subkeys or values.
#include "config/registry_values.h"

namespace {

const DWORD StringBufferBytes = StringValueChars * sizeof(WCHAR);
// The platform's code for a key deleted while it is open.
const LONG KeyDeletedError = 1018;
// A failure (other than a name too long for the buffer) that repeats at this
// many indices in a row is the key's, not an index's: skipping on would
// never reach the end, so the enumeration ends there.
const DWORD RepeatedFailureLimit = 64;

LONG EnumerateOne(HKEY key, DWORD index, WCHAR* name, DWORD* length, bool subkeys) {
  if (subkeys) return RegEnumKeyExW(key, index, name, length, NULL, NULL, NULL, NULL);
  return RegEnumValueW(key, index, name, length, NULL, NULL, NULL, NULL);
}

}  // namespace

bool ReadValue(HKEY key, LPCWSTR name, void* buffer, DWORD size) {
  return RegQueryValueExW(key, name, NULL, NULL, (LPBYTE)buffer, &size) == ERROR_SUCCESS;
}

namespace {

// Like ReadValue, also giving the size of the data read.
bool ReadValueSized(HKEY key, LPCWSTR name, void* buffer, DWORD* size) {
  return RegQueryValueExW(key, name, NULL, NULL, (LPBYTE)buffer, size) == ERROR_SUCCESS;
}

}  // namespace

// The text is what a buffer zeroed before the read holds up to its first
// NUL: the units the data fill (an odd last byte makes a unit with a zero
// high byte), at most 1023. Only the bytes after the data need zeroing for
// that; a string that fills the whole buffer without a NUL is cut to its
// first 1023 units, the most a stored string may hold.
DWORD ReadStringValue(HKEY key, LPCWSTR name, WCHAR (&text)[StringValueChars]) {
  DWORD size = StringBufferBytes;
  if (!ReadValueSized(key, name, text, &size) || size > StringBufferBytes) {
    text[0] = 0;
    return 0;
  }
  DWORD units = (size + 1) / sizeof(WCHAR);
  if (size % sizeof(WCHAR) != 0) ((BYTE*)text)[size] = 0;
  if (units > StringValueChars - 1) units = StringValueChars - 1;
  text[units] = 0;
  return (DWORD)wcslen(text);
}

// A failing index is skipped; a key that is gone (closed or deleted) ends the
// enumeration, since every further index would fail the same way, and so
// does a failure that keeps repeating.
void EnumerateNames(HKEY key, bool subkeys, NameVisitor visit, void* context) {
  DWORD failures = 0;
  for (DWORD index = 0;; index++) {
    WCHAR name[NameChars];
    DWORD length = NameChars;
    LONG result = EnumerateOne(key, index, name, &length, subkeys);
    if (result == ERROR_NO_MORE_ITEMS || result == ERROR_INVALID_HANDLE ||
        result == KeyDeletedError)
      return;
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS) {
      if (++failures == RepeatedFailureLimit) return;
      continue;
    }
    failures = 0;
    if (length >= NameChars) length = NameChars - 1;
    name[length] = 0;
    visit(context, name, length);
  }
}
