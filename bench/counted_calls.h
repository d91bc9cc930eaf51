// Counting the platform calls a thread makes. The call counter defines every
// function of the platform header again (all but the two variadic string
// formatters); being in the executable, these definitions come first in the
// global scope, so the loaded module's calls reach them (and so do the
// executable's, and cesim's calls between its own functions). Each counts
// the call when the calling thread counts and no counted call is already in
// progress on it, then calls cesim's definition. A callback that a platform
// call makes into the module (a window procedure) is therefore not counted.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace counted {

typedef std::map<std::string, uint64_t> Counts;

// From now on the calling thread's calls are added to `counts`; null stops.
void CountInto(Counts* counts);
// The names of the counted functions.
const std::vector<std::string>& Names();

}  // namespace counted
