// Conversions between the script's UTF-8 and the platform's UTF-16.
#pragma once

#include <string>

std::string Narrow(const std::wstring& text);
std::wstring Widen(const std::string& text);
