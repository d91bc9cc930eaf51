#include "settings/registry_tree.h"

#include "settings/memory.h"

namespace {

const DWORD KeyNameChars = 256;      // key names hold at most 255 characters
const DWORD ValueNameChars = 16384;  // value names at most 16383

struct ReadBuffers {
  WCHAR* ValueName;
};

bool ReadValues(HKEY key, TreeKey* tree, const ReadBuffers& buffers) {
  for (DWORD index = 0;; index++) {
    DWORD nameLength = ValueNameChars, type = 0, size = 0;
    LONG result = RegEnumValueW(key, index, buffers.ValueName, &nameLength, NULL, &type, NULL, &size);
    if (result == ERROR_NO_MORE_ITEMS) return true;
    if (result != ERROR_SUCCESS) return false;
    if (nameLength >= ValueNameChars) return false;
    buffers.ValueName[nameLength] = 0;
    BYTE* data = (BYTE*)Allocate(size);
    if (data == NULL) return false;
    DWORD got = size;
    result = RegQueryValueExW(key, buffers.ValueName, NULL, &type, data, &got);
    bool kept = result == ERROR_SUCCESS && got <= size &&
                SetValue(tree, buffers.ValueName, nameLength, type, data, got);
    Free(data);
    if (!kept) return false;
  }
}

bool ReadKey(HKEY key, TreeKey* tree, const ReadBuffers& buffers, DWORD depth) {
  if (!ReadValues(key, tree, buffers)) return false;
  for (DWORD index = 0;; index++) {
    WCHAR name[KeyNameChars];
    DWORD length = KeyNameChars;
    LONG result = RegEnumKeyExW(key, index, name, &length, NULL, NULL, NULL, NULL);
    if (result == ERROR_NO_MORE_ITEMS) return true;
    if (result != ERROR_SUCCESS || length >= KeyNameChars) return false;
    name[length] = 0;
    HKEY sub = NULL;
    if (RegOpenKeyExW(key, name, 0, 0, &sub) != ERROR_SUCCESS) return false;
    TreeKey* child = AddSubkey(tree, name, length);
    bool read = child != NULL && depth < 64 && ReadKey(sub, child, buffers, depth + 1);
    RegCloseKey(sub);
    if (!read) return false;
  }
}

// The last name of `path`, for the tree's root.
const WCHAR* LastName(const WCHAR* path, DWORD* length) {
  const WCHAR* name = path;
  for (const WCHAR* c = path; *c != 0; c++)
    if (*c == '\\') name = c + 1;
  *length = (DWORD)wcslen(name);
  return name;
}

bool SameData(const TreeValue& a, const TreeValue& b) {
  return a.Type == b.Type && a.Size == b.Size && memcmp(a.Data, b.Data, a.Size) == 0 &&
         a.NameLength == b.NameLength && memcmp(a.Name, b.Name, a.NameLength * sizeof(WCHAR)) == 0;
}

bool DeleteTree(HKEY parent, const WCHAR* name, const TreeKey* from) {
  HKEY key = NULL;
  if (RegOpenKeyExW(parent, name, 0, 0, &key) != ERROR_SUCCESS) return false;
  bool emptied = true;
  for (const TreeKey* k = from->Subkeys; k != NULL && emptied; k = k->Next) emptied = DeleteTree(key, k->Name, k);
  RegCloseKey(key);
  return emptied && RegDeleteKeyW(parent, name) == ERROR_SUCCESS;
}

bool WriteKey(HKEY parent, const WCHAR* name, const TreeKey* from, const TreeKey* to) {
  if (to == NULL) return from == NULL || DeleteTree(parent, name, from);
  HKEY key = NULL;
  DWORD disposition = 0;
  if (RegCreateKeyExW(parent, name, 0, NULL, 0, 0, NULL, &key, &disposition) != ERROR_SUCCESS) return false;
  bool written = true;
  if (from != NULL) {
    for (const TreeValue* v = from->Values; v != NULL && written; v = v->Next)
      if (FindValue(to, v->Name, v->NameLength) == NULL) written = RegDeleteValueW(key, v->Name) == ERROR_SUCCESS;
  }
  for (const TreeValue* v = to->Values; v != NULL && written; v = v->Next) {
    const TreeValue* old = from != NULL ? FindValue(from, v->Name, v->NameLength) : NULL;
    if (old != NULL && SameData(*old, *v)) continue;
    written = RegSetValueExW(key, v->Name, 0, v->Type, v->Data, v->Size) == ERROR_SUCCESS;
  }
  if (from != NULL) {
    for (const TreeKey* k = from->Subkeys; k != NULL && written; k = k->Next)
      if (FindSubkey(to, k->Name, k->NameLength) == NULL) written = DeleteTree(key, k->Name, k);
  }
  for (const TreeKey* k = to->Subkeys; k != NULL && written; k = k->Next) {
    const TreeKey* old = from != NULL ? FindSubkey(from, k->Name, k->NameLength) : NULL;
    written = WriteKey(key, k->Name, old, k);
  }
  RegCloseKey(key);
  return written;
}

// `path` split into its parent's path (in `parent`) and its last name.
bool SplitLast(const WCHAR* path, WCHAR (&parent)[KeyNameChars * 2], const WCHAR** name) {
  DWORD length = 0;
  *name = LastName(path, &length);
  DWORD parentLength = (DWORD)(*name - path);
  if (parentLength > 0) parentLength--;
  if (parentLength >= KeyNameChars * 2) return false;
  memcpy(parent, path, parentLength * sizeof(WCHAR));
  parent[parentLength] = 0;
  return true;
}

}  // namespace

bool ReadRegistryTree(HKEY root, const WCHAR* path, TreeKey** tree) {
  *tree = NULL;
  HKEY key = NULL;
  LONG opened = RegOpenKeyExW(root, path, 0, 0, &key);
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) return false;
  ReadBuffers buffers = {(WCHAR*)Allocate(ValueNameChars * sizeof(WCHAR))};
  DWORD length = 0;
  const WCHAR* name = LastName(path, &length);
  TreeKey* read = buffers.ValueName != NULL ? NewKey(name, length) : NULL;
  if (read != NULL && !ReadKey(key, read, buffers, 0)) {
    FreeKey(read);
    read = NULL;
  }
  Free(buffers.ValueName);
  RegCloseKey(key);
  *tree = read;
  return read != NULL;
}

bool WriteDifference(HKEY root, const WCHAR* path, const TreeKey* from, const TreeKey* to) {
  WCHAR parentPath[KeyNameChars * 2];
  const WCHAR* name = NULL;
  if (!SplitLast(path, parentPath, &name)) return false;
  HKEY parent = NULL;
  if (RegCreateKeyExW(root, parentPath, 0, NULL, 0, 0, NULL, &parent, NULL) != ERROR_SUCCESS) return false;
  bool written = WriteKey(parent, name, from, to);
  RegCloseKey(parent);
  return written;
}

bool ReplaceRegistryTree(HKEY root, const WCHAR* path, const TreeKey* to) {
  TreeKey* before = NULL;
  if (!ReadRegistryTree(root, path, &before)) return false;
  bool written = WriteDifference(root, path, before, to);
  if (!written) {
    TreeKey* now = NULL;
    if (ReadRegistryTree(root, path, &now)) WriteDifference(root, path, now, before);
    FreeKey(now);
  }
  FreeKey(before);
  RegFlushKey(root);
  return written;
}
