// The invariants of the configuration model and of press tracking, checked
// by the loader tests after every load and by the fuzz targets after every
// step. Each check returns what it found broken, one line per invariant;
// nothing when all hold.
#pragma once

#include "config/model.h"

#include <string>
#include <vector>

typedef std::vector<std::string> Faults;

// The model after any load: the bindings sorted and found through their
// index, owners, rule counts, three action entries of types 1 to 11,
// booleans 0 or 1, strings and names within the registry buffers, and the
// rule index giving the first rule of each text.
Faults ConfigurationFaults(const Configuration& config);

// Every press record against its binding: at rest it holds no times; open,
// it tracks a rule of its own binding (a gesture sequence with times, or an
// armed auto-repeat without). No other thread may change the records
// meanwhile (hold StateLock).
Faults PressStateFaults(const Configuration& config);

// Press records as a load creates them: all at rest, with no rule.
Faults FreshPressStateFaults(const Configuration& config);

// The module-wide words the key path shares: LastKeyDown's layer is a
// boolean, the owed pulses never drop below zero, the held keys fit their
// table with one entry per host key.
Faults SharedStateFaults();

// All of `faults` on one line each, for a failure message.
std::string Describe(const Faults& faults);
