// The schedule's state, shared by the scheduler (scheduler.cpp), the threads
// (threads.cpp) and the device's boot (device.cpp): every simulated thread,
// which one runs, the clock and the run's options. Guarded by the state lock;
// t_self is the calling OS thread's own.
#pragma once

#include "platform/cesim/src/module_calls.h"
#include "platform/cesim/src/scheduler.h"

#include "cesim/device.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace cesim::core {

struct SimThread {
  DWORD id = 0;
  DWORD pid = 0;
  std::string name;
  bool driver = false;  // the thread that booted the device
  enum class State { Waiting, Running, Exited } state = State::Waiting;
  std::function<bool()> ready;  // what a waiting thread waits for
  uint64_t deadline = kForever;
  std::string what;  // the wait, for the deadlock report
  uint64_t seq = 0;  // when it began to wait: the first-in-first-out order
  bool killed = false;
  // Suspended before its start: it does not start until resumed. (cesim
  // models suspension only there; a thread that has started cannot be.)
  bool started = false;
  bool suspended = false;
  std::condition_variable cv;
  std::thread os;
  DWORD lastError = 0;
  DWORD exitCode = STILL_ACTIVE;
  uint64_t pollTime = 0;  // a thread polling at one virtual time
  uint32_t pollsAtTime = 0;
};

struct Schedule {
  Options options;
  bool booted = false;
  uint64_t now = 0;  // virtual time
  std::chrono::steady_clock::time_point realStart;
  uint64_t seq = 0;
  std::mt19937 rng;
  SimThread* running = nullptr;  // virtual mode: the thread holding the baton
  std::vector<std::shared_ptr<SimThread>> threads;
  std::function<void(const std::string&)> haltHandler;
};

extern Schedule g_schedule;
extern thread_local SimThread* t_self;  // null on a thread that is not simulated

[[noreturn]] void Fatal(const std::string& message);
bool Runnable(SimThread* t);
// Gives the baton to the next runnable thread; returns when `self` holds it
// again (or at once if `self` has exited).
void Switch(Guard& lock, SimThread* self);

}  // namespace cesim::core
