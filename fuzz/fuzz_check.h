// Checks of the fuzz targets: a broken check prints what broke and aborts,
// which libFuzzer reports as a crash with its input.
#pragma once

#include "support/model_checks.h"

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                   \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "%s:%d: broken: %s (%s)\n", __FILE__, __LINE__, what, #condition); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)

// The invariants of tests/support/model_checks.h, each list empty.
#define FUZZ_CHECK_NO_FAULTS(faults)                                                  \
  do {                                                                                \
    Faults found = (faults);                                                          \
    if (!found.empty()) {                                                             \
      std::fprintf(stderr, "%s:%d: %s", __FILE__, __LINE__, Describe(found).c_str()); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)
