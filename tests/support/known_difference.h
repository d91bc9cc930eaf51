// Marks on the checks of cesim's conformance tests that Windows answers
// otherwise. Here, on cesim, each is a plain scope whose checks must pass;
// the Windows build of the tests (windows/conformance) defines them anew:
//   KNOWN_DIFFERENCE("open: Wine enumerates values in name order") { EXPECT_...; }
//       failures inside are reported as a known difference with the reason;
//   KNOWN_DIFFERENCE_IF(condition, reason) { ... }
//       the same where the condition holds (a plain scope elsewhere);
//   CESIM_ONLY("its trace") { ... }
//       a check of what only a simulation has, not run on Windows;
//   CESIM_ONLY_TEST("failure injection");
//       skips the rest of a test that is cesim's own by nature.
// A reason starts with its kind: "cesim:" is implied by CESIM_ONLY;
// "Windows CE:" documented behaviour the desktop lacks; "harness:" an
// application window is a thread of the test's own process on Windows;
// "open:" cesim and Wine disagree, to be settled.
#pragma once

#define KNOWN_DIFFERENCE(reason) \
  if (false) {                   \
  } else
#define KNOWN_DIFFERENCE_IF(condition, reason) KNOWN_DIFFERENCE(reason)
#define CESIM_ONLY(reason) \
  if (false) {             \
  } else
#define CESIM_ONLY_TEST(reason) static_cast<void>(reason)
