// A string as .reg text writes it: in double quotes, with backslashes and
// quotes escaped ("\\Windows\\notes.exe"). For the script worlds of cesim
// and of the Windows build, which make .reg lines of a script's names.
#pragma once

#include <string>

namespace text {

std::string RegString(const std::string& text);

}  // namespace text
