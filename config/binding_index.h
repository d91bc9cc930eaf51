// The bindings of a configuration by KeyId: sorted for the gesture thread's
// walk, hashed for the key path's look-up.
#pragma once

#include "config/model.h"

// Sorts `config`'s bindings by KeyId and builds its index in its arena;
// false when the arena cannot hold the index.
bool IndexBindings(Configuration& config);
