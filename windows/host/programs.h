// Programs the script runs: their output lines, then "exit N", go to the
// `out` channel (or nowhere, for the host's own helpers).
#pragma once

#include <windows.h>

#include <string>

// Starts `commandLine`; one program at a time. False when it cannot start.
bool StartProgram(const std::wstring& commandLine, bool capture);
// Waits up to `timeoutMs` for the started program; its exit code, or -1
// when it did not end in time.
long JoinProgram(DWORD timeoutMs);
