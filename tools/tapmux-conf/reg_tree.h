// The registry tree the compiler builds, as plain data, and its .reg file,
// written by cesim's exporter from a scratch device.
#pragma once

#include "tools/tapmux-conf/document.h"

#include "cesim/ce.h"

#include <string>
#include <vector>

namespace conf {

// Where in the readable file a key or value came from (`at`, for the
// checker's findings): a binding's [key.KEY] header, which its fallback rule
// shares; a [[key.KEY.when]] rule's; a gesture's field; the field that gave
// a value. A value the compiler writes as a default has its key's place.
struct RegValue {
  std::u16string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  Position at;
};

struct RegKey {
  std::u16string name;
  std::vector<RegValue> values;  // in the order they are written
  std::vector<RegKey> subkeys;
  Position at;

  RegKey& Subkey(const std::u16string& subkeyName);  // made when missing, at this key's place
  // A value at `from`, by default this key's place.
  void SetNumber(const std::u16string& valueName, DWORD number, Position from = Position());
  void SetText(const std::u16string& valueName, const std::u16string& text,
               Position from = Position());  // REG_SZ with its NUL
};

// Where in the readable file the key at `path` below HKEY_LOCAL_MACHINE
// came from, or with `valueName` that value of it: the deepest key of
// `tree` (its name the root's path) on the way, and a value it lacks has
// its key's place. Names compare as the registry compares them.
Position PlaceIn(const RegKey& tree, const std::vector<std::u16string>& path, const std::u16string* valueName);

// A simulated device booted for as long as it lives, to hold a registry.
// Only one device runs at a time: none may be running when it is made.
class ScratchDevice {
 public:
  ScratchDevice();
  ~ScratchDevice();
  ScratchDevice(const ScratchDevice&) = delete;
  ScratchDevice& operator=(const ScratchDevice&) = delete;
};

// Writes `key` (its name a path) and its subtree under `parent`.
void WriteTree(HKEY parent, const RegKey& key);

// The .reg file of `tree` (its name the path under HKEY_LOCAL_MACHINE):
// a line that deletes the key first, so that importing the file leaves the
// tree exactly as given, then the tree as the registry editor exports it:
// ASCII text when it is all ASCII with no string given as hex(1) bytes (one
// with control characters), else UTF-16LE with its byte order mark.
// Boots a scratch device for the export.
std::string RegFile(const RegKey& tree);

}  // namespace conf
