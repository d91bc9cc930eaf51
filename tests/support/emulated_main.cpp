// main() of the test programs of a cross build, which run under an emulator.
// A death test in the "threadsafe" style starts the program again from
// argv[0], which the kernel cannot run by itself. So argv[0] becomes the
// relauncher, a script that runs the program named by
// TAPMUX_EMULATED_PROGRAM under the emulator with the arguments it gets.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("TAPMUX_EMULATED_PROGRAM", argv[0], 1);
  argv[0] = const_cast<char*>(TAPMUX_RELAUNCHER);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
