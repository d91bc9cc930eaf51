// A registry subtree as lines of text, written the same way from cesim and
// from Windows, so that two trees compare as their lines:
//   K LABEL\Sub\Key                      a key
//   V LABEL\Sub\Key NAME TYPE BYTES      a value: type in hex, bytes as hex pairs
// LABEL stands for the key dumped. Names are escaped: printable ASCII stays
// (but \, which becomes \\), anything else is \uXXXX; an empty name is \e.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include "cesim/ce.h"
#endif

#include <string>
#include <vector>

namespace regdiff {

// Appends the lines of the key `path` under `root` and of its subtree, keys
// in the order they enumerate; false when the key cannot be opened.
bool DumpTree(HKEY root, const std::u16string& path, const std::string& label,
              std::vector<std::string>* lines);

std::string Escape(const std::u16string& name);

}  // namespace regdiff
