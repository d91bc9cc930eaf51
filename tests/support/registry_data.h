// A registry value as a test compares it: its type and its bytes, read
// through the platform's own calls (kAbsent when the key or value is not
// there), and whether a key exists.
#pragma once

#include "platform/platform.h"

#include <ostream>
#include <vector>

using Bytes = std::vector<BYTE>;

struct Data {
  DWORD type;
  Bytes bytes;
  bool operator==(const Data& o) const { return type == o.type && bytes == o.bytes; }
};

inline std::ostream& operator<<(std::ostream& out, const Data& d) {
  out << "type " << d.type << ":";
  for (BYTE b : d.bytes) out << " " << (int)b;
  return out;
}

const Data kAbsent{0xFFFFFFFF, {}};

inline Data Read(HKEY root, const WCHAR* path, const WCHAR* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, 0, &key) != ERROR_SUCCESS) return kAbsent;
  Data d{0, Bytes(4096)};
  DWORD size = (DWORD)d.bytes.size();
  LONG r = RegQueryValueExW(key, name, nullptr, &d.type, d.bytes.data(), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) return kAbsent;
  d.bytes.resize(size);
  return d;
}

inline bool KeyExists(HKEY root, const WCHAR* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, 0, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}
