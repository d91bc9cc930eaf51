// cesim on the real clock: OS threads running freely through its waits,
// events and critical sections, under ThreadSanitizer in CI.
#include "support/device_fixture.h"

#include "cesim/ce.h"

#include <vector>

namespace {

class RealModeTest : public RealTime<DeviceTest> {};

// Both events reset themselves when a wait takes them, so each SetEvent releases exactly one wait
// and the two sides alternate strictly. The plain int `answered` needs no lock: the worker alone
// writes it, and this thread reads it after waiting for the worker to end.
TEST_F(RealModeTest, ThreadsHandEventsBackAndForth) {
  HANDLE ping = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE pong = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  const int rounds = 2000;
  int answered = 0;
  HANDLE t = cesim::StartThread(cesim::HostProcess(), [&] {
    for (int i = 0; i < rounds; i++) {
      // A failed ASSERT returns from the lambda only; the test's own loop then finds out when its
      // wait for pong times out.
      ASSERT_EQ(WaitForSingleObject(ping, 10000), WAIT_OBJECT_0);
      answered++;
      SetEvent(pong);
    }
  });
  for (int i = 0; i < rounds; i++) {
    SetEvent(ping);
    ASSERT_EQ(WaitForSingleObject(pong, 10000), WAIT_OBJECT_0);
  }
  EXPECT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(answered, rounds);
  for (HANDLE h : {t, ping, pong}) CloseHandle(h);
}

TEST_F(RealModeTest, CriticalSectionKeepsACounterExact) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  long counter = 0;
  std::vector<HANDLE> threads;
  for (int n = 0; n < 4; n++)
    threads.push_back(cesim::StartThread(cesim::HostProcess(), [&] {
      for (int i = 0; i < 5000; i++) {
        EnterCriticalSection(&cs);
        // The owner may enter again without blocking, but must leave as often as it entered before
        // another thread gets in.
        EnterCriticalSection(&cs);
        counter++;
        LeaveCriticalSection(&cs);
        LeaveCriticalSection(&cs);
      }
    }));
  // With a count of 1 this waits for the first thread alone; the loop below waits for the others
  // before the counter is read and the section deleted.
  EXPECT_EQ(WaitForMultipleObjects(1, &threads[0], FALSE, 20000), WAIT_OBJECT_0);
  for (HANDLE h : threads) {
    WaitForSingleObject(h, 20000);
    CloseHandle(h);
  }
  EXPECT_EQ(counter, 20000);
  DeleteCriticalSection(&cs);
}

TEST_F(RealModeTest, SleepFollowsTheMonotonicClock) {
  uint64_t before = cesim::Now();
  Sleep(30);
  EXPECT_GE(cesim::Now() - before, 30u);
}

TEST_F(RealModeTest, ShutdownEndsWaitingThreads) {
  // Nothing sets this event, so both threads are still blocked when the body returns and are left
  // to the fixture's teardown.
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  cesim::StartThread(cesim::HostProcess(), [never] { WaitForSingleObject(never, INFINITE); });
  cesim::StartThread(cesim::HostProcess(), [] { Sleep(INFINITE); });
  Sleep(5);
}

}  // namespace

