// Compares what one scenario printed on cesim (tapmux-sim) and under Wine
// (windows/host's host.exe against the real tapmux.dll), as seeded.sh
// compares seeded runs: the lines as a set, without their times and notes,
// the tick counts handed to the host's entry points and the window handle
// the configuration application hands over left out, and without the lines
// of what the world's applications received ("world ...", which only the
// Windows world writes); then how often each line came. Every line only one
// side printed, and every line the two printed a different number of
// times, must be listed in the expected differences, with its reason.
//
//   scenario_compare NAME CESIM-TRACE WINE-TRACE EXPECTED
//
// Prints each difference (known, or FAIL), a listed difference that did not
// occur (NOTE), and a summary with how far apart in time the two runs put
// the lines they share.
// Exit code 0 when every difference is listed, 1 otherwise, 2 bad input.
#include "tests/wine/expected_differences.h"
#include "tools/files/read_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Line {
  long time;
  std::string text;  // as compared
};

// "HostKeyDown(5, 2251)" → "HostKeyDown(5, TICK)".
std::string WithoutTick(const std::string& text) {
  if (text.compare(0, 7, "HostKey") != 0) return text;
  size_t comma = text.find(", ");
  return comma == std::string::npos ? text : text.substr(0, comma) + ", TICK)";
}

// The window handle the configuration application passes as lParam
// ("_KEY_LEARNING_MODE_MESSAGE_", 1, 65537) → "..., 1, HWND"; 0 stays.
std::string WithoutHandle(const std::string& text) {
  for (const char* message : {"\"_KEY_LEARNING_MODE_MESSAGE_\", ", "\"_TAPMUX_REQUEST_KEY_NAMES_\", "}) {
    size_t at = text.find(message);
    if (at == std::string::npos) continue;
    size_t comma = text.find(", ", at + std::string(message).size());
    size_t close = comma == std::string::npos ? comma : text.find(')', comma);
    if (close == std::string::npos || text.compare(comma + 2, close - comma - 2, "0") == 0) return text;
    return text.substr(0, comma + 2) + "HWND" + text.substr(close);
  }
  return text;
}

std::vector<Line> Read(const std::string& path, bool* ok) {
  std::vector<Line> lines;
  std::string bytes, error;
  *ok = files::ReadFile(path, &bytes, &error);
  std::istringstream in(bytes);
  for (std::string raw; std::getline(in, raw);) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    char* end = nullptr;
    long time = std::strtol(raw.c_str(), &end, 10);
    if (end == raw.c_str() || *end != ' ') continue;  // not a trace line
    std::string text = end + 1;
    if (text.compare(0, 6, "world ") == 0) continue;
    size_t note = text.find("  # ");
    if (note != std::string::npos) text.erase(note);
    lines.push_back({time, WithoutHandle(WithoutTick(text))});
  }
  return lines;
}

std::map<std::string, size_t> Counts(const std::vector<Line>& lines) {
  std::map<std::string, size_t> counts;
  for (const Line& l : lines) counts[l.text]++;
  return counts;
}

// The lines before the unload begins (WM_CLOSE posted to the control
// window, or the FreeLibrary of a module whose window was closed before):
// the two runs wind down by different rules.
std::vector<Line> BeforeUnload(const std::vector<Line>& lines) {
  long unload = LONG_MAX;
  for (const Line& l : lines)
    if (l.text == "PostMessageW(<_TAPMUX_EVENTS_WND_CLASS_ \"\">, 16, 0, 0)" || l.text == "FreeLibrary(<tapmux.dll>)")
      unload = std::min(unload, l.time);
  std::vector<Line> before;
  for (const Line& l : lines)
    if (l.time < unload) before.push_back(l);
  return before;
}

// How far apart the two runs put the lines both have before the unload:
// the n-th line of a text on one side against the n-th of the same text on
// the other.
std::string Times(const std::vector<Line>& cesimLines, const std::vector<Line>& wineLines) {
  std::vector<Line> cesim = BeforeUnload(cesimLines), wine = BeforeUnload(wineLines);
  std::map<std::string, std::vector<long>> times;
  for (const Line& l : cesim) times[l.text].push_back(l.time);
  std::map<std::string, size_t> taken;
  std::vector<long> apart;
  for (const Line& l : wine) {
    auto it = times.find(l.text);
    size_t& n = taken[l.text];
    if (it != times.end() && n < it->second.size()) apart.push_back(std::labs(l.time - it->second[n++]));
  }
  if (apart.empty()) return "";
  std::sort(apart.begin(), apart.end());
  return "; " + std::to_string(apart.size()) + " lines of both before the unload, " +
         std::to_string(apart[apart.size() / 2]) + " ms apart at the median, " +
         std::to_string(apart[apart.size() * 9 / 10]) + " at the 90th percentile, " + std::to_string(apart.back()) +
         " at most";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: scenario_compare NAME CESIM-TRACE WINE-TRACE EXPECTED\n");
    return 2;
  }
  std::string name = argv[1], error;
  ExpectedDifferences expected;
  if (!ReadExpectedDifferences(argv[4], &expected, &error)) {
    std::fprintf(stderr, "scenario_compare: %s\n", error.c_str());
    return 2;
  }
  bool cesimOk, wineOk;
  std::vector<Line> cesim = Read(argv[2], &cesimOk), wine = Read(argv[3], &wineOk);
  if (!cesimOk || !wineOk) {
    std::fprintf(stderr, "scenario_compare: a trace cannot be read\n");
    return 2;
  }
  for (Line& l : wine) l.text = expected.AsCesimReads(name, l.text);
  std::map<std::string, size_t> onCesim = Counts(cesim), onWine = Counts(wine);
  int unlisted = 0;
  auto report = [&](Side side, const std::string& text, const std::string& what) {
    const char* mark = side == Side::CesimOnly ? "<" : side == Side::WineOnly ? ">" : "=";
    if (const Difference* d = expected.Find(name, side, text)) {
      std::printf("   known %s %s %s%s: %s\n", name.c_str(), mark, text.c_str(), what.c_str(), d->reason.c_str());
    } else {
      std::printf("FAIL %s %s %s%s\n", name.c_str(), mark, text.c_str(), what.c_str());
      unlisted++;
    }
  };
  for (auto& [text, count] : onCesim) {
    auto other = onWine.find(text);
    if (other == onWine.end())
      report(Side::CesimOnly, text, "");
    else if (other->second != count)
      report(Side::Count, text, " (" + std::to_string(count) + " on cesim, " + std::to_string(other->second) + " under Wine)");
  }
  for (auto& entry : onWine)
    if (!onCesim.count(entry.first)) report(Side::WineOnly, entry.first, "");
  for (const Difference* d : expected.Unused(name))
    std::printf("   NOTE %s: listed, but no line differs so: %s %s\n", name.c_str(),
                d->side == Side::CesimOnly ? "<" : d->side == Side::WineOnly ? ">" : "=", d->pattern.c_str());
  std::printf("   %s: %zu distinct lines on cesim, %zu under Wine, %d unlisted difference(s)%s\n", name.c_str(),
              onCesim.size(), onWine.size(), unlisted, Times(cesim, wine).c_str());
  return unlisted == 0 ? 0 : 1;
}
