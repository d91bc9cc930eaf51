// cesim's core: the one lock over the simulated device's state, the scheduler
// and clock, the handle table, processes, the loader lock, the trace and
// failure injection. Every API file is a thin layer over this.
#pragma once

#include <cesim/ce.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cesim::core {

constexpr uint64_t kForever = UINT64_MAX;

// All simulated state is guarded by this one lock. API calls take it with
// `Guard g;` and hold it while they read or change state.
std::mutex& StateMutex();
using Guard = std::unique_lock<std::mutex>;
struct Locked : Guard {
  Locked() : Guard(StateMutex()) {}
};

bool RealMode();
uint64_t Now();                // milliseconds since boot, virtual or real
DWORD TickCount();             // the device's GetTickCount
uint64_t DeadlineAfter(DWORD ms);  // Now() + ms, or kForever for INFINITE

// Blocks the calling simulated thread until `ready()` holds or `deadline`
// passes; returns ready(). Called with the lock held (it is released while
// waiting). `what` describes the wait for the deadlock report. In virtual
// mode this is the only place where another thread gets to run.
bool WaitUntil(Guard& lock, const std::function<bool()>& ready, uint64_t deadline,
               std::string what);
// Tells waiters that state changed (real mode wakes them; virtual mode
// re-evaluates every waiter at the next switch anyway).
void Changed();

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
struct SimThread;
SimThread* Self();  // null when the caller is not a simulated thread
DWORD SelfId();
DWORD SelfProcess();
// Starts a simulated thread in process `pid`; its handle is returned open.
HANDLE StartThread(DWORD pid, std::function<DWORD()> body, std::string name);
size_t LiveThreads();  // simulated threads besides the driving thread
// Callbacks run with the lock held when a simulated thread ends.
void OnThreadExit(std::function<void(DWORD tid)> callback);
std::string ThreadName(DWORD tid);
// The calling thread's last-error word.
DWORD& LastErrorSlot();
// The exit code of a thread handle's thread (STILL_ACTIVE while it runs).
DWORD ThreadExitCode(HANDLE thread);
// Ends the other threads of a process (they unwind from their current wait).
void KillThreadsOf(Guard& lock, DWORD pid, DWORD except_tid);

// ----------------------------------------------------------- loader lock
void EnterLoaderLock(Guard& lock);
void LeaveLoaderLock();
bool LoaderLockHeld();

// --------------------------------------------------------------- handles
struct Object {
  virtual ~Object() = default;
  virtual const char* Kind() const = 0;
  virtual bool Waitable() const { return false; }
  virtual bool Signalled() const { return false; }
  virtual void Consume() {}  // an auto-reset object releasing one waiter
};
HANDLE AddHandle(std::shared_ptr<Object> object);
std::shared_ptr<Object> GetObject(HANDLE h);  // null for closed or unknown handles
template <class T>
std::shared_ptr<T> Get(HANDLE h) {
  return std::dynamic_pointer_cast<T>(GetObject(h));
}
bool RemoveHandle(HANDLE h);
size_t OpenHandles();  // kernel handles, registry keys and snapshots included

// ----------------------------------------------------------------- trace
void Trace(const std::string& text);                  // stamped with Now()
void TraceAt(uint64_t time, const std::string& text);

// Formatting helpers for trace lines (the documented, stable format).
std::string Quote(const char16_t* s);   // "text" with escapes, NULL for null
std::string Quote(const std::u16string& s);
std::string Quote8(const std::string& s);
std::string Hex(uint64_t v);            // 0x1f
std::string Bytes(const void* p, size_t n);  // "55 70 01"
std::string WindowName(HWND hwnd);      // <Class "Title">, NULL, or the handle
std::string MessageName(UINT msg);      // "Registered" name or the number
std::string Narrow(const std::u16string& s);  // UTF-8
std::u16string Widen(const std::string& s);   // from UTF-8

// ----------------------------------------------------- failure injection
// Counts the call of `function` and says whether it is to fail now.
bool ShouldFail(const char* function);

// Resets every part's state; parts register a reset run at Boot/Shutdown.
void OnReset(std::function<void()> reset);

}  // namespace cesim::core
