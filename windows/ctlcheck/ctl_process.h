// tapmux-ctl.exe (next to this program) in a process of its own, its
// standard output read through a pipe: line by line while it runs, the rest
// when it ends.
#pragma once

#include <windows.h>

#include <string>

class CtlProcess {
 public:
  // Starts tapmux-ctl.exe with `arguments`; Started() tells whether it did.
  explicit CtlProcess(const std::wstring& arguments);
  ~CtlProcess();
  bool Started() const { return process_ != NULL; }
  // The next line of its output without the line end; "" once the output ends.
  std::string ReadLine();
  // Waits up to `timeoutMs` for it to end (then ends it); the rest of its
  // output, and its exit code (STILL_ACTIVE when it had to be ended).
  std::string Finish(DWORD timeoutMs, DWORD* exitCode);
  // Ends it at once, as a program that dies.
  void Kill();

 private:
  CtlProcess(const CtlProcess&) = delete;
  CtlProcess& operator=(const CtlProcess&) = delete;
  HANDLE process_ = NULL, out_ = NULL;
};
