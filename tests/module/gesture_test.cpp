// Gestures and auto-repeat end to end, in exact virtual time: a host event,
// the gesture thread's 10 ms scans, the action. Every test also runs with
// the tick count wrapping 150 ms after the first key-down.
#include "hook_harness.h"

namespace hook {
namespace {

const DWORD Scan = 10;

class GestureTest : public HookTest, public ::testing::WithParamInterface<DWORD> {
 protected:
  cesim::Options Options() override {
    cesim::Options options;
    options.tickStart = GetParam();
    return options;
  }
  // Starts with `reg` and, when the tick count is near its wrap, waits until
  // it wraps 150 ms ahead (once: a later start finds it wrapped). Returns the
  // time of the first key event.
  int64_t Begin(const std::string& reg) {
    Start(reg);
    DWORD toWrap = 0u - GetTickCount();
    if (GetParam() != 0 && toWrap > 150 && toWrap < 60000) Sleep(toWrap - 150);
    return Time();
  }
};

// Expects exactly one launch of `program`, `delay` to one scan after `t0`.
#define EXPECT_LAUNCHED_ONCE(program, t0, delay)                     \
  do {                                                               \
    std::vector<int64_t> at = Launches(program);                     \
    ASSERT_EQ(at.size(), 1u) << cesim::TraceDump();                  \
    EXPECT_GE(at[0], (t0) + (delay));                                \
    EXPECT_LE(at[0], (t0) + (delay) + Scan) << cesim::TraceDump();   \
    EXPECT_EQ(AllLaunches(), 1u) << cesim::TraceDump();              \
  } while (0)

TEST_P(GestureTest, ClickWithoutDoubleClickActionAtTheRelease) {
  int64_t t0 = Begin(GestureKey("3", true, false, true));
  EXPECT_EQ(host_->Down(3), 0);
  Sleep(50);
  EXPECT_EQ(host_->Up(3), 0);
  Sleep(1000);
  EXPECT_LAUNCHED_ONCE("click.exe", t0, 50);
}

TEST_P(GestureTest, ClickWaitsForTheDoubleClickTimeout) {
  int64_t t0 = Begin(GestureKey("3"));
  host_->Down(3);
  Sleep(50);
  host_->Up(3);
  Sleep(1000);
  EXPECT_LAUNCHED_ONCE("click.exe", t0, 50 + 300);
}

TEST_P(GestureTest, DoubleClickAtTheSecondKeyDown) {
  int64_t t0 = Begin(GestureKey("3"));
  host_->Down(3);
  Sleep(50);
  host_->Up(3);
  Sleep(200);
  EXPECT_EQ(host_->Down(3), 0);
  Sleep(500);  // held: no LongPress follows
  EXPECT_EQ(host_->Up(3), 0);
  Sleep(1000);
  EXPECT_LAUNCHED_ONCE("double.exe", t0, 250);
}

TEST_P(GestureTest, LongPressWhileHeld) {
  int64_t t0 = Begin(GestureKey("3"));
  host_->Down(3);
  Sleep(1000);
  EXPECT_EQ(host_->Up(3), 0) << "the later key-up is still swallowed";
  Sleep(1000);
  EXPECT_LAUNCHED_ONCE("long.exe", t0, 300);
}

TEST_P(GestureTest, HeldKeyWithOnlyAClickActionRunsNothing) {
  Begin(GestureKey("3", true, false, false));
  host_->Down(3);
  Sleep(1000);
  host_->Up(3);
  Sleep(1000);
  EXPECT_EQ(AllLaunches(), 0u) << cesim::TraceDump();
}

TEST_P(GestureTest, ConfiguredTimeouts) {
  int64_t t0 = Begin(Settings(Dword("KeyPressTimeout", 500) + Dword("DoubleClickTimeout", 120)) +
                     GestureKey("3"));
  host_->Down(3);
  Sleep(450);
  host_->Up(3);
  Sleep(1000);
  EXPECT_LAUNCHED_ONCE("click.exe", t0, 450 + 120);
  cesim::ClearTrace();
  int64_t t1 = Time();
  host_->Down(3);
  Sleep(1000);
  host_->Up(3);
  EXPECT_LAUNCHED_ONCE("long.exe", t1, 500);
}

TEST_P(GestureTest, AutoRepeatFirstAfter200MsPlusTheInterval) {
  int64_t t0 = Begin(RemapKey("3", 65, true, 100));
  EXPECT_EQ(host_->Down(3), 0);
  Sleep(950);
  EXPECT_EQ(host_->Up(3), 0);
  int64_t up = Time();
  Sleep(500);
  std::vector<cesim::TraceLine> downs = Find(Press(65));
  ASSERT_GE(downs.size(), 3u) << cesim::TraceDump();
  EXPECT_EQ(downs[0].time, t0) << "the hook's own key-down";
  EXPECT_GE(downs[1].time, t0 + 300);
  EXPECT_LE(downs[1].time, t0 + 300 + Scan);
  for (size_t i = 2; i < downs.size(); ++i) {
    EXPECT_GE(downs[i].time - downs[i - 1].time, 100);
    EXPECT_LE(downs[i].time - downs[i - 1].time, 100 + Scan);
  }
  EXPECT_GE(downs.size(), 7u);
  std::vector<cesim::TraceLine> ups = Find(Release(65));
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].time, up);
  EXPECT_LT(downs.back().time, up) << "no repeat after the release";
}

