// Simulated processes and threads. Called with the state lock held.
#pragma once

#include "platform/cesim/src/entry.h"

#include "cesim/ce.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace cesim::core {

// ------------------------------------------------------------- processes
struct Process {
  DWORD id = 0;
  std::u16string image;  // full image path, e.g. \Windows\device.exe
  bool exiting = false;
};
Process* FindProcess(DWORD pid);
DWORD NewProcess(const std::u16string& image);
std::vector<Process*> Processes();  // in creation order

// --------------------------------------------------------------- threads
DWORD SelfId();
DWORD SelfProcess();
// Starts a simulated thread in process `pid`; its handle is returned open.
HANDLE StartThread(DWORD pid, std::function<DWORD()> body, std::string name);
size_t LiveThreads();  // simulated threads besides the driving thread
size_t LiveThreadsOf(DWORD pid);
size_t SuspendedBeforeStartOf(DWORD pid);
// Callbacks run with the lock held when a simulated thread ends.
void OnThreadExit(std::function<void(DWORD tid)> callback);
// What a thread's start and its own end (not an end by a kill) tell the
// loader: DLL_THREAD_ATTACH and DLL_THREAD_DETACH, on the thread itself, with
// the loader lock held.
void SetThreadNotice(std::function<void(Guard& lock, DWORD reason)> notice);
// The calling thread's last-error word.
DWORD& LastErrorSlot();
inline void SetError(DWORD error) { LastErrorSlot() = error; }
// Suspends a thread handle's thread, or resumes it, before it has started;
// the count of suspensions before (0 or 1), -1 for no thread handle, -2 for
// a thread that has started.
int SuspendBeforeStart(HANDLE thread, bool suspend);
// The exit code of a thread handle's thread (STILL_ACTIVE while it runs).
DWORD ThreadExitCode(HANDLE thread);
// Ends the other threads of a process (they unwind from their current wait).
void KillThreadsOf(Guard& lock, DWORD pid, DWORD except_tid);

// The calling thread becomes the driving thread, in process `pid` (Boot).
void AdoptDriver(DWORD pid);
// Ends every thread but the driving one and forgets them all (Shutdown).
void EndAllThreads(Guard& lock);
// Forgets every process and restarts the ids.
void ResetThreadsAndProcesses();

}  // namespace cesim::core
