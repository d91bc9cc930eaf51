// What the checker finds in the text of a .reg file itself, which the keys
// and values Windows imports from it no longer show: a backslash Windows
// drops from a string, and UTF-8 in a file that Windows reads in code page
// 1252.
#pragma once

#include "tools/checker/lint.h"

#include "cesim/registry.h"

#include <vector>

namespace sim {

// The findings in `file`, whose records (cesim::reg::ReadLines) give each
// line's key and value.
std::vector<Finding> RegTextFindings(const RegistryFile& file, const std::vector<cesim::reg::LineRecord>& records);

// The lines of a .reg file as Windows reads them (UTF-16LE after its byte
// order mark, else a character of code page 1252 for each byte); *unicode
// tells which.
std::vector<std::u16string> RegTextLines(const std::string& bytes, bool* unicode);

}  // namespace sim
