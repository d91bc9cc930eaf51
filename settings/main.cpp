// tapmux-settings.exe: the command line (command_line.h); without one, it
// switches learning mode off, which a run that died while learning left on.
#include "settings/command_line.h"

#if defined(_WIN32_WCE)
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
#else
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
#endif
  Command command;
  ParseCommandLine(commandLine, &command);
  return RunCommand(instance, command);
}
