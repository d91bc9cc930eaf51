// tapmux-settings.exe: the command line (command_line.h); without one, its
// screens (screens/app.h). Either way it first switches learning mode off,
// which a run that died while learning left on.
#include "settings/command_line.h"
#include "settings/screens/app.h"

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
  if (command.Kind == NoCommand) return RunScreens(instance);
  return RunCommand(instance, command);
}
