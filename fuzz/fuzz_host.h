// The host keyboard driver of the key-path fuzz target, which links the
// module's archive and calls its exports directly: a key table with names in
// this executable's image (known to VirtualQuery), the three entry points,
// and the input method's FN layer stepped by every FN press the host acts on
// (2 -> 0, anything else -> 2), as the real driver does.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace fuzzhost {

const INT KeyCount = 10;  // Key0, FUNC, Key2, ... Key9
const INT FnKey = 1;

// Registers the image and calls Init once.
void Bind();
// KeyTrap for one event, and the host's own handling of a passed FN press.
INT Event(INT type, INT key);
// A hostile host: every entry point offers its event to KeyTrap again, on
// whichever thread called it.
void SetReentrant(bool on);

}  // namespace fuzzhost
