/*
 * Keeps channels of lines, each with a count of those already consumed, under one lock. Observe
 * appends to a channel and wakes the waiters, NextLine hands out lines one by one, and
 * PendingLines copies the rest without consuming them. The record channel is filled from the
 * followed file instead, so both readers refresh it before they look.
 */
#include "observations.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// In the order of the Channel values, which index it.
const char* const Names[ChannelCount] = {"win", "host", "out", "rec"};

struct ChannelLines {
  std::vector<std::string> Lines;
  size_t Consumed = 0;
};

std::mutex Lock;
std::condition_variable Arrived;
ChannelLines Channels[ChannelCount];
std::wstring RecordFile;

// The record file is read anew on each look: it is written by the module's
// threads, a line at a time.
void ReadRecordFile() {
  // The callers hold Lock.
  if (RecordFile.empty()) return;
  HANDLE file = CreateFileW(RecordFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, NULL) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  // Only lines ended by a newline count: of "ab\ncd" just "ab" is taken, and "cd" waits for a
  // later look.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  // The whole list is replaced while Consumed stays, so the file must only grow between looks.
  Channels[RecordChannel].Lines = lines;
}

}  // namespace

bool ChannelNamed(const std::string& name, Channel* channel) {
  for (int c = 0; c < ChannelCount; c++) {
    if (name != Names[c]) continue;
    *channel = (Channel)c;
    return true;
  }
  return false;
}

const char* ChannelName(Channel channel) { return Names[channel]; }

void Observe(Channel channel, const std::string& line) {
  std::lock_guard<std::mutex> hold(Lock);
  Channels[channel].Lines.push_back(line);
  Arrived.notify_all();
}

void FollowRecordFile(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(Lock);
  RecordFile = path;
}

bool NextLine(Channel channel, DWORD timeoutMs, std::string* line) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> hold(Lock);
  ChannelLines& c = Channels[channel];
  for (;;) {
    // Lines are looked for before the deadline is tested, so a timeout of 0 still returns a line
    // that is already there.
    if (channel == RecordChannel) ReadRecordFile();
    if (c.Consumed < c.Lines.size()) {
      *line = c.Lines[c.Consumed++];
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The record file gives no notice: it is looked at every 20 ms.
    Arrived.wait_for(hold, std::chrono::milliseconds(20));
  }
}

std::vector<std::string> PendingLines(Channel channel) {
  std::lock_guard<std::mutex> hold(Lock);
  if (channel == RecordChannel) ReadRecordFile();
  const ChannelLines& c = Channels[channel];
  return std::vector<std::string>(c.Lines.begin() + c.Consumed, c.Lines.end());
}