TEST_P(GestureTest, RemapWithoutRepeat) {
  struct Case {
    const char* name;
    bool repeat;
    LONG interval;
  };
  const Case cases[] = {{"repeat off", false, 100}, {"interval 0", true, 0}, {"negative", true, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(RemapKey("3", 0x41, c.repeat, c.interval));
    EXPECT_EQ(host_->Down(3), 0);
    Sleep(1000);
    EXPECT_EQ(host_->Up(3), 0);
    EXPECT_EQ(Find("keybd_event(").size(), 2u) << cesim::TraceDump();
    EXPECT_EQ(Find(Press(0x41)).size(), 1u);
    EXPECT_EQ(Find(Release(0x41)).size(), 1u);
    host_.reset();
    Unload();
  }
}

TEST_P(GestureTest, UnloadWhileRepeating) {
  Begin(RemapKey("3", 65, true, 50));
  host_->Down(3);
  Sleep(500);
  EXPECT_GT(Find(Press(65)).size(), 2u);
  host_.reset();
  Unload();  // the gesture thread ends, no thread or handle is left
}

// A sequence holds sixteen press times. Presses the host makes without the
// gesture thread having a turn in between (nothing here waits) pile up: the
// ninth is forgotten whole, so eight presses make four DoubleClicks and
// nothing follows them.
TEST_P(GestureTest, APressBeyondTheSequencesCapacityIsForgottenWhole) {
  Begin(GestureKey("3"));
  for (int press = 0; press < 9; press++) {
    EXPECT_EQ(host_->Down(3), 0);
    EXPECT_EQ(host_->Up(3), 0);
  }
  Sleep(1000);
  EXPECT_EQ(Launches("double.exe").size(), 4u) << cesim::TraceDump();
  EXPECT_EQ(AllLaunches(), 4u) << "no Click nor LongPress of the ninth press";
  host_->Down(3);
  host_->Up(3);
  Sleep(1000);
  EXPECT_EQ(Launches("click.exe").size(), 1u) << "the next press is recorded again";
}

INSTANTIATE_TEST_SUITE_P(Ticks, GestureTest, ::testing::Values(0u, 0xFFFFF000u),
                         [](const ::testing::TestParamInfo<DWORD>& info) {
                           return std::string(info.param == 0 ? "FromZero" : "AcrossTheWrap");
                         });

}  // namespace
}  // namespace hook
