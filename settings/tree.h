// A registry subtree held in memory: what the application read, edits,
// imports into and exports. Keys and values keep the order they were read
// or added in; names compare as the registry compares them (ASCII letters
// without regard to case). Every record is a LocalAlloc block; a function
// that cannot get one returns null or false and leaves the tree whole.
#pragma once

#include "settings/platform_calls.h"

struct TreeValue {
  WCHAR* Name;  // NUL-terminated; "" is the default value
  DWORD NameLength;
  DWORD Type;
  BYTE* Data;
  DWORD Size;
  TreeValue* Next;
};

struct TreeKey {
  WCHAR* Name;
  DWORD NameLength;
  TreeValue* Values;
  TreeKey* Subkeys;
  TreeKey* Next;
};

TreeKey* NewKey(const WCHAR* name, DWORD length);
void FreeKey(TreeKey* key);  // with its subtree; null is fine
TreeKey* CopyKey(const TreeKey* key);

bool SameName(const WCHAR* a, DWORD aLength, const WCHAR* b, DWORD bLength);

TreeKey* FindSubkey(const TreeKey* key, const WCHAR* name, DWORD length);
// The subkey of that name, added last when there is none.
TreeKey* AddSubkey(TreeKey* key, const WCHAR* name, DWORD length);
void RemoveSubkey(TreeKey* key, const WCHAR* name, DWORD length);
// The key at `path` (names separated by backslashes, empty ones skipped)
// below `key`; `key` itself for an empty path.
TreeKey* FindPath(const TreeKey* key, const WCHAR* path, DWORD length);
TreeKey* CreatePath(TreeKey* key, const WCHAR* path, DWORD length);
DWORD SubkeyCount(const TreeKey* key);

TreeValue* FindValue(const TreeKey* key, const WCHAR* name, DWORD length);
// A new value goes last; a value set again keeps its place and first name.
bool SetValue(TreeKey* key, const WCHAR* name, DWORD length, DWORD type, const BYTE* data, DWORD size);
void RemoveValue(TreeKey* key, const WCHAR* name, DWORD length);

// Same names (exactly), types, data and order throughout.
bool SameTree(const TreeKey* a, const TreeKey* b);
