// Simulated processes and threads: each thread is an OS thread that runs
// only while the scheduler lets it (virtual mode), starting and ending
// through the loader lock as the platform's threads do.
#include "platform/cesim/src/threads.h"

#include "platform/cesim/src/handles.h"
#include "platform/cesim/src/kernel_page.h"
#include "platform/cesim/src/loader_lock.h"
#include "platform/cesim/src/schedule.h"

#include <algorithm>

namespace cesim::core {
namespace {

// StartThread puts a waiting record into the schedule, starts an OS thread on ThreadMain and
// returns a handle that shares the record. ThreadMain waits for its turn, runs the body without
// the state lock, then marks the record as exited, calls the exit hooks and passes the baton on.
// Ending threads is cooperative: Kill sets a flag, and the victim unwinds with ThreadKilled from a
// wait. The core functions work on this shared state with the state lock held; the cesim wrappers
// at the end take it for outside callers. ResetThreadsAndProcesses must run before the first id is
// given out, because the counters start at 0, which SelfId returns for no simulated thread.
std::vector<std::unique_ptr<Process>> g_processes;
DWORD g_nextPid = 0;
DWORD g_nextTid = 0;
thread_local DWORD t_lastError = 0;  // for threads that are not simulated

std::vector<std::function<void(DWORD)>>& ExitHooks() {
  static std::vector<std::function<void(DWORD)>> hooks;
  return hooks;
}

std::function<void(Guard&, DWORD)>& Notice() {
  static std::function<void(Guard&, DWORD)> notice;
  return notice;
}

// A thread's start and end pass through the loader.
void PassLoader(Guard& lock, DWORD reason) {
  EnterLoaderLock(lock);
  if (Notice()) Notice()(lock, reason);
  LeaveLoaderLock();
}

std::string StartName(const std::string& name, DWORD tid) {
  return name.empty() ? "thread " + std::to_string(tid) : name;
}

// Threads that have not started yet count as alive. The driver does not, which keeps it out of the
// counts and out of Kill.
bool Alive(const SimThread& t) { return !t.driver && t.state != SimThread::State::Exited; }

void ThreadMain(std::shared_ptr<SimThread> self, std::function<DWORD()> body) {
  t_self = self.get();
  DWORD code = 0;
  Guard lock(StateMutex());
  try {
    if (g_schedule.options.real) {
      self->state = SimThread::State::Running;
      SimThread* raw = self.get();
      WaitUntil(lock, [raw] { return !LoaderLockHeld() && !raw->suspended; }, kForever,
                "its start (the loader lock, or suspended)");
    } else {
      self->cv.wait(lock, [&] { return g_schedule.running == self.get(); });
      self->state = SimThread::State::Running;
      if (self->killed) throw ThreadKilled{};
    }
    self->started = true;
    PassLoader(lock, DLL_THREAD_ATTACH);
    lock.unlock();
    code = CallModule(body);
    lock.lock();
    PassLoader(lock, DLL_THREAD_DETACH);
  } catch (ThreadKilled&) {
    if (!lock.owns_lock()) lock.lock();
    code = 0;
  }
  self->exitCode = code;
  self->state = SimThread::State::Exited;
  for (auto& hook : ExitHooks()) hook(self->id);
  Changed();
  if (!g_schedule.options.real) Switch(lock, self.get());
  t_self = nullptr;
}

struct ThreadObject : Object {
  std::shared_ptr<SimThread> thread;
  const char* Kind() const override { return "thread"; }
  bool Waitable() const override { return true; }
  bool Signalled() const override { return thread->state == SimThread::State::Exited; }
};

// Threads that have exited leave the schedule and their OS threads are
// detached, so a long run keeps neither a schedule entry nor an OS thread
// (with its stack) for every thread it ever started. The lock is held, so
// an exited thread has left its last locked step; handles keep its record.
void ReapExited() {
  auto exited = [](const std::shared_ptr<SimThread>& t) {
    if (t->driver || t->state != SimThread::State::Exited) return false;
    // Destroying a std::thread that is still joinable would terminate the program.
    if (t->os.joinable()) t->os.detach();
    return true;
  };
  auto& threads = g_schedule.threads;
  threads.erase(std::remove_if(threads.begin(), threads.end(), exited), threads.end());
}

// Marks the live threads that `chosen` picks as killed and waits until they
// have all ended.
void Kill(Guard& lock, const std::function<bool(const SimThread&)>& chosen, const char* what) {
  std::vector<std::shared_ptr<SimThread>> victims;  // held: an exited thread may be reaped meanwhile
  for (auto& t : g_schedule.threads)
    if (Alive(*t) && chosen(*t)) {
      t->killed = true;
      victims.push_back(t);
    }
  Changed();
  WaitUntil(lock,
            [victims] {
              for (auto& t : victims)
                if (t->state != SimThread::State::Exited) return false;
              return true;
            },
            kForever, what);
}

}  // namespace

// ------------------------------------------------------------- processes
Process* FindProcess(DWORD pid) {
  for (auto& p : g_processes)
    if (p->id == pid) return p.get();
  return nullptr;
}

DWORD NewProcess(const std::u16string& image) {
  auto p = std::make_unique<Process>();
  p->id = g_nextPid;
  g_nextPid += 4;
  p->image = image;
  g_processes.push_back(std::move(p));
  return g_processes.back()->id;
}

std::vector<Process*> Processes() {
  std::vector<Process*> all;
  for (auto& p : g_processes) all.push_back(p.get());
  return all;
}

// --------------------------------------------------------------- threads
DWORD SelfId() { return t_self ? t_self->id : 0; }
DWORD SelfProcess() { return t_self ? t_self->pid : 0; }

HANDLE StartThread(DWORD pid, std::function<DWORD()> body, std::string name) {
  ReapExited();
  auto t = std::make_shared<SimThread>();
  t->id = g_nextTid;
  g_nextTid += 4;
  t->pid = pid;
  t->name = StartName(name, t->id);
  t->state = SimThread::State::Waiting;
  SimThread* raw = t.get();
  // Virtual mode's scheduler evaluates this before the thread has run at all. It holds a plain
  // pointer, because a shared one stored in the record itself would keep the record alive forever.
  t->ready = [raw] { return !LoaderLockHeld() && !raw->suspended; };
  t->what = "its start (the loader lock, or suspended)";
  t->seq = ++g_schedule.seq;
  g_schedule.threads.push_back(t);
  // The caller holds the state lock, so ThreadMain cannot get past its first lock before this
  // setup is complete.
  t->os = std::thread(ThreadMain, t, std::move(body));
  auto object = std::make_shared<ThreadObject>();
  object->thread = t;
  return AddHandle(object);
}

size_t LiveThreads() {
  return std::count_if(g_schedule.threads.begin(), g_schedule.threads.end(),
                       [](const std::shared_ptr<SimThread>& t) { return Alive(*t); });
}

size_t LiveThreadsOf(DWORD pid) {
  return std::count_if(g_schedule.threads.begin(), g_schedule.threads.end(),
                       [pid](const std::shared_ptr<SimThread>& t) { return Alive(*t) && t->pid == pid; });
}

size_t SuspendedBeforeStartOf(DWORD pid) {
  return std::count_if(g_schedule.threads.begin(), g_schedule.threads.end(),
                       [pid](const std::shared_ptr<SimThread>& t) {
                         return Alive(*t) && t->pid == pid && !t->started && t->suspended;
                       });
}

// Hooks stay registered for good; ResetThreadsAndProcesses does not remove them.
void OnThreadExit(std::function<void(DWORD)> callback) { ExitHooks().push_back(std::move(callback)); }

void SetThreadNotice(std::function<void(Guard&, DWORD)> notice) { Notice() = std::move(notice); }

DWORD& LastErrorSlot() { return t_self ? t_self->lastError : t_lastError; }

// Returns -1 if the handle gives no thread, -2 if the thread has started or ended, else whether it
// was suspended before (0 or 1). The state is a flag, not a count: one resume undoes two suspends.
int SuspendBeforeStart(HANDLE h, bool suspend) {
  auto object = Get<ThreadObject>(h);
  if (!object) return -1;
  SimThread& t = *object->thread;
  // Both tests are needed: a thread killed before its start has exited without ever being marked
  // as started.
  if (t.started || t.state == SimThread::State::Exited) return -2;
  int before = t.suspended ? 1 : 0;
  t.suspended = suspend;
  Changed();
  return before;
}

// Gives STILL_ACTIVE until ThreadMain stores the code, and 0 if the handle gives no thread. A
// killed thread's code is 0.
DWORD ThreadExitCode(HANDLE h) {
  auto object = Get<ThreadObject>(h);
  return object ? object->thread->exitCode : 0;
}

// A caller that belongs to `pid` must pass its own id as except_tid, or it would be killed by its
// own call.
void KillThreadsOf(Guard& lock, DWORD pid, DWORD except_tid) {
  Kill(lock, [pid, except_tid](const SimThread& t) { return t.pid == pid && t.id != except_tid; },
       "threads being ended");
}

void AdoptDriver(DWORD pid) {
  auto driver = std::make_shared<SimThread>();
  driver->id = g_nextTid;
  g_nextTid += 4;
  driver->pid = pid;
  driver->name = "driver";
  driver->driver = true;
  driver->state = SimThread::State::Running;
  g_schedule.threads.push_back(driver);
  g_schedule.running = driver.get();
  ShowRunning(driver->id, driver->pid);
  t_self = driver.get();
}

void EndAllThreads(Guard& lock) {
  Kill(lock, [](const SimThread&) { return true; }, "the end of every thread (shutdown)");
  // The local list keeps the records alive during the joins, which run without the lock, while the
  // schedule is already empty.
  auto threads = std::move(g_schedule.threads);
  g_schedule.threads.clear();
  lock.unlock();
  for (auto& t : threads)
    if (t->os.joinable()) t->os.join();
  lock.lock();
}

void ResetThreadsAndProcesses() {
  g_processes.clear();
  g_nextPid = 0x40;
  g_nextTid = 0x1000;
}

}  // namespace cesim::core

namespace cesim {

// The core:: prefix matters in these wrappers: without it, the call would find the wrapper itself.
size_t LiveThreads() {
  core::Locked lock;
  return core::LiveThreads();
}

size_t LiveThreadsOf(DWORD pid) {
  core::Locked lock;
  return core::LiveThreadsOf(pid);
}

size_t SuspendedBeforeStartOf(DWORD pid) {
  core::Locked lock;
  return core::SuspendedBeforeStartOf(pid);
}

DWORD NewProcess(const std::u16string& image) {
  core::Locked lock;
  return core::NewProcess(image);
}

HANDLE StartThread(DWORD pid, std::function<void()> body, const std::string& name) {
  core::Locked lock;
  return core::StartThread(
      pid,
      [body] {
        body();
        return (DWORD)0;
      },
      name);
}

}  // namespace cesim
