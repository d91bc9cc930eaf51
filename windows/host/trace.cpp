/*
 * Merges lines from two sources into one trace. The host's own lines gather in memory through
 * RecordAt, while the other processes' lines are read from the record files when TraceLines is
 * called. Both carry a tick, which TraceLines turns into script time before sorting.
 */
#include "windows/host/trace.h"

#include "platform/win32/record.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace {

struct Stamped {
  DWORD tick;
  std::string text;
};

std::mutex Lock;
std::vector<Stamped> HostLines;  // guarded by Lock

// "1500 KeyTrap" gives tick 1500 and text "KeyTrap". A line without a leading number and a space
// after it returns false, and both callers drop it.
bool Parse(const std::string& stamped, Stamped* line) {
  char* end = NULL;
  line->tick = (DWORD)std::strtoul(stamped.c_str(), &end, 10);
  if (end == stamped.c_str() || *end != ' ') return false;
  line->text = end + 1;
  return true;
}

// The host's record and those of the world's processes beside it
// (RECORD.world-PID).
std::vector<std::wstring> RecordFiles(const std::wstring& recordFile) {
  std::vector<std::wstring> files = {recordFile};
  // The search yields bare file names, so the folder is put back in front. Without a separator,
  // npos + 1 wraps to 0 and the folder is empty.
  std::wstring folder = recordFile.substr(0, recordFile.find_last_of(L"\\/") + 1);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((recordFile + L".world-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do files.push_back(folder + found.cFileName);
  while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

}  // namespace

void DeleteRecords(const std::wstring& recordFile) {
  for (const std::wstring& file : RecordFiles(recordFile)) DeleteFileW(file.c_str());
}

void RecordAt(DWORD tick, const std::string& text) {
  std::lock_guard<std::mutex> hold(Lock);
  HostLines.push_back({tick, text});
}

void Record(const std::string& text) { RecordAt(ce_calls::Now(), text); }

void RecordStamped(const std::string& stamped) {
  Stamped line;
  if (Parse(stamped, &line)) RecordAt(line.tick, line.text);
}

std::vector<TraceLine> TraceLines(const std::wstring& recordFile, DWORD origin) {
  // The mappings' lines first: within a millisecond, a call of the host's
  // (KeyTrap) is written after what happened inside it, as in cesim's trace.
  std::vector<Stamped> all;
  Stamped line;
  for (const std::wstring& file : RecordFiles(recordFile)) {
    std::ifstream in(file.c_str(), std::ios::binary);
    for (std::string text; std::getline(in, text);)
      if (Parse(text, &line)) all.push_back(line);
  }
  std::lock_guard<std::mutex> hold(Lock);
  all.insert(all.end(), HostLines.begin(), HostLines.end());
  std::vector<TraceLine> lines;
  // The unsigned difference read as signed makes earlier ticks negative: tick 5000 with origin
  // 7001 gives -2001, even across a wrap of the tick count.
  for (const Stamped& s : all) lines.push_back({(LONG)(s.tick - origin), s.text});
  // The sort must be stable, as equal times keep the order of `all`: files first, then host lines.
  std::stable_sort(lines.begin(), lines.end(), [](const TraceLine& a, const TraceLine& b) { return a.time < b.time; });
  return lines;
}
