// The kernel as the module relies on it: waits, events, threads, sleeps and
// the clock in virtual time, critical sections, handles, the scheduler.
#include "support/device_fixture.h"

#include "cesim/ce.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/cesim/src/core.h"

namespace {

// Puts the simulated kernel through its CE calls and compares results with a virtual clock that
// stands still while code runs. The test body is the driver thread, and threads made by Start or
// CreateThread get their turn when it sleeps or waits, so the short Sleep calls are hand-over
// points and plain captured locals serve to report back. Tests on the fixture count on the clock
// being 0 at entry, and may leave threads waiting for the teardown to end. Scenario instead boots
// and shuts down a device of its own, so its test uses plain TEST.
class KernelTest : public DeviceTest {};

// The body does not run inside this call but once the caller sleeps or waits, so locals it
// captures by reference must still exist then. The handle is the caller's to close, and closing it
// early does not stop the thread.
HANDLE Start(std::function<void()> body) {
  return cesim::StartThread(cesim::HostProcess(), std::move(body));
}

void Note(const std::string& text) { cesim::Record(text); }

TEST_F(KernelTest, FirstSignalledHandleInArrayOrderWins) {
  HANDLE a = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE b = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // With only b set the wait must report index 1. Once a is set too, index 0 wins although b was
  // signalled first.
  SetEvent(b);
  HANDLE both[2] = {a, b};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  SetEvent(a);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0) << "manual reset stays set";
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_FAILED) << "wait-all is not offered";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  CloseHandle(a);
  CloseHandle(b);
}

TEST_F(KernelTest, AutoResetEventReleasesOneWaiterAndIsConsumed) {
  HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  int released = 0;
  HANDLE t1 = Start([&] {
    if (WaitForSingleObject(ev, 1000) == WAIT_OBJECT_0) released++;
  });
  HANDLE t2 = Start([&] {
    if (WaitForSingleObject(ev, 1000) == WAIT_OBJECT_0) released++;
  });
  // Both threads must be inside their waits before the event is set, or the test would not show
  // that one of two waiters is picked.
  Sleep(10);
  SetEvent(ev);
  Sleep(10);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT) << "the release consumed the event";
  // Runs the clock past the other thread's 1000 ms timeout. Its wait ends without a signal, so the
  // count has to stay at 1.
  Sleep(2000);
  EXPECT_EQ(released, 1);
  for (HANDLE h : {t1, t2, ev}) CloseHandle(h);
}

TEST_F(KernelTest, PulseReleasesOnlyThreadsAlreadyWaiting) {
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  int released = 0;
  HANDLE t = Start([&] {
    if (WaitForSingleObject(ev, INFINITE) == WAIT_OBJECT_0) released++;
  });
  // The thread has not run yet. Without this sleep the pulse would find no waiter and be lost, and
  // the endless wait would go on.
  Sleep(1);
  PulseEvent(ev);
  Sleep(1);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT) << "a pulse leaves the event reset";
  CloseHandle(t);
  CloseHandle(ev);
}

TEST_F(KernelTest, TimeoutsAndSleepsAreExactInVirtualTime) {
  HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  DWORD start = GetTickCount();
  EXPECT_EQ(WaitForSingleObject(ev, 250), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount() - start, 250u);
  Sleep(25);
  EXPECT_EQ(GetTickCount() - start, 275u);
  // A sleeping thread wakes exactly at its deadline, between the others.
  std::vector<std::string> order;
  // The clock is at 250 + 25 = 275 here, so the worker's deadline is 375. The driver wakes first
  // at 325 and then sleeps until 425, which puts the worker's entry second and lets it finish
  // before order is read.
  HANDLE t = Start([&] {
    Sleep(100);
    order.push_back("worker at " + std::to_string(cesim::Now()));
  });
  Sleep(50);
  order.push_back("driver at " + std::to_string(cesim::Now()));
  Sleep(100);
  EXPECT_EQ(order, (std::vector<std::string>{"driver at 325", "worker at 375"}));
  CloseHandle(t);
  CloseHandle(ev);
}

