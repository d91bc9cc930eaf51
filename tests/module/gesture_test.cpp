// Auto-repeat where a scenario cannot see it: an unload while a remapped
// key repeats ends the gesture thread and leaves no thread or handle, from
// a tick count of 0 and with the tick count wrapping 150 ms after the
// key-down. The gestures' and the auto-repeat's timing is
// tests/scenarios/gestures.sim, remap.sim and tick_wrap*.sim.
#include "tests/module/hook_harness.h"

namespace hook {
namespace {

class GestureTest : public HookTest, public ::testing::WithParamInterface<DWORD> {
 protected:
  cesim::Options Options() override {
    cesim::Options options;
    options.tickStart = GetParam();
    return options;
  }
  // Starts with `reg` and, when the tick count is near its wrap, waits until
  // it wraps 150 ms ahead.
  void Begin(const std::string& reg) {
    Start(reg);
    DWORD toWrap = 0u - GetTickCount();
    if (GetParam() != 0 && toWrap > 150 && toWrap < 60000) Sleep(toWrap - 150);
  }
};

TEST_P(GestureTest, UnloadWhileRepeating) {
  Begin(RemapKey("3", 65, true, 50));
  host_->Down(3);
  Sleep(500);
  EXPECT_GT(Find(Press(65)).size(), 2u);
  host_.reset();
  Unload();  // the gesture thread ends, no thread or handle is left
}

INSTANTIATE_TEST_SUITE_P(Ticks, GestureTest, ::testing::Values(0u, 0xFFFFF000u),
                         [](const ::testing::TestParamInfo<DWORD>& info) {
                           return std::string(info.param == 0 ? "FromZero" : "AcrossTheWrap");
                         });

}  // namespace
}  // namespace hook
