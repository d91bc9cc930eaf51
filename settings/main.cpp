// tapmux-settings.exe: the command line (command_line.h); without one, it
// switches learning mode off, which a run that died while learning left on.
#include "settings/command_line.h"

// The program's entry, with C linkage: the device's loader (no C runtime
// in the binary built here) and the runtimes' start-up code look it up by
// that name.
#if defined(_WIN32_WCE)
extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
#else
extern "C" int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
#endif
  Command command;
  ParseCommandLine(commandLine, &command);
  return RunCommand(instance, command);
}