TEST_F(KernelTest, DebugOutputIsKeptApartFromTheTraceWithItsPlaceInIt) {
  Note("first");
  Sleep(5);
  OutputDebugStringW(u"why: \u00e9");
  // A null string adds no line, so the list below holds a single entry.
  OutputDebugStringW(nullptr);
  Note("second");
  EXPECT_EQ(cesim::TraceTexts(), (std::vector<std::string>{"first", "second"}));
  std::vector<cesim::DebugLine> lines = cesim::DebugLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "why: \xc3\xa9");
  // One trace line, "first", came before the debug output. The field places the output in the
  // trace by that count.
  EXPECT_EQ(lines[0].after, 1u);
  EXPECT_EQ(lines[0].thread, GetCurrentThreadId());
  EXPECT_EQ(lines[0].time, cesim::TraceLines()[0].time + 5);
  cesim::ClearTrace();
  EXPECT_TRUE(cesim::DebugLines().empty());
}

TEST_F(KernelTest, ClockStandsStillWhileAThreadRuns) {
  DWORD before = GetTickCount();
  // Volatile keeps the compiler from dropping the loop, so real work is done while the virtual
  // clock must not move.
  volatile int work = 0;
  for (int i = 0; i < 100000; i++) work = work + 1;
  EXPECT_EQ(GetTickCount(), before);
}

TEST_F(KernelTest, ZeroTimeoutLetsOthersGoFirstAndPollingMovesTheClock) {
  bool ran = false;
  HANDLE t = Start([&] { ran = true; });
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A wait with timeout 0 still gives up the turn: the new thread runs to its end before the
  // timeout is reported.
  EXPECT_EQ(WaitForSingleObject(never, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ran);
  // Polls until the clock changes and then asks for a step of exactly 1 ms. If zero waits left the
  // clock alone, this loop would not end.
  uint64_t before = cesim::Now();
  while (cesim::Now() == before) WaitForSingleObject(never, 0);
  EXPECT_EQ(cesim::Now(), before + 1);
  CloseHandle(t);
  CloseHandle(never);
}

TEST_F(KernelTest, ThreadHandleIsSignalledWhenTheThreadEnds) {
  HANDLE t = Start([] { Sleep(30); });
  // The thread counts as alive from its creation, although it has not had a turn yet.
  EXPECT_EQ(cesim::LiveThreads(), 1u);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, (DWORD)STILL_ACTIVE);
  // The wait returns at the moment the thread ends, hence the clock reading of exactly 30 below.
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(cesim::Now(), 30u);
  EXPECT_EQ(cesim::LiveThreads(), 0u);
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(t);
}

// Returns 7 so that a fetched exit code differs from the 0 the caller's variable starts with. The
// parameter must point to an int; the failure test may pass null only because its calls create no
// thread.
DWORD CountingThread(LPVOID param) {
  ++*static_cast<int*>(param);
  return 7;
}

TEST_F(KernelTest, CreateThreadRunsTheStartRoutineWithItsParameter) {
  int runs = 0;
  HANDLE t = CreateThread(nullptr, 0, CountingThread, &runs, 0, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(runs, 0) << "a new thread starts only when the creator waits";
  WaitForSingleObject(t, INFINITE);
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(code, 7u);
  CloseHandle(t);
}

TEST_F(KernelTest, ClosedAndUnknownHandlesFailCleanly) {
  size_t before = cesim::OpenHandles();
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(cesim::OpenHandles(), before + 1);
  EXPECT_TRUE(CloseHandle(ev));
  EXPECT_EQ(cesim::OpenHandles(), before);
  EXPECT_FALSE(CloseHandle(ev));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(ev));
  // An endless wait on a closed handle has to return at once. Together with the 10 ms wait on a
  // made-up handle it must leave the clock at 0.
  EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject((HANDLE)0x12345, 10), WAIT_FAILED);
  EXPECT_EQ(cesim::Now(), 0u) << "a failed wait does not wait";
}

TEST_F(KernelTest, NamedEventsShareOneObject) {
  HANDLE a = CreateEventW(nullptr, TRUE, FALSE, u"Shared");
  // The name differs in case only and still opens the first event. The last error has to be read
  // before another call can replace it.
  HANDLE b = CreateEventW(nullptr, TRUE, FALSE, u"shared");
  EXPECT_EQ(GetLastError(), 183u);  // ERROR_ALREADY_EXISTS
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
  CloseHandle(a);
  CloseHandle(b);
}

