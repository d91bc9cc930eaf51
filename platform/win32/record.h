// The record of the mapped calls that only pretend (power, LEDs, display,
// idle timer) and of the injected keys: one line per call in the trace's
// format (text/trace_format.h, cesim's too), appended to the file named by
// TAPMUX_WIN32_LOG, or written to the debugger output when that variable is
// not set.
#pragma once

#include <windows.h>

#include <string>

namespace ce_calls {

void Record(const std::string& line);

}  // namespace ce_calls
