// What the host sees, as lines in four channels, and the waits for them:
//   win   messages arriving at the host's windows ("Main WM_KEYDOWN 65")
//   host  calls of the host's key entry points ("HostKeyDown 5")
//   out   the output lines of the programs the script runs, then "exit N"
//   rec   the calls the Windows CE mappings recorded (TAPMUX_WIN32_LOG)
#pragma once

#include <windows.h>

#include <string>
#include <vector>

enum Channel { WindowChannel, HostChannel, OutputChannel, RecordChannel, ChannelCount };

// The channel named `name`; false for an unknown name.
bool ChannelNamed(const std::string& name, Channel* channel);
const char* ChannelName(Channel channel);

// Adds a line to a channel; any thread.
void Observe(Channel channel, const std::string& line);
// The file the record channel follows.
void FollowRecordFile(const std::wstring& path);

// Waits up to `timeoutMs` for the next unconsumed line of `channel` and
// consumes it; false when none came.
bool NextLine(Channel channel, DWORD timeoutMs, std::string* line);
// The lines of `channel` not consumed yet.
std::vector<std::string> PendingLines(Channel channel);
