// The .reg texts the differential test runs through cesim's reader and
// through Windows' import: a table of edge cases, and texts generated from
// the fuzz target's dictionary. Each case writes only below its own key,
// HKEY_CURRENT_USER\Software\RegDiff\NAME or the same under
// HKEY_LOCAL_MACHINE, so that all of them can go into one registry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace regdiff {

struct Case {
  std::string name;
  std::string bytes;  // the file
};

extern const char16_t kCasesKey[];  // Software\RegDiff

std::vector<Case> TableCases();

// The bytes of a UTF-16LE file with its byte order mark.
std::string Utf16FileOf(const std::u16string& text);

// `count` texts from the tokens of `dictionary` (a libFuzzer dictionary's
// text), the same for the same seed; a text that fails `keepsToItsKey` is
// replaced by the next one.
std::vector<Case> GeneratedCases(const std::string& dictionary, uint64_t seed, size_t count,
                                 const std::function<bool(const Case&)>& keepsToItsKey);

}  // namespace regdiff
