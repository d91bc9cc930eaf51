// The timeline (timeline.h) as a picture: plain SVG without script, time
// running left to right on a millisecond axis, a lane per key, one for the
// device and one for the script, a legend; hovering an element shows its
// trace lines (<title>). The same timeline and range give the same bytes.
#pragma once

#include "tools/timeline/timeline.h"

#include <cstdint>
#include <string>

namespace sim {

// The picture of [from, to] in script time (what lies outside is left out
// or cut at the edges). The plot is 800 px wide up to 16 s, 20 ms a pixel
// beyond up to 16,000 px (320 s), and 16,000 px for a longer span, with the
// milliseconds a pixel beside the axis. A span of more than 2^40 ms is cut
// to that.
std::string TimelineSvg(const Timeline& timeline, int64_t from, int64_t to);

}  // namespace sim
