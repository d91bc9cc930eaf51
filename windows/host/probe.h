// The probe: this program started as `host.exe --probe FILE CODE ARGS...`
// by an action of the module. It writes its process id and arguments to
// FILE, waits until the script has found it, and exits with CODE, so the
// script sees that it ran, with what, and how it ended.
#pragma once

#include <string>

int RunProbe(int argc, wchar_t** argv);
// Waits for the probe that writes `file`; false with the reason when it does
// not come, or exits otherwise than with `code` and `arguments`.
bool CheckProbe(const std::wstring& file, long code, const std::string& arguments, std::string* problem);
