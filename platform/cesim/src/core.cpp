// The simulated device's core: scheduler and clock, threads and processes,
// handles, the loader lock, the trace and failure injection.
//
// Virtual mode: exactly one simulated thread holds the baton and runs; the
// others sit in WaitUntil. A thread gives the baton away only when it waits;
// the scheduler then picks the next runnable thread (the one that has waited
// longest, or a seeded pseudo-random one) and, when none can run, moves the
// clock to the earliest deadline. With no deadline left, that is a deadlock.
// Real mode: OS threads run freely; waits use one condition variable.
#include "core.h"

#include <cesim/device.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

namespace cesim::core {

// Thrown inside a thread that is being ended (process exit, shutdown); it
// unwinds to the thread's start and is never seen by the module.
struct ThreadKilled {};

// One record per simulated thread, read and changed under g_mutex. g_threads, ThreadMain's
// argument and any ThreadObject share ownership, so the record outlives its removal from the
// schedule by ReapExited.
struct SimThread {
  DWORD id = 0;
  DWORD pid = 0;
  std::string name;
  bool driver = false;
  enum class State { Waiting, Running, Exited } state = State::Waiting;
  // Evaluated by whichever thread runs PickRunnable or Changed, not just by the waiter, so a
  // predicate must capture what it needs instead of reading t_self.
  std::function<bool()> ready;
  uint64_t deadline = kForever;
  std::string what;
  // Stamped from g_seq when a wait begins; the lowest stamp among the runnable threads marks the
  // one that has waited longest.
  uint64_t seq = 0;
  // Set by KillThreadsOf and Shutdown. It ends nothing by itself: it makes the thread runnable,
  // and the thread then throws ThreadKilled from its own wait.
  bool killed = false;
  std::condition_variable cv;
  std::thread os;
  DWORD lastError = 0;
  DWORD exitCode = STILL_ACTIVE;
  // With pollsAtTime, counts the expired waits this thread has made at a single clock value; see
  // WaitUntil.
  uint64_t pollTime = 0;
  uint32_t pollsAtTime = 0;
};

namespace {

std::mutex g_mutex;
Options g_options;
bool g_booted = false;
uint64_t g_now = 0;
std::chrono::steady_clock::time_point g_realStart;
uint64_t g_seq = 0;
std::mt19937 g_rng;
SimThread* g_running = nullptr;
std::vector<std::shared_ptr<SimThread>> g_threads;
std::vector<std::unique_ptr<Process>> g_processes;
DWORD g_nextPid = 0;
DWORD g_nextTid = 0;
DWORD g_hostPid = 0;
SimThread* g_loaderOwner = nullptr;
uint32_t g_loaderDepth = 0;
std::map<uintptr_t, std::shared_ptr<Object>> g_handles;
uintptr_t g_nextHandle = 0;
std::vector<std::pair<uint64_t, std::string>> g_trace;
// Subtracted when TraceLines reads the trace, not when a line is stored. With an origin of 500, a
// line stored at 300 reads as -200.
int64_t g_traceOrigin = 0;
std::function<void(const std::string&)> g_haltHandler;
thread_local SimThread* t_self = nullptr;
thread_local DWORD t_lastError = 0;  // for threads that are not simulated

// `from` counts calls starting at 1. With from = 3, the third call alone fails, or the third and
// all later ones when `always` is set.
struct FailRule {
  uint32_t from;
  bool always;
};
// Separate from g_mutex. ResetAll takes it while its caller holds g_mutex, so code that holds this
// one must not go on to take g_mutex.
std::mutex g_failMutex;
std::map<std::string, FailRule> g_failRules;
std::map<std::string, uint32_t> g_callCounts;

// A function-local static, so that static initialisers in other files can register hooks whatever
// order the files are initialised in.
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
std::vector<std::function<void(DWORD)>>& ExitHooks() {
  static std::vector<std::function<void(DWORD)>> hooks;
  return hooks;
}

[[noreturn]] void Fatal(const std::string& message) {
  std::fprintf(stderr, "cesim: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string DescribeThreads() {
  std::ostringstream out;
  for (auto& t : g_threads) {
    if (t->state == SimThread::State::Exited) continue;
    Process* p = FindProcess(t->pid);
    out << "  thread " << t->id << " \"" << t->name << "\" of "
        << (p ? Narrow(p->image) : std::string("?")) << ": ";
    if (t->state == SimThread::State::Running || t.get() == g_running) {
      out << "running";
    } else {
      out << "waits on " << (t->what.empty() ? "?" : t->what);
      if (t->deadline == kForever)
        out << ", no deadline";
      else
        out << ", until " << t->deadline << " ms";
    }
    out << "\n";
  }
  return out.str();
}

// The handler runs without the state lock, so it may read the trace; no
// other simulated thread runs meanwhile, since none holds the baton.
[[noreturn]] void Halt(Guard& lock, const std::string& why) {
  std::string report = "cesim: " + why + " at " + std::to_string(g_now) + " ms\n" + DescribeThreads();
  if (g_haltHandler) {
    // Copied so that the callable stays alive even if the handler calls SetHaltHandler and
    // replaces the global.
    auto handler = g_haltHandler;
    lock.unlock();
    handler(report);
    lock.lock();
  }
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
  // Ends the process without static destructors or atexit handlers, since other OS threads may
  // still be blocked on the globals above.
  std::_Exit(3);
}

bool Runnable(SimThread* t) {
  if (t->state != SimThread::State::Waiting) return false;
  // Killed threads count as runnable whatever they wait for, because they need the baton to
  // unwind. A deadline equal to the clock has already expired.
  if (t->killed || t->deadline <= g_now) return true;
  return t->ready && t->ready();
}

SimThread* PickRunnable() {
  std::vector<SimThread*> candidates;
  for (auto& t : g_threads)
    if (Runnable(t.get())) candidates.push_back(t.get());
  if (candidates.empty()) return nullptr;
  // The order matters to both policies: seed 0 takes the front, and a seeded draw is repeatable
  // only if the same index means the same thread.
  std::sort(candidates.begin(), candidates.end(),
            [](SimThread* a, SimThread* b) { return a->seq < b->seq; });
  if (g_options.seed == 0) return candidates.front();
  return candidates[g_rng() % candidates.size()];
}

// Gives the baton to the next runnable thread, moving the clock when none can
// run; returns when `self` holds the baton again (or at once if it exited).
void Switch(Guard& lock, SimThread* self) {
  // Moving the clock is followed by another pick. With waits until 50 and 80 and the clock at 10,
  // the clock jumps to 50, which makes the first thread runnable, and the second round finds it.
  for (;;) {
    SimThread* next = PickRunnable();
    if (next) {
      g_running = next;
      // The scheduler may pick `self` again; then nobody needs waking, and the wait below returns
      // at once because its predicate already holds.
      if (next != self) next->cv.notify_one();
      break;
    }
    uint64_t earliest = kForever;
    for (auto& t : g_threads)
      if (t->state == SimThread::State::Waiting) earliest = std::min(earliest, t->deadline);
    if (earliest == kForever) Halt(lock, "deadlock: every thread waits with no deadline");
    // Tested before the clock moves, so the report shows the last time reached and not the
    // deadline that lies beyond the bound.
    if (earliest > g_options.timeBoundMs) Halt(lock, "time bound passed: the run went beyond " +
                                                         std::to_string(g_options.timeBoundMs) + " ms");
    g_now = earliest;
  }
  // An exited thread has handed the baton on and will not be picked again, so waiting for it here
  // would block its OS thread for good.
  if (self->state == SimThread::State::Exited) return;
  self->cv.wait(lock, [self] { return g_running == self; });
  self->state = SimThread::State::Running;
}

std::string StartName(const std::string& name, DWORD tid) {
  return name.empty() ? "thread " + std::to_string(tid) : name;
}

// Runs on the new OS thread. `self` is held by value, so the record stays valid here even after
// ReapExited has dropped it from g_threads. The body runs without the lock, because the calls it
// makes take the lock themselves.
void ThreadMain(std::shared_ptr<SimThread> self, std::function<DWORD()> body) {
  t_self = self.get();
  DWORD code = 0;
  Guard lock(g_mutex);
  try {
    if (g_options.real) {
      self->state = SimThread::State::Running;
      WaitUntil(lock, [] { return g_loaderOwner == nullptr; }, kForever, "the loader lock");
    } else {
      // No separate loader lock wait is needed here: StartThread stored that condition in `ready`,
      // so the scheduler hands over the baton once the loader lock is free, or because the thread
      // was killed.
      self->cv.wait(lock, [&] { return g_running == self.get(); });
      self->state = SimThread::State::Running;
      // A thread killed before its first step skips its body and exits with code 0.
      if (self->killed) throw ThreadKilled{};
    }
    lock.unlock();
    code = body();
    lock.lock();
    // A thread's exit passes through the loader, like its start.
    WaitUntil(lock, [] { return g_loaderOwner == nullptr; }, kForever, "the loader lock (exit)");
  } catch (ThreadKilled&) {
    // The exception can come from a wait on this lock, which is then held, or from inside the
    // body, where this lock was released. Locking a lock that is already owned would throw.
    if (!lock.owns_lock()) lock.lock();
    code = 0;
  }
  self->exitCode = code;
  self->state = SimThread::State::Exited;
  // The hooks run with the state lock held, after the state is Exited and before the baton moves
  // on, so a hook must not take the lock again.
  for (auto& hook : ExitHooks()) hook(self->id);
  Changed();
  if (!g_options.real) Switch(lock, self.get());
  t_self = nullptr;
}

// Shares the thread's record, so the exit code and the signalled state stay readable through a
// handle after the thread has left the schedule.
struct ThreadObject : Object {
  std::shared_ptr<SimThread> thread;
  const char* Kind() const override { return "thread"; }
  bool Waitable() const override { return true; }
  bool Signalled() const override { return thread->state == SimThread::State::Exited; }
};

}  // namespace

std::mutex& StateMutex() { return g_mutex; }
bool RealMode() { return g_options.real; }

uint64_t Now() {
  if (!g_options.real) return g_now;
  auto elapsed = std::chrono::steady_clock::now() - g_realStart;
  return (uint64_t)std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// The sum is cut to 32 bits and wraps as a tick counter does: a start of 0xFFFFFF00 plus 0x200 ms
// gives 0x100.
DWORD TickCount() { return (DWORD)(g_options.tickStart + Now()); }

uint64_t DeadlineAfter(DWORD ms) { return ms == INFINITE ? kForever : Now() + ms; }

// Real mode: the thread sleeps on its own condition variable; a change wakes
// only the waiters it has made ready (a short timeout is the safety net).
bool WaitReal(Guard& lock, SimThread* self, const std::function<bool()>& ready, uint64_t deadline,
              std::string what) {
  self->ready = ready;
  self->deadline = deadline;
  self->what = std::move(what);
  self->state = SimThread::State::Waiting;
  // Restores the fields on each way out of the loop: ready, timed out or killed by exception.
  // Otherwise Changed would go on treating this thread as a waiter.
  struct Done {
    SimThread* self;
    ~Done() {
      self->ready = nullptr;
      self->state = SimThread::State::Running;
    }
  } done{self};
  while (!ready()) {
    if (self->killed) throw ThreadKilled{};
    uint64_t now = Now();
    if (deadline != kForever && now >= deadline) return false;
    // Sleeps at most 20 ms at a time: at 100, a deadline of 500 sleeps until 120 and one of 110
    // until 110. The cap also keeps kForever out of the time arithmetic below.
    uint64_t until = std::min(deadline, now + 20);
    self->cv.wait_until(lock, g_realStart + std::chrono::milliseconds(until));
  }
  return true;
}

// Called with the state lock held, which is released while waiting and held again on return.
// Returns true if `ready` holds and false if the deadline came first; throws ThreadKilled if the
// thread is being ended. In virtual mode a condition that already holds returns without giving the
// baton away.
bool WaitUntil(Guard& lock, const std::function<bool()>& ready, uint64_t deadline,
               std::string what) {
  SimThread* self = t_self;
  if (!self) Fatal("a thread that is not simulated waits on " + what);
  if (self->killed) throw ThreadKilled{};
  if (g_options.real) return WaitReal(lock, self, ready, deadline, std::move(what));
  if (ready()) return true;
  if (deadline <= g_now) {
    // A poll. It lets the others go first; polling alone cannot hold the clock still.
    if (self->pollTime != g_now) {
      self->pollTime = g_now;
      self->pollsAtTime = 0;
    }
    // An expired deadline leaves the thread runnable at once, so the clock could not move while it
    // polls. At time 70, the first 1000 polls keep their deadline and the next one waits until 71,
    // which lets time advance once nobody else can run.
    if (++self->pollsAtTime > 1000) deadline = g_now + 1;
  }
  self->ready = ready;
  self->deadline = deadline;
  self->what = std::move(what);
  self->state = SimThread::State::Waiting;
  // A fresh stamp puts this thread behind those already waiting, so even a poll lets the other
  // runnable threads go first under seed 0.
  self->seq = ++g_seq;
  Switch(lock, self);
  self->ready = nullptr;
  self->deadline = kForever;
  if (self->killed) throw ThreadKilled{};
  // The thread may have been woken by its deadline, so the condition is asked again; the answer
  // tells success from timeout.
  return ready();
}

// Call it with the lock held after changing anything a wait condition reads. Virtual mode needs no
// wake-up, because each Switch evaluates the conditions afresh.
void Changed() {
  if (!g_options.real) return;
  for (auto& t : g_threads)
    if (t->state == SimThread::State::Waiting && (t->killed || (t->ready && t->ready())))
      t->cv.notify_one();
}

// ------------------------------------------------------------- processes
Process* FindProcess(DWORD pid) {
  for (auto& p : g_processes)
    if (p->id == pid) return p.get();
  return nullptr;
}

// Ids go up in steps of 4 from the 0x40 set by ResetAll: 0x40, 0x44, 0x48. Processes are held by
// pointer and stay in the list until ResetAll, so a Process* survives later additions.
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
SimThread* Self() { return t_self; }
DWORD SelfId() { return t_self ? t_self->id : 0; }
DWORD SelfProcess() { return t_self ? t_self->pid : 0; }

// Threads that have exited leave the schedule and their OS threads are
// detached, so a long run keeps neither a schedule entry nor an OS thread
// (with its stack) for every thread it ever started. The lock is held, so
// an exited thread has left its last locked step; handles keep its record.
void ReapExited() {
  auto exited = [](const std::shared_ptr<SimThread>& t) {
    if (t->driver || t->state != SimThread::State::Exited) return false;
    if (t->os.joinable()) t->os.detach();
    return true;
  };
  g_threads.erase(std::remove_if(g_threads.begin(), g_threads.end(), exited), g_threads.end());
}

// The caller holds the state lock. In virtual mode the new thread does not run at once: it becomes
// a candidate, and its body starts after the caller gives the baton away by waiting.
HANDLE StartThread(DWORD pid, std::function<DWORD()> body, std::string name) {
  ReapExited();
  auto t = std::make_shared<SimThread>();
  t->id = g_nextTid;
  g_nextTid += 4;
  t->pid = pid;
  t->name = StartName(name, t->id);
  t->state = SimThread::State::Waiting;
  // The wait is set up here, before the OS thread exists, so the scheduler can pick the thread
  // even before ThreadMain reaches its own wait.
  t->ready = [] { return g_loaderOwner == nullptr; };
  t->what = "its start (the loader lock)";
  t->seq = ++g_seq;
  g_threads.push_back(t);
  t->os = std::thread(ThreadMain, t, std::move(body));
  auto object = std::make_shared<ThreadObject>();
  object->thread = t;
  return AddHandle(object);
}

size_t LiveThreads() {
  size_t n = 0;
  for (auto& t : g_threads)
    if (!t->driver && t->state != SimThread::State::Exited) n++;
  return n;
}

void OnThreadExit(std::function<void(DWORD)> callback) { ExitHooks().push_back(std::move(callback)); }

std::string ThreadName(DWORD tid) {
  for (auto& t : g_threads)
    if (t->id == tid) return t->name;
  return "?";
}

// A simulated thread keeps its error in its record; any other thread, such as one running before
// Boot, uses its own thread-local slot.
DWORD& LastErrorSlot() { return t_self ? t_self->lastError : t_lastError; }

// Gives STILL_ACTIVE while the thread runs, and 0 when the handle does not name a thread.
DWORD ThreadExitCode(HANDLE h) {
  auto object = Get<ThreadObject>(h);
  return object ? object->thread->exitCode : 0;
}

// Marks the threads and returns once all of them have unwound and exited. A caller that belongs to
// `pid` passes its own id as except_tid; otherwise it marks itself and the wait below throws
// ThreadKilled at once.
void KillThreadsOf(Guard& lock, DWORD pid, DWORD except_tid) {
  std::vector<std::shared_ptr<SimThread>> victims;  // held: an exited thread may be reaped meanwhile
  for (auto& t : g_threads)
    if (t->pid == pid && t->id != except_tid && !t->driver &&
        t->state != SimThread::State::Exited) {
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
            kForever, "threads being ended");
}

// ----------------------------------------------------------- loader lock
void EnterLoaderLock(Guard& lock) {
  // Captured because other threads evaluate the condition, and there t_self would name the wrong
  // thread. Admitting the current owner makes the lock recursive.
  SimThread* self = t_self;
  WaitUntil(lock, [self] { return g_loaderOwner == nullptr || g_loaderOwner == self; }, kForever,
            "the loader lock");
  g_loaderOwner = self;
  g_loaderDepth++;
}

void LeaveLoaderLock() {
  // Entries nest: after two entries, the first leave takes the depth from 2 to 1 and keeps the
  // owner, and the second frees the lock.
  if (g_loaderDepth > 0 && --g_loaderDepth == 0) g_loaderOwner = nullptr;
  Changed();
}

bool LoaderLockHeld() { return g_loaderOwner != nullptr; }

// --------------------------------------------------------------- handles
HANDLE AddHandle(std::shared_ptr<Object> object) {
  // Incremented before use, so the first handle after ResetAll is 0x104. Values count upwards, so
  // a removed handle's value is not handed to a later object.
  g_nextHandle += 4;
  g_handles[g_nextHandle] = std::move(object);
  return (HANDLE)g_nextHandle;
}

// Returns shared ownership, so an object found here stays alive for the caller even if its handle
// is removed during a wait.
std::shared_ptr<Object> GetObject(HANDLE h) {
  auto it = g_handles.find((uintptr_t)h);
  return it == g_handles.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE h) { return g_handles.erase((uintptr_t)h) > 0; }

size_t OpenHandles() { return g_handles.size(); }

// ----------------------------------------------------------------- trace
void Trace(const std::string& text) { TraceAt(Now(), text); }
void TraceAt(uint64_t time, const std::string& text) { g_trace.emplace_back(time, text); }

std::string Narrow(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      // Joins a surrogate pair: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written
      // below as F0 9F 98 80.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      i++;
    }
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | c >> 6);
      out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += (char)(0xE0 | c >> 12);
      out += (char)(0x80 | (c >> 6 & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xF0 | c >> 18);
      out += (char)(0x80 | (c >> 12 & 0x3F));
      out += (char)(0x80 | (c >> 6 & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Widen(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char b = (unsigned char)s[i];
    uint32_t c;
    size_t n;
    if (b < 0x80) {
      c = b, n = 1;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F, n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F, n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07, n = 4;
    } else {
      c = 0xFFFD, n = 1;
    }
    // A sequence cut off by the end of the string becomes one U+FFFD and ends the conversion: E2
    // 82 asks for three bytes where two are left.
    if (i + n > s.size()) {
      out += u'\xFFFD';
      break;
    }
    for (size_t k = 1; k < n; k++) c = c << 6 | ((unsigned char)s[i + k] & 0x3F);
    i += n;
    if (c >= 0x10000) {
      // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose upper part 0x3D gives 0xD83D
      // and whose low ten bits 0x200 give 0xDE00.
      c -= 0x10000;
      out += (char16_t)(0xD800 + (c >> 10));
      out += (char16_t)(0xDC00 + (c & 0x3FF));
    } else {
      out += (char16_t)c;
    }
  }
  return out;
}

std::string Quote8(const std::string& s) {
  std::string out = "\"";
  // Read as unsigned so that UTF-8 bytes from 0x80 up pass through; as negative chars they would
  // fall under the control character test.
  for (unsigned char c : s) {
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += (char)c;
    }
  }
  return out + "\"";
}

std::string Quote(const std::u16string& s) { return Quote8(Narrow(s)); }
// A null pointer gives NULL without quotes, which keeps it apart from a string holding that word.
std::string Quote(const char16_t* s) { return s ? Quote(std::u16string(s)) : "NULL"; }

std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)v);
  return buf;
}

