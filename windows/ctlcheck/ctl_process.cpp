#include "windows/ctlcheck/ctl_process.h"

#include <vector>

namespace {

std::wstring CtlPath() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(NULL, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"tapmux-ctl.exe";
}

}  // namespace

CtlProcess::CtlProcess(const std::wstring& arguments) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  HANDLE childOut;
  if (!CreatePipe(&out_, &childOut, &inherit, 0)) return;
  // Both ends were created inheritable; the reading end is for this process alone.
  SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = childOut;
  startup.hStdError = childOut;
  std::wstring commandLine = L"\"" + CtlPath() + L"\" " + arguments;
  // CreateProcessW may write into the command line, so it gets a writable, terminated copy.
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(0);
  PROCESS_INFORMATION info = {};
  if (CreateProcessW(NULL, line.data(), NULL, NULL, TRUE, 0, NULL, NULL, &startup, &info)) {
    CloseHandle(info.hThread);
    process_ = info.hProcess;
  }
  // While this copy of the writing end is open, reads would block after the child has ended
  // instead of failing.
  CloseHandle(childOut);
}

CtlProcess::~CtlProcess() {
  Kill();
  if (out_) CloseHandle(out_);
}

// Reads single bytes so that nothing beyond the line end is taken from the pipe. A blank line also
// gives "".
std::string CtlProcess::ReadLine() {
  std::string line;
  char c;
  DWORD got = 0;
  while (ReadFile(out_, &c, 1, &got, NULL) && got == 1 && c != '\n')
    if (c != '\r') line += c;
  return line;
}

std::string CtlProcess::Finish(DWORD timeoutMs, DWORD* exitCode) {
  *exitCode = STILL_ACTIVE;
  if (!process_) return std::string();
  // Ending with STILL_ACTIVE makes the query below give that code whether or not the termination
  // has completed.
  if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) TerminateProcess(process_, STILL_ACTIVE);
  GetExitCodeProcess(process_, exitCode);
  std::string rest;
  char buffer[512];
  DWORD got = 0;
  while (ReadFile(out_, buffer, sizeof buffer, &got, NULL) && got > 0)
    for (DWORD i = 0; i < got; i++)
      if (buffer[i] != '\r') rest += buffer[i];
  return rest;
}

void CtlProcess::Kill() {
  if (!process_) return;
  TerminateProcess(process_, STILL_ACTIVE);
  // TerminateProcess does not wait for the end, so this does, for at most five seconds.
  WaitForSingleObject(process_, 5000);
  CloseHandle(process_);
  process_ = NULL;
}
