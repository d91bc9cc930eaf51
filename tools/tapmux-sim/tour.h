// A tour of a configuration (tapmux-sim --tour): a script that shows the
// whole configuration at work and checks it. In front of a window that each
// window rule matches, one that no rule matches and one that each exception
// names, it presses every bound key as each gesture that has an action is
// made (a tap, two taps, a hold past KeyPressTimeout), or holds a remapped
// key long enough to repeat. Its expectations say what the configuration
// tells each gesture or remap to do, worked out from the configuration's
// values and the documented effect of each action (never copied from a
// run of the module, which would only restate it), so that a run with
// --check tests the module against the configuration, and --timeline
// draws the whole configuration.
#pragma once

#include "tools/checker/config_file.h"

#include <string>
#include <vector>

namespace sim {

// The script for `files` imported in order (as a run imports them) on a
// host with the key table `keys` (empty: keys go by index). Throws
// std::runtime_error when the configuration cannot be read back.
std::string TourScript(const std::vector<ConfigFile>& files, const KeyNames& keys);

}  // namespace sim