std::string Bytes(const void* p, size_t n) {
  std::string out;
  const unsigned char* b = (const unsigned char*)p;
  for (size_t i = 0; i < n; i++) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b[i]);
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

// ----------------------------------------------------- failure injection
bool ShouldFail(const char* function) {
  std::lock_guard<std::mutex> guard(g_failMutex);
  // Counted before looking for a rule, so CallCount also works for functions without one.
  uint32_t n = ++g_callCounts[function];
  auto it = g_failRules.find(function);
  if (it == g_failRules.end()) return false;
  return it->second.always ? n >= it->second.from : n == it->second.from;
}

void OnReset(std::function<void()> reset) { ResetHooks().push_back(std::move(reset)); }

void ResetAll() {
  // The hooks run first, while handles and processes still exist. They stay registered for each
  // later Boot and Shutdown, and run under the caller's state lock, so they must not take it.
  for (auto& reset : ResetHooks()) reset();
  g_handles.clear();
  g_nextHandle = 0x100;
  g_trace.clear();
  g_traceOrigin = 0;
  g_processes.clear();
  g_nextPid = 0x40;
  g_nextTid = 0x1000;
  g_loaderOwner = nullptr;
  g_loaderDepth = 0;
  std::lock_guard<std::mutex> guard(g_failMutex);
  g_failRules.clear();
  g_callCounts.clear();
}

}  // namespace cesim::core

