// The simulated registry's tree, shared by the registry calls (registry.cpp)
// and the .reg reader (reg_import.cpp). Every function expects the state lock
// held; changes signal the change notifications that watch them.
#pragma once

#include "platform/cesim/src/core.h"

#include "platform/text/ascii_case.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cesim::reg::store {

constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxValueName = 16383;

struct Value {
  std::u16string name;  // as first set; "" is the default value
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct Key {
  std::u16string name;  // as created
  Key* parent = nullptr;  // null for a root and for a deleted key
  bool deleted = false;
  std::vector<Value> values;  // in creation order
  // Each value's place in `values`, by upper-cased name: a lookup costs the
  // same however many values the key holds.
  std::unordered_map<std::u16string, size_t> valueAt;
  // By upper-cased name: the map's order is the enumeration order.
  std::map<std::u16string, std::shared_ptr<Key>> subkeys;
  // Where the last enumeration stood (the index and its subkey), so that
  // enumerating them in turn costs one step each; forgotten when a subkey
  // is made or deleted.
  struct Enumeration {
    bool valid = false;
    size_t index = 0;
    std::map<std::u16string, std::shared_ptr<Key>>::iterator at;
  } enumeration;
};

// Names compare without regard to ASCII case, as upper case (the
// platform's fold, text/ascii_case.h).
std::u16string Fold(const std::u16string& name);

// The tree of a predefined root (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER), or null.
std::shared_ptr<Key> Root(HKEY root);
// "HKEY_LOCAL_MACHINE\Software\Quorvane".
std::string FullPath(const Key& key);

// Splits a subkey path at backslashes. Empty components (a trailing or
// doubled backslash) are skipped; a leading backslash gives
// ERROR_BAD_PATHNAME and a component over 255 characters
// ERROR_INVALID_PARAMETER.
LONG SplitPath(const std::u16string& path, std::vector<std::u16string>* parts);

std::shared_ptr<Key> Find(const std::shared_ptr<Key>& from, const std::vector<std::u16string>& parts);
// The subkey at `index` in enumeration order; null past the last.
const Key* NthSubkey(Key& key, size_t index);
// Creates the missing keys along `parts`; *created tells whether any was.
std::shared_ptr<Key> Create(const std::shared_ptr<Key>& from,
                            const std::vector<std::u16string>& parts, bool* created);
// Removes `key` with its whole subtree from its parent.
void DeleteKey(const std::shared_ptr<Key>& key);

Value* FindValue(Key& key, const std::u16string& name);
// A new value goes last; a value set again keeps its place and first name.
void SetValue(Key& key, const std::u16string& name, DWORD type, std::vector<BYTE> data);
bool DeleteValue(Key& key, const std::u16string& name);

}  // namespace cesim::reg::store
