// Formatting helpers for trace lines (the documented, stable format).
#pragma once

#include <cesim/ce.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace cesim::core {

std::string Quote(const char16_t* s);   // "text" with escapes, NULL for null
std::string Quote(const std::u16string& s);
std::string Quote8(const std::string& s);
std::string Hex(uint64_t v);            // 0x1f
std::string Bytes(const void* p, size_t n);  // "55 70 01"
std::string WindowName(HWND hwnd);      // <Class "Title">, NULL, or the handle
std::string MessageName(UINT msg);      // "Registered" name or the number

}  // namespace cesim::core
