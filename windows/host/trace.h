// The trace of a scenario run under Windows: the lines the host program
// writes itself (KeyTrap, its entry points, the input method's and the
// lock's registry writes, the configuration application's messages), each
// stamped with the time its call was made at on the record's clock
// (ce_calls::Now()), the lines the module's mappings recorded in
// TAPMUX_WIN32_LOG's file, and the "world" lines the world's processes
// recorded in files of their own beside it. Any thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct TraceLine {
  LONG time;  // script time: milliseconds from the origin, negative during boot
  std::string text;
};

void RecordAt(DWORD tick, const std::string& text);
void Record(const std::string& text);
// "TICK TEXT", as the mappings and the world's applications write their lines.
void RecordStamped(const std::string& stamped);

// The record file and the world's beside it, gone.
void DeleteRecords(const std::wstring& recordFile);

// Every line of the host and of the record files (`recordFile` and the
// world's beside it), in script time from the tick `origin`, in the order
// of their times (lines of one time and one file in the order they were
// written).
std::vector<TraceLine> TraceLines(const std::wstring& recordFile, DWORD origin);
