// Virtual-key codes by name: "PageUp", "VK_PRIOR" and "0x21" all give 0x21.
// Names compare without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace conf {

// The code a name or a "0x" hexadecimal number gives; false when it gives
// none, with the nearest name in *near (empty when none is near).
bool ParseVirtualKey(const std::string& word, int64_t* code, std::string* near);

// How the readable format writes a code: its readable name ("PageUp"), else
// its VK_ name ("VK_OEM_1"), else "0x07". Empty for a code outside 0 to 255.
std::string VirtualKeyWord(int64_t code);

// Every name, readable and VK_ alike (for the reference and the tests).
std::vector<std::string> VirtualKeyNames();

}  // namespace conf
