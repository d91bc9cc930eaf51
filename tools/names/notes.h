// Readable notes for trace lines, printed after "  # ": the host's key
// names wherever a key index appears (or that the index has none), the key
// names the configuration application received, virtual-key names, and what
// a few device calls mean.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

typedef std::vector<std::optional<std::string>> KeyNames;

// The note for a trace line's text, empty when it has none.
std::string Note(const std::string& text, const KeyNames& keys);

// A trace line as tapmux-sim prints it: "TIME TEXT", then "  # NOTE".
std::string PrintedLine(int64_t time, const std::string& text, const KeyNames& keys);

// A trace line's function name and its top-level arguments ("{...}",
// "<...>" and quoted strings whole); false for a line that is not a call.
bool SplitCall(const std::string& text, std::string* name, std::vector<std::string>* args);

// "VK_UP" for 38, "'A'" for 65, "VK 7" for a code without a name.
std::string VirtualKeyName(int code);

}  // namespace sim
