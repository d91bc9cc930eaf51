// The key script: one command a line, run in order on the host's own thread
// (the thread that calls KeyTrap). A line starting with `#` is a comment.
//
//   load | init | unload          LoadLibraryW + Init, FreeLibrary with every module thread gone
//   down K [= R] | up K [= R]     KeyTrap(1, K) / KeyTrap(2, K), its result checked when given
//   event T K [= R]               KeyTrap(T, K)
//   wait MS                       sleeps
//   import FILE                   reg import FILE into the registry view of this program's bitness
//   run CMD... | start CMD... | join   a program (tapmux-ctl, ...) whose output goes to `out`
//   window CLASS TITLE [stubborn] [maximizable]   opens a window in front, on the window thread
//   front TITLE                   brings a window to the front
//   expect CHANNEL TEXT           the next line of win, host or out is TEXT; for rec a later line is
//   quiet CHANNEL MS              nothing arrives in CHANNEL for MS
//   expect-front TITLE | expect-minimized TITLE | expect-clipboard TEXT
//   expect-probe FILE CODE ARGS...   the probe (host.exe --probe) ran with ARGS and exited with CODE
//   exit                          ends the process at once, with the module still loaded
// In arguments @BIN@ is this program's folder, @TMP@ a fresh folder of the run, @BITS@ 32 or 64,
// @MAIN@ the handle of the window "Main".
// At the end no line of win, host or out may be left unexpected.
#pragma once

#include <string>

struct ScriptPaths {
  std::wstring Script;
  std::wstring Module;
  std::wstring BinDir;
  std::wstring TempDir;
};

// Runs the script; prints PASS, or FAIL with the line and what each channel
// holds, and returns the process exit code.
int RunScript(const ScriptPaths& paths);
