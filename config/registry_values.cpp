// Reading the registry: values into preset buffers, strings up to their
// first NUL, and the names of a key's subkeys or values.
#include "config/registry_values.h"

namespace {

const DWORD StringBufferBytes = 2048;
const DWORD StringBufferUnits = StringBufferBytes / sizeof(WCHAR);
const DWORD NameBufferUnits = 512;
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

DWORD ReadNumber(HKEY key, LPCWSTR name, DWORD preset) {
  DWORD value = preset;
  if (!ReadValue(key, name, &value, sizeof(value))) value = preset;
  return value;
}

// A string that fills the whole buffer without a NUL is cut to its first
// 1023 units, the most a stored string may hold.
WString ReadStringValue(HKEY key, LPCWSTR name) {
  WCHAR buffer[StringBufferUnits] = {};
  if (!ReadValue(key, name, buffer, StringBufferBytes)) return WString();
  DWORD length = 0;
  while (length < StringBufferUnits - 1 && buffer[length] != 0) length++;
  return WString(buffer, length);
}

// A failing index is skipped; a key that is gone (closed or deleted) ends the
// enumeration, since every further index would fail the same way, and so
// does a failure that keeps repeating.
void EnumerateNames(HKEY key, StringList& list, bool subkeys) {
  DWORD failures = 0;
  for (DWORD index = 0;; index++) {
    WCHAR name[NameBufferUnits];
    DWORD length = NameBufferUnits;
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
    list.push_back(WString(name, length < NameBufferUnits ? length : NameBufferUnits - 1));
  }
}
