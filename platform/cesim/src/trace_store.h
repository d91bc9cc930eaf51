// The trace as it is written: one line per call with an effect outside its
// caller, stamped with the time it was made. Called with the state lock held.
#pragma once

#include <cstdint>
#include <string>

namespace cesim::core {

void Trace(const std::string& text);  // stamped with Now()
void TraceAt(uint64_t time, const std::string& text);
void ResetTrace();

}  // namespace cesim::core
