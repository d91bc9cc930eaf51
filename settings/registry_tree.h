// The registry and the tree in memory: reading a subtree, and making the
// registry's subtree equal another tree with the fewest writes.
#pragma once

#include "settings/tree.h"

// The subtree at `path` under `root`, into *tree; *tree is null when the key
// does not exist. False when it could not be read whole (no memory, a
// registry call that failed); *tree is then null.
bool ReadRegistryTree(HKEY root, const WCHAR* path, TreeKey** tree);

// Writes the differences between `from` (what the subtree at `path` holds
// now; null when it does not exist) and `to` (null: delete it): values set
// or deleted, keys created or deleted with their subtrees. Names of `to`
// are used as they are spelled there. False at the first call that fails.
bool WriteDifference(HKEY root, const WCHAR* path, const TreeKey* from, const TreeKey* to);

// Makes the subtree at `path` equal `to` and flushes the registry: reads
// what is there, writes the differences, and on a failure writes back
// what was there (what cannot be written back stays as it was left).
// False when the registry does not hold `to`.
bool ReplaceRegistryTree(HKEY root, const WCHAR* path, const TreeKey* to);
