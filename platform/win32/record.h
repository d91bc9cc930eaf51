// The record of the mapped calls: those that only pretend (power, LEDs,
// display, idle timer, data connections) and the desktop calls with an
// effect outside the module (traced_calls.h). One line per call in the
// trace's format (text/trace_format.h, cesim's too), after the time it was
// made at on Now()'s clock: "1234 SystemIdleTimerReset()". Lines are appended to the
// file named by TAPMUX_WIN32_LOG, or, when that variable is not set, the
// pretending calls' lines go to the debugger output and the traced calls
// write nothing.
#pragma once

#include <windows.h>

#include <string>

namespace ce_calls {

// Milliseconds of the performance counter, the record's clock: Wine's
// GetTickCount moves in steps of about 16 ms.
DWORD Now();
// Whether TAPMUX_WIN32_LOG names a file.
bool Recording();
// A line stamped with Now(), or with `time` (an earlier Now()).
void Record(const std::string& line);
void RecordAt(DWORD time, const std::string& line);

// Keeps the thread's last error across the record's own calls, from where it
// is declared (just after the traced call) to the end of the scope: the
// caller reads the error of the call it made, recorded or not.
class KeptLastError {
 public:
  KeptLastError() : error_(GetLastError()) {}
  ~KeptLastError() { SetLastError(error_); }
  KeptLastError(const KeptLastError&) = delete;
  KeptLastError& operator=(const KeptLastError&) = delete;

 private:
  DWORD error_;
};

}  // namespace ce_calls
