// The record invariants of the configuration model and of press tracking,
// checked by the fuzz targets after every step. A broken invariant prints
// what broke and aborts, which libFuzzer reports as a crash with its input.
#pragma once

#include "config/model.h"

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                   \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "%s:%d: broken: %s (%s)\n", __FILE__, __LINE__, what, #condition); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)

// The model after any load: both tables over the same keys, owners, rule
// counts, three action entries of types 1 to 11 with their own payloads,
// booleans 0 or 1, strings and names within the registry buffers.
void CheckConfiguration(const Configuration& config);

// Every press record against its binding: at rest it holds no times; open,
// it tracks a rule of its own binding (a gesture sequence with times, or an
// armed auto-repeat without).
// No other thread may change the records meanwhile (hold StateLock).
void CheckPressStates(const Configuration& config);

// Press records as a load creates them: all at rest, with no rule.
void CheckFreshPressStates(const Configuration& config);

// The module-wide words the key path shares: LastKeyDown's layer is a
// boolean, the owed pulses never drop below zero.
void CheckSharedState();