// ===================================================== the public face
namespace cesim {

using namespace core;

// Turns the calling OS thread into the driver, which starts out running and holding the baton.
// Waits made by an OS thread that is not simulated end in Fatal.
void Boot(const Options& options) {
  Guard lock(g_mutex);
  if (g_booted) Fatal("Boot while the device is running");
  g_options = options;
  g_now = 0;
  g_realStart = std::chrono::steady_clock::now();
  g_seq = 0;
  g_rng.seed(options.seed);
  g_threads.clear();
  // Must come before the host process and the driver are made: it clears the process list and sets
  // the counters that give them ids 0x40 and 0x1000.
  ResetAll();
  g_hostPid = core::NewProcess(options.hostImage);
  auto driver = std::make_shared<SimThread>();
  driver->id = g_nextTid;
  g_nextTid += 4;
  driver->pid = g_hostPid;
  driver->name = "driver";
  driver->driver = true;
  driver->state = SimThread::State::Running;
  g_threads.push_back(driver);
  g_running = driver.get();
  t_self = driver.get();
  g_booted = true;
}

// Call it on the driver. The driver is not marked as killed, so it can wait for the others to
// unwind; a device that is not booted is left as it is.
void Shutdown() {
  Guard lock(g_mutex);
  if (!g_booted) return;
  std::vector<std::shared_ptr<SimThread>> others;  // held: an exited thread may be reaped meanwhile
  for (auto& t : g_threads)
    if (!t->driver && t->state != SimThread::State::Exited) {
      t->killed = true;
      others.push_back(t);
    }
  Changed();
  WaitUntil(lock,
            [&] {
              for (auto& t : others)
                if (t->state != SimThread::State::Exited) return false;
              return true;
            },
            kForever, "the end of every thread (shutdown)");
  auto threads = std::move(g_threads);
  g_threads.clear();
  lock.unlock();
  for (auto& t : threads)
    if (t->os.joinable()) t->os.join();
  lock.lock();
  // Comes after the joins, so the threads still in the schedule have finished before the hooks run
  // and the shared state is cleared.
  ResetAll();
  g_running = nullptr;
  t_self = nullptr;
  g_booted = false;
}

bool Booted() { return g_booted; }
const Options& CurrentOptions() { return g_options; }
uint64_t Now() { return core::Now(); }
DWORD HostProcess() { return g_hostPid; }

DWORD NewProcess(const std::u16string& image) {
  Guard lock(g_mutex);
  return core::NewProcess(image);
}

HANDLE StartThread(DWORD pid, std::function<void()> body, const std::string& name) {
  Guard lock(g_mutex);
  return core::StartThread(
      pid,
      [body] {
        body();
        return (DWORD)0;
      },
      name);
}

size_t LiveThreads() {
  Guard lock(g_mutex);
  return core::LiveThreads();
}

size_t LiveThreadsOf(DWORD pid) {
  Guard lock(g_mutex);
  size_t n = 0;
  for (auto& t : g_threads)
    if (!t->driver && t->pid == pid && t->state != SimThread::State::Exited) n++;
  return n;
}

size_t OpenHandles() {
  Guard lock(g_mutex);
  return core::OpenHandles();
}

// True when nothing more can happen until the caller acts: each other live thread waits with no
// deadline and an unmet condition. One thread sleeping until 500 makes it false.
bool Quiescent() {
  Guard lock(g_mutex);
  for (auto& t : g_threads) {
    if (t.get() == t_self || t->state == SimThread::State::Exited) continue;
    if (t->state != SimThread::State::Waiting || t->deadline != kForever || Runnable(t.get())) return false;
  }
  return true;
}

std::vector<TraceLine> TraceLines() {
  Guard lock(g_mutex);
  std::vector<TraceLine> lines;
  for (auto& [time, text] : g_trace) lines.push_back({(int64_t)time - g_traceOrigin, text});
  return lines;
}

std::vector<std::string> TraceTexts() {
  Guard lock(g_mutex);
  std::vector<std::string> texts;
  for (auto& entry : g_trace) texts.push_back(entry.second);
  return texts;
}

std::string TraceDump() {
  std::string out;
  // Takes no lock here, because TraceLines takes the state lock itself and a std::mutex cannot be
  // locked twice by one thread.
  for (auto& line : TraceLines()) out += std::to_string(line.time) + " " + line.text + "\n";
  return out;
}

void ClearTrace() {
  Guard lock(g_mutex);
  g_trace.clear();
}

void SetTraceOrigin(uint64_t now) {
  Guard lock(g_mutex);
  g_traceOrigin = (int64_t)now;
}

void Record(const std::string& text) {
  Guard lock(g_mutex);
  core::Trace(text);
}

// The line is appended in call order whatever its time, so the trace need not be sorted by time.
void RecordAt(uint64_t time, const std::string& text) {
  Guard lock(g_mutex);
  core::TraceAt(time, text);
}

void Fail(const std::string& function, uint32_t from, bool always) {
  std::lock_guard<std::mutex> guard(g_failMutex);
  g_failRules[function] = {from, always};
  // Restarting the count makes `from` relative to this call: 1 means the next call to the
  // function.
  g_callCounts[function] = 0;
}

void ClearFailures() {
  std::lock_guard<std::mutex> guard(g_failMutex);
  // The rules go but the counts stay, so CallCount still answers afterwards.
  g_failRules.clear();
}

uint32_t CallCount(const std::string& function) {
  std::lock_guard<std::mutex> guard(g_failMutex);
  auto it = g_callCounts.find(function);
  return it == g_callCounts.end() ? 0 : it->second;
}

// The handler gets the report before the process ends; returning from it does not stop the exit.
void SetHaltHandler(std::function<void(const std::string&)> handler) {
  g_haltHandler = std::move(handler);
}

}  // namespace cesim
