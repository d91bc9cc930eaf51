/*
 * Runs one program at a time and turns its standard output into lines. StartProgram creates a
 * pipe, the process and a thread that reads the pipe; JoinProgram waits for both, adds the exit
 * line and frees the slot. Program is the state they share, and a set Process marks it as taken.
 */
#include "programs.h"

#include "module.h"
#include "observations.h"

#include <vector>

namespace {

struct Started {
  HANDLE Process = NULL;
  HANDLE Reader = NULL;
  bool Capture = false;
};
Started Program;

void Emit(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (Program.Capture) Observe(OutputChannel, line);
}

DWORD WINAPI ReadOutput(LPVOID pipe) {
  std::string pending;
  char buffer[1024];
  DWORD got = 0;
  // Read even without capture, so that the program does not block on a full pipe. A line split
  // between reads waits in pending: "ab\r\ncd" emits "ab" and keeps "cd".
  while (ReadFile((HANDLE)pipe, buffer, sizeof buffer, &got, NULL) && got > 0) {
    pending.append(buffer, got);
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
      Emit(pending.substr(0, end));
  }
  if (!pending.empty()) Emit(pending);
  CloseHandle((HANDLE)pipe);
  return 0;
}

}  // namespace

bool StartProgram(const std::wstring& commandLine, bool capture) {
  if (Program.Process) return false;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  HANDLE readEnd, writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info = {};
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(0);
  BOOL started = CreateProcessW(NULL, line.data(), NULL, NULL, TRUE, 0, NULL, NULL, &startup, &info);
  // While this process held a write end, the reader would not see the end of the output.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return false;
  }
  CloseHandle(info.hThread);
  Program.Process = info.hProcess;
  Program.Capture = capture;
  DWORD readerId = 0;
  Program.Reader = CreateThread(NULL, 0, ReadOutput, readEnd, 0, &readerId);
  NoteHostThread(readerId);
  return true;
}

long JoinProgram(DWORD timeoutMs) {
  if (!Program.Process) return -1;
  // On a timeout the program stays in the slot, and a later call can wait for it again.
  if (WaitForSingleObject(Program.Process, timeoutMs) != WAIT_OBJECT_0) return -1;
  // The reader is waited for before the exit line is added, so that the last output lines come
  // ahead of it.
  WaitForSingleObject(Program.Reader, timeoutMs);
  DWORD code = 0;
  GetExitCodeProcess(Program.Process, &code);
  if (Program.Capture) Observe(OutputChannel, "exit " + std::to_string(code));
  CloseHandle(Program.Reader);
  CloseHandle(Program.Process);
  Program = Started();
  return (long)code;
}
