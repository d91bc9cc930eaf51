// The record of the mapped calls that only pretend (power, LEDs, display,
// idle timer) and of the injected keys: one line per call in the trace's
// format, appended to the file named by TAPMUX_WIN32_LOG, or written to the
// debugger output when that variable is not set.
#pragma once

#include <windows.h>

#include <string>

namespace ce_calls {

void Record(const std::string& line);

std::string Hex(DWORD value);       // 0x1f
std::string Quote(LPCWSTR text);    // "text" in UTF-8 with escapes; NULL for null
std::string Result(DWORD error);    // "" for 0, else " = error"

}  // namespace ce_calls
