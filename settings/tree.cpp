#include "settings/tree.h"

#include "settings/memory.h"

namespace {

WCHAR Upper(WCHAR c) { return c >= 'a' && c <= 'z' ? (WCHAR)(c - 'a' + 'A') : c; }

TreeValue* NewValue(const WCHAR* name, DWORD length, DWORD type, const BYTE* data, DWORD size) {
  TreeValue* value = (TreeValue*)Allocate(sizeof(TreeValue));
  if (value == NULL) return NULL;
  value->Name = CopyText(name, length);
  value->Data = (BYTE*)Allocate(size);
  if (value->Name == NULL || value->Data == NULL) {
    Free(value->Name);
    Free(value->Data);
    Free(value);
    return NULL;
  }
  value->NameLength = length;
  value->Type = type;
  if (size != 0) memcpy(value->Data, data, size);
  value->Size = size;
  value->Next = NULL;
  return value;
}

void FreeValue(TreeValue* value) {
  Free(value->Name);
  Free(value->Data);
  Free(value);
}

bool SameValue(const TreeValue* a, const TreeValue* b) {
  return a->NameLength == b->NameLength && memcmp(a->Name, b->Name, a->NameLength * sizeof(WCHAR)) == 0 &&
         a->Type == b->Type && a->Size == b->Size && memcmp(a->Data, b->Data, a->Size) == 0;
}

// The first name of `path` from `*at`, past empty ones; false at the end.
bool NextName(const WCHAR* path, DWORD length, DWORD* at, DWORD* start, DWORD* nameLength) {
  while (*at < length && path[*at] == '\\') (*at)++;
  if (*at == length) return false;
  *start = *at;
  while (*at < length && path[*at] != '\\') (*at)++;
  *nameLength = *at - *start;
  return true;
}

}  // namespace