TEST_F(KernelTest, CriticalSectionsAreRecursiveAndExclusive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  // The second entry by the same thread only deepens the hold, so it takes two leaves before the
  // other thread gets in.
  EnterCriticalSection(&cs);
  bool entered = false;
  HANDLE t = Start([&] {
    EnterCriticalSection(&cs);
    entered = true;
    LeaveCriticalSection(&cs);
  });
  LeaveCriticalSection(&cs);
  Sleep(10);
  EXPECT_FALSE(entered) << "still held once";
  LeaveCriticalSection(&cs);
  Sleep(10);
  EXPECT_TRUE(entered);
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
  DeleteCriticalSection(&cs);
}

TEST_F(KernelTest, InterlockedOperations) {
  LONG volatile value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  // The last argument is the value compared with. 8 does not match 9, so nothing is stored; the
  // later call with 9 matches and stores 1. Both return the old value, 9.
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 8), 9);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);
  EXPECT_EQ(value, 1);
}

TEST_F(KernelTest, ShutdownEndsThreadsStillWaiting) {
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The handle is captured by value because this thread is still waiting when the test body, and
  // its locals, are gone.
  Start([never] { WaitForSingleObject(never, INFINITE); });
  Start([] { Sleep(INFINITE); });
  Sleep(1);
  EXPECT_EQ(cesim::LiveThreads(), 2u);
  // TearDown's Shutdown must end both without hanging.
}

// A long run starts many threads: those that ended keep no OS thread (and
// no stack mapping) behind, and their handles still tell their end.
TEST_F(KernelTest, EndedThreadsKeepNoOsThread) {
  // Linux lists one mapping per line in this file, so the number of newlines is the number of
  // mappings, thread stacks included.
  auto mappings = [] {
    std::ifstream maps("/proc/self/maps");
    return std::count(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>(), '\n');
  };
  // One thread runs before the baseline is taken, so what is mapped once for the first thread does
  // not count as growth. Its handle stays open for the last check.
  HANDLE first = Start([] {});
  Sleep(1);
  long before = mappings();
  // One mapping kept per thread would already mean a growth of 300, well over the limit of 100.
  for (int i = 0; i < 300; i++) CloseHandle(Start([] {}));
  Sleep(1);
  CloseHandle(Start([] {}));
  // The detached OS threads finish on their own; on a loaded machine that
  // takes a while of real time.
  long grown = mappings() - before;
  for (int i = 0; i < 300 && grown >= 100; i++) {
    // This has to be a real sleep, as the simulated one only moves virtual time. 300 rounds of 10
    // ms give the 3 s named below.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    grown = mappings() - before;
  }
  EXPECT_LT(grown, 100) << "the ended threads' stacks are still mapped after 3 s";
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
  CloseHandle(first);
}

