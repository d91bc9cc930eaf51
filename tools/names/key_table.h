// The device's key table and keys written by name or by index: "Camera",
// "FN+Camera" (on the FN layer), "#11", "FN+#3". Names are the host's, as
// the script's "keys" line gives them, and compare exactly.
#pragma once

#include "config/model.h"

#include <string>
#include <vector>

namespace conf {

struct KeyTable {
  bool given = false;
  std::vector<std::string> names;  // by index; "" for a key without a name
};

// The key `word` stands for; false with *error (the nearest name and the
// key table when a name is unknown).
bool ParseKey(const KeyTable& table, const std::string& word, KeyId* id, std::string* error);

// How the readable format writes a key: by its name when the table gives
// it one of its own, else by index.
std::string KeyWord(const KeyTable& table, const KeyId& id);

}  // namespace conf
