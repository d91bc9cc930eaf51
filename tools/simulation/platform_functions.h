// The platform's functions by name, for a script's fail lines: each one
// cesim declares (cesim/ce.h) and the simulated libraries' exports, read
// from the header when the build is configured, so that the list keeps in
// step with cesim.
#pragma once

#include <string>
#include <vector>

namespace sim {

// In alphabetical order.
const std::vector<std::string>& PlatformFunctions();

}  // namespace sim
