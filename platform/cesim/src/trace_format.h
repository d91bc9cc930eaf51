// The trace's format as cesim's API files write it: the shared formatter
// (platform/text/trace_format.h, also the Windows build's), and how cesim
// names windows and messages.
#pragma once

#include "cesim/ce.h"

#include "platform/text/trace_format.h"

#include <string>

namespace cesim::core {

using trace::Bytes;
using trace::Hex;
using trace::Quote;

std::string WindowName(HWND hwnd);  // <Class "Title">, NULL, or the handle
std::string MessageName(UINT msg);  // "Registered" name or the number

}  // namespace cesim::core
