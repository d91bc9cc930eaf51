// The scheduler and the clock.
//
// Virtual mode: exactly one simulated thread holds the baton and runs; the
// others sit in WaitUntil. A thread gives the baton away only when it waits;
// the scheduler then picks the next runnable thread (the one that has waited
// longest, or a seeded pseudo-random one) and, when none can run, moves the
// clock to the earliest deadline. With no deadline left, that is a deadlock.
// Real mode: OS threads run freely; each waiting thread sleeps on a condition
// variable of its own, which a change wakes only when it releases the wait.
#include "platform/cesim/src/kernel_page.h"
#include "platform/cesim/src/schedule.h"
#include "platform/cesim/src/threads.h"
#include "platform/text/utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace cesim::core {

Schedule g_schedule;
thread_local SimThread* t_self = nullptr;

namespace {

std::string DescribeThreads() {
  std::ostringstream out;
  for (auto& t : g_schedule.threads) {
    if (t->state == SimThread::State::Exited) continue;
    Process* p = FindProcess(t->pid);
    out << "  thread " << t->id << " \"" << t->name << "\" of "
        << (p ? text::Narrow(p->image) : std::string("?")) << ": ";
    if (t->state == SimThread::State::Running || t.get() == g_schedule.running) {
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
  std::string report = "cesim: " + why + " at " + std::to_string(g_schedule.now) + " ms\n" + DescribeThreads();
  if (g_schedule.haltHandler) {
    auto handler = g_schedule.haltHandler;
    lock.unlock();
    handler(report);
    lock.lock();
  }
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(3);
}

SimThread* PickRunnable() {
  std::vector<SimThread*> candidates;
  for (auto& t : g_schedule.threads)
    if (Runnable(t.get())) candidates.push_back(t.get());
  if (candidates.empty()) return nullptr;
  std::sort(candidates.begin(), candidates.end(),
            [](SimThread* a, SimThread* b) { return a->seq < b->seq; });
  if (g_schedule.options.seed == 0) return candidates.front();
  return candidates[g_schedule.rng() % candidates.size()];
}

// Real mode: the thread sleeps on its own condition variable; a change wakes
// only the waiters it has made ready (a short timeout is the safety net).
bool WaitReal(Guard& lock, SimThread* self, const std::function<bool()>& ready, uint64_t deadline,
              std::string what) {
  self->ready = ready;
  self->deadline = deadline;
  self->what = std::move(what);
  self->state = SimThread::State::Waiting;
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
    uint64_t until = std::min(deadline, now + 20);
    self->cv.wait_until(lock, g_schedule.realStart + std::chrono::milliseconds(until));
  }
  return true;
}

}  // namespace

[[noreturn]] void Fatal(const std::string& message) {
  std::fprintf(stderr, "cesim: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

bool Runnable(SimThread* t) {
  if (t->state != SimThread::State::Waiting) return false;
  if (t->killed || t->deadline <= g_schedule.now) return true;
  return t->ready && t->ready();
}

void Switch(Guard& lock, SimThread* self) {
  for (;;) {
    SimThread* next = PickRunnable();
    if (next) {
      g_schedule.running = next;
      ShowRunning(next->id, next->pid);
      if (next != self) next->cv.notify_one();
      break;
    }
    uint64_t earliest = kForever;
    for (auto& t : g_schedule.threads)
      if (t->state == SimThread::State::Waiting) earliest = std::min(earliest, t->deadline);
    if (earliest == kForever) Halt(lock, "deadlock: every thread waits with no deadline");
    uint64_t bound = g_schedule.options.timeBoundMs;
    if (earliest > bound) Halt(lock, "time bound passed: the run went beyond " + std::to_string(bound) + " ms");
    g_schedule.now = earliest;
  }
  if (self->state == SimThread::State::Exited) return;
  self->cv.wait(lock, [self] { return g_schedule.running == self; });
  self->state = SimThread::State::Running;
}

uint64_t Now() {
  if (!g_schedule.options.real) return g_schedule.now;
  auto elapsed = std::chrono::steady_clock::now() - g_schedule.realStart;
  return (uint64_t)std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

DWORD TickCount() { return (DWORD)(g_schedule.options.tickStart + Now()); }

uint64_t DeadlineAfter(DWORD ms) { return ms == INFINITE ? kForever : Now() + ms; }

bool WaitUntil(Guard& lock, const std::function<bool()>& ready, uint64_t deadline,
               std::string what) {
  SimThread* self = t_self;
  if (!self) Fatal("a thread that is not simulated waits on " + what);
  if (self->killed) throw ThreadKilled{};
  if (g_schedule.options.real) return WaitReal(lock, self, ready, deadline, std::move(what));
  if (ready()) return true;
  uint64_t now = g_schedule.now;
  if (deadline <= now) {
    // A poll. It lets the others go first; polling alone cannot hold the clock still.
    if (self->pollTime != now) {
      self->pollTime = now;
      self->pollsAtTime = 0;
    }
    if (++self->pollsAtTime > 1000) deadline = now + 1;
  }
  self->ready = ready;
  self->deadline = deadline;
  self->what = std::move(what);
  self->state = SimThread::State::Waiting;
  self->seq = ++g_schedule.seq;
  Switch(lock, self);
  self->ready = nullptr;
  self->deadline = kForever;
  if (self->killed) throw ThreadKilled{};
  return ready();
}

void Changed() {
  if (!g_schedule.options.real) return;
  for (auto& t : g_schedule.threads)
    if (t->state == SimThread::State::Waiting && (t->killed || (t->ready && t->ready())))
      t->cv.notify_one();
}

}  // namespace cesim::core

namespace cesim {

using namespace core;

bool Quiescent() {
  Locked lock;
  for (auto& t : g_schedule.threads) {
    if (t.get() == t_self || t->state == SimThread::State::Exited) continue;
    if (t->state != SimThread::State::Waiting || t->deadline != kForever || Runnable(t.get())) return false;
  }
  return true;
}

void SetHaltHandler(std::function<void(const std::string&)> handler) {
  g_schedule.haltHandler = std::move(handler);
}

}  // namespace cesim
