/*
 * Cuts the device's trace down to its tail from the first matching line, or to nothing.
 */
#include "support/device_fixture.h"

std::vector<std::string> TraceFrom(const std::string& from) {
  std::vector<std::string> lines = cesim::TraceTexts();
  for (size_t i = 0; i < lines.size(); i++)
    if (from.empty() || lines[i].find(from) != std::string::npos)
      return std::vector<std::string>(lines.begin() + i, lines.end());
  return {};
}
