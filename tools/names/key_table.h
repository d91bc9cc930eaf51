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
  int line = 0, column = 0;        // where the table is given, from 1; 0 when nowhere
};

// The key `word` stands for; false with *error (the nearest name and the
// key table when a name is unknown).
bool ParseKey(const KeyTable& table, const std::string& word, KeyId* id, std::string* error);

// The key table a .reg file carries in a comment line, as the settings
// application exports it: "; tapmux key table: " and the names in index
// order separated by blanks, "-" for a key without a name, a name in double
// quotes (with \" and \\) where it holds a blank or a quote. False when the
// file has no such line (or it cannot be read as such).
bool KeyTableInReg(const std::string& bytes, KeyTable* table);

// How the readable format writes a key: by its name when the table gives
// it one of its own, else by index.
std::string KeyWord(const KeyTable& table, const KeyId& id);

}  // namespace conf
