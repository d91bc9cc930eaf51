// UTF-8 and the platform's UTF-16.
#pragma once

#include <string>

namespace cesim::core {

std::string Narrow(const std::u16string& s);  // UTF-8
std::u16string Widen(const std::string& s);   // from UTF-8

}  // namespace cesim::core