TEST_F(KernelTest, FailureInjectionFromTheNthCall) {
  // The number is the first call to fail. False limits the failure to that call, while true, used
  // for CreateThread below, makes the later ones fail as well.
  cesim::Fail("CreateEventW", 2, false);
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE second = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
  HANDLE third = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr) << "once: only the second call fails";
  cesim::Fail("CreateThread", 1, true);
  EXPECT_EQ(CreateThread(nullptr, 0, CountingThread, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(CreateThread(nullptr, 0, CountingThread, nullptr, 0, nullptr), nullptr);
  // Calls that were made to fail are counted too.
  EXPECT_EQ(cesim::CallCount("CreateThread"), 2u);
  CloseHandle(first);
  CloseHandle(third);
}

TEST_F(KernelTest, ThreadsCreatedUnderTheLoaderLockStartOnlyAfterItIsLeft) {
  bool ran = false;
  HANDLE t;
  {
    // The guard's scope closes before Start and Sleep are called; only the loader lock itself
    // stays held across them.
    cesim::core::Locked g;
    cesim::core::EnterLoaderLock(g);
  }
  t = Start([&] { ran = true; });
  // A free thread would have run long before 100 ms are over, as the driver gives up its turn
  // here.
  Sleep(100);
  EXPECT_FALSE(ran);
  {
    cesim::core::Locked g;
    cesim::core::LeaveLoaderLock();
  }
  Sleep(1);
  EXPECT_TRUE(ran);
  CloseHandle(t);
}

class WrapTest : public DeviceTest {
  cesim::Options Options() override {
    cesim::Options o;
    // 0xFFFFF000 lies 0x1000 = 4096 ms before the 32-bit wrap.
    o.tickStart = 0xFFFFF000;
    return o;
  }
};

TEST_F(WrapTest, TickCountStartsWhereSetAndWraps) {
  EXPECT_EQ(GetTickCount(), 0xFFFFF000u);
  DWORD start = GetTickCount();
  // 5000 ms go 904 past the wrap, so the count reads lower than start, yet the unsigned difference
  // still gives 5000.
  Sleep(5000);
  EXPECT_LT(GetTickCount(), start) << "crossed the 32-bit wrap";
  EXPECT_EQ(GetTickCount() - start, 5000u);
}

// A run of three threads that interleave through events and sleeps.
std::string Scenario(uint32_t seed) {
  cesim::Options o;
  o.seed = seed;
  cesim::Boot(o);
  // Manual reset, so the single SetEvent lets all three threads through.
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::vector<HANDLE> threads;
  for (int n = 0; n < 3; n++)
    threads.push_back(Start([n, go] {
      WaitForSingleObject(go, INFINITE);
      for (int i = 0; i < 3; i++) {
        Note("thread " + std::to_string(n) + " step " + std::to_string(i));
        Sleep(0);
      }
    }));
  SetEvent(go);
  // Waits for thread 0 alone; the sleep after it gives the other two time to finish their steps
  // before the trace is taken.
  WaitForMultipleObjects(1, &threads[0], FALSE, INFINITE);
  Sleep(10);
  std::string trace = cesim::TraceDump();
  cesim::Shutdown();
  return trace;
}

TEST(Scheduler, SameSeedGivesTheSameTraceAndSeedsVaryTheInterleaving) {
  EXPECT_EQ(Scenario(0), Scenario(0));
  EXPECT_EQ(Scenario(7), Scenario(7));
  std::set<std::string> seen;
  // The set keeps distinct traces only, so a size above 1 means that at least two of the eight
  // seeds ran the threads in different orders.
  for (uint32_t seed = 1; seed <= 8; seed++) seen.insert(Scenario(seed));
  EXPECT_GT(seen.size(), 1u) << "random scheduling explores other interleavings";
  // First-in-first-out: the threads take turns in the order they started waiting.
  EXPECT_EQ(Scenario(0).substr(0, 36), "0 thread 0 step 0\n0 thread 1 step 0\n");
}

using SchedulerDeathTest = KernelTest;

TEST_F(SchedulerDeathTest, DeadlockStopsTheRunWithAReport) {
  // This style runs the test program anew for the dying statement. A plain fork would carry over
  // only the calling thread, while the simulated threads run on OS threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        Start([never] { WaitForSingleObject(never, INFINITE); });
        WaitForSingleObject(never, INFINITE);
      },
      ::testing::ExitedWithCode(3), "deadlock(.|\n)*driver(.|\n)*waits on event(.|\n)*no deadline");
}

TEST_F(SchedulerDeathTest, PollingForeverStopsAtTheTimeBound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each sleep has a deadline, so this is no deadlock and the run goes on until the time bound.
  // The exit code is 3 in both cases, and only the message tells them apart.
  EXPECT_EXIT(
      {
        for (;;) Sleep(1000);
      },
      ::testing::ExitedWithCode(3), "time bound");
}

TEST_F(SchedulerDeathTest, IdleWorkersWhileTheDriverSleepsAreNoDeadlock) {
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE t = Start([never] { WaitForSingleObject(never, INFINITE); });
  // The driver's own deadline at 60000 keeps the run going although the worker waits without one.
  Sleep(60000);
  EXPECT_EQ(cesim::Now(), 60000u);
  CloseHandle(t);
  CloseHandle(never);
}

}  // namespace