bool SameName(const WCHAR* a, DWORD aLength, const WCHAR* b, DWORD bLength) {
  if (aLength != bLength) return false;
  for (DWORD i = 0; i < aLength; i++)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

TreeKey* NewKey(const WCHAR* name, DWORD length) {
  TreeKey* key = (TreeKey*)Allocate(sizeof(TreeKey));
  if (key == NULL) return NULL;
  key->Name = CopyText(name, length);
  if (key->Name == NULL) {
    Free(key);
    return NULL;
  }
  key->NameLength = length;
  key->Values = NULL;
  key->Subkeys = NULL;
  key->Next = NULL;
  return key;
}

void FreeKey(TreeKey* key) {
  if (key == NULL) return;
  while (key->Values != NULL) {
    TreeValue* next = key->Values->Next;
    FreeValue(key->Values);
    key->Values = next;
  }
  while (key->Subkeys != NULL) {
    TreeKey* next = key->Subkeys->Next;
    FreeKey(key->Subkeys);
    key->Subkeys = next;
  }
  Free(key->Name);
  Free(key);
}

TreeKey* CopyKey(const TreeKey* key) {
  TreeKey* copy = NewKey(key->Name, key->NameLength);
  if (copy == NULL) return NULL;
  TreeValue** valueEnd = &copy->Values;
  for (const TreeValue* v = key->Values; v != NULL; v = v->Next, valueEnd = &(*valueEnd)->Next) {
    *valueEnd = NewValue(v->Name, v->NameLength, v->Type, v->Data, v->Size);
    if (*valueEnd == NULL) {
      FreeKey(copy);
      return NULL;
    }
  }
  TreeKey** keyEnd = &copy->Subkeys;
  for (const TreeKey* k = key->Subkeys; k != NULL; k = k->Next, keyEnd = &(*keyEnd)->Next) {
    *keyEnd = CopyKey(k);
    if (*keyEnd == NULL) {
      FreeKey(copy);
      return NULL;
    }
  }
  return copy;
}

TreeKey* FindSubkey(const TreeKey* key, const WCHAR* name, DWORD length) {
  for (TreeKey* k = key->Subkeys; k != NULL; k = k->Next)
    if (SameName(k->Name, k->NameLength, name, length)) return k;
  return NULL;
}

TreeKey* AddSubkey(TreeKey* key, const WCHAR* name, DWORD length) {
  TreeKey** end = &key->Subkeys;
  for (; *end != NULL; end = &(*end)->Next)
    if (SameName((*end)->Name, (*end)->NameLength, name, length)) return *end;
  *end = NewKey(name, length);
  return *end;
}

void RemoveSubkey(TreeKey* key, const WCHAR* name, DWORD length) {
  for (TreeKey** k = &key->Subkeys; *k != NULL; k = &(*k)->Next) {
    if (!SameName((*k)->Name, (*k)->NameLength, name, length)) continue;
    TreeKey* gone = *k;
    *k = gone->Next;
    FreeKey(gone);
    return;
  }
}

TreeKey* FindPath(const TreeKey* key, const WCHAR* path, DWORD length) {
  DWORD at = 0, start = 0, nameLength = 0;
  TreeKey* found = const_cast<TreeKey*>(key);
  while (found != NULL && NextName(path, length, &at, &start, &nameLength))
    found = FindSubkey(found, path + start, nameLength);
  return found;
}

TreeKey* CreatePath(TreeKey* key, const WCHAR* path, DWORD length) {
  DWORD at = 0, start = 0, nameLength = 0;
  while (key != NULL && NextName(path, length, &at, &start, &nameLength))
    key = AddSubkey(key, path + start, nameLength);
  return key;
}

DWORD SubkeyCount(const TreeKey* key) {
  DWORD count = 0;
  for (const TreeKey* k = key->Subkeys; k != NULL; k = k->Next) count++;
  return count;
}

TreeValue* FindValue(const TreeKey* key, const WCHAR* name, DWORD length) {
  for (TreeValue* v = key->Values; v != NULL; v = v->Next)
    if (SameName(v->Name, v->NameLength, name, length)) return v;
  return NULL;
}

bool SetValue(TreeKey* key, const WCHAR* name, DWORD length, DWORD type, const BYTE* data, DWORD size) {
  TreeValue** end = &key->Values;
  for (; *end != NULL; end = &(*end)->Next) {
    TreeValue* v = *end;
    if (!SameName(v->Name, v->NameLength, name, length)) continue;
    BYTE* copy = (BYTE*)Allocate(size);
    if (copy == NULL) return false;
    if (size != 0) memcpy(copy, data, size);
    Free(v->Data);
    v->Data = copy;
    v->Size = size;
    v->Type = type;
    return true;
  }
  *end = NewValue(name, length, type, data, size);
  return *end != NULL;
}

void RemoveValue(TreeKey* key, const WCHAR* name, DWORD length) {
  for (TreeValue** v = &key->Values; *v != NULL; v = &(*v)->Next) {
    if (!SameName((*v)->Name, (*v)->NameLength, name, length)) continue;
    TreeValue* gone = *v;
    *v = gone->Next;
    FreeValue(gone);
    return;
  }
}

bool SameTree(const TreeKey* a, const TreeKey* b) {
  if (a == NULL || b == NULL) return a == b;
  if (a->NameLength != b->NameLength || memcmp(a->Name, b->Name, a->NameLength * sizeof(WCHAR)) != 0)
    return false;
  const TreeValue *va = a->Values, *vb = b->Values;
  for (; va != NULL && vb != NULL; va = va->Next, vb = vb->Next)
    if (!SameValue(va, vb)) return false;
  if (va != NULL || vb != NULL) return false;
  const TreeKey *ka = a->Subkeys, *kb = b->Subkeys;
  for (; ka != NULL && kb != NULL; ka = ka->Next, kb = kb->Next)
    if (!SameTree(ka, kb)) return false;
  return ka == NULL && kb == NULL;
}
