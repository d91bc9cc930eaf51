// What the application does without a screen:
//   tapmux-settings.exe /reload        the module reloads its settings
//   tapmux-settings.exe /import FILE   the .reg file's settings written, then reloaded
//   tapmux-settings.exe /export FILE   the settings and the host's key names to FILE
// Every run first switches learning mode off (it may have been left on by
// a run that died while learning). No window is shown; what went wrong goes
// to the debug channel, and the exit code says it.
#pragma once

#include "settings/platform_calls.h"

enum ExitCode {
  ExitDone = 0,
  ExitBadCommandLine = 1,
  ExitFileUnusable = 2,   // the file cannot be read or written
  ExitFileRefused = 3,    // import: a line Windows would skip, no .reg header, or a write outside the tree
  ExitRegistryFailed = 4, // the registry could not be read or written; it holds what it held
  ExitNoModule = 5,       // done, but no module runs: nothing reloaded, or exported without key names
  ExitNoMemory = 6,
};

enum CommandKind { NoCommand = 0, ReloadCommand, ImportCommand, ExportCommand, BadCommand };

struct Command {
  CommandKind Kind;
  WCHAR File[MAX_PATH];
};

// `text` is the command line after the program's name.
void ParseCommandLine(const WCHAR* text, Command* command);
// Runs a parsed command other than NoCommand; returns its exit code.
int RunCommand(HINSTANCE instance, const Command& command);
