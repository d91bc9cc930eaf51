// UTF-8 and the platform's UTF-16, for cesim and the Windows build alike.
#pragma once

#include <string>

namespace text {

std::string Narrow(const std::u16string& s);  // UTF-8
std::u16string Widen(const std::string& s);   // from UTF-8

}  // namespace text
