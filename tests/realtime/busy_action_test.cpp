// On the real clock: an action holds StateLock while it runs, here a
// CloseForeground whose window takes 500 ms to answer WM_CLOSE. Meanwhile the
// host's calls that change no press record go on at once: a remapped
// key-down, an unbound key's events while a remapped key is held, a key-up
// in learning mode. The bound is generous: what matters is "not 500".
#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

#include "cesim/services.h"
#include "cesim/wm.h"

#include <atomic>
#include <functional>

namespace {

// Key 2: a Click that closes the foreground window. Keys 3 and 4: remapped,
// no auto-repeat. Key 7: unbound.
const std::string Configuration = RegFile(
    Binding("2") +
    Rule("2", "*", Dword("ProcessKey", 1)) +
    GestureAction("2", "*", "Click", Dword("ActionType", 5)) +
    Binding("3") +
    Rule("3", "*", Dword("ProcessKey", 1) + Dword("KeyMode", 1) + Dword("KeyMapCode", 0x41)) +
    Binding("4") +
    Rule("4", "*", Dword("ProcessKey", 1) + Dword("KeyMode", 1) + Dword("KeyMapCode", 0x42)));

const DWORD ActionMs = 500;
const uint64_t BoundMs = 50;

class BusyActionTest : public RealTime<ModuleTest> {};

TEST_F(BusyActionTest, KeysThatChangeNoPressRecordNeverWaitForAnAction) {
  ImportRegistry(Configuration);
  std::atomic<bool> closing{false}, answered{false};
  cesim::wm::AppWindow slow;
  slow.cls = u"Slow";
  slow.closesOnWmClose = false;
  slow.handler = [&](HWND, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (msg != WM_CLOSE) return 0;
    closing.store(true);
    Sleep(ActionMs);
    answered.store(true);
    *handled = true;
    return 0;
  };
  cesim::wm::Bring(cesim::wm::Create(slow));
  ConfigApp app;
  SimHost host({u"Key0", u"Key1", u"Key2", u"Key3", u"Key4", u"Key5", u"Key6", u"Key7"});
  Load(false);
  host.Init();
  while (!FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr)) Sleep(1);
  while (host.Down(3) != 0) {  // taken once the first load is done
    host.Up(3);
    Sleep(10);
  }

  host.Down(2);
  host.Up(2);
  while (!closing.load()) Sleep(1);
  struct Call {
    const char* what;
    std::function<INT()> call;
    INT result;
  };
  const Call calls[] = {
      {"an unbound key-down", [&] { return host.Down(7); }, 1},
      {"an unbound key-up while a remapped key is held", [&] { return host.Up(7); }, 1},
      {"a remapped key-down", [&] { return host.Down(4); }, 0},
      {"switching learning mode on", [&] { return (INT)app.Learn(true); }, 1},
      {"a key-up in learning mode", [&] { return host.Up(7); }, 0},
      {"switching learning mode off", [&] { return (INT)app.Learn(false); }, 1},
  };
  for (const Call& c : calls) {
    uint64_t start = cesim::Now();
    EXPECT_EQ(c.call(), c.result) << c.what;
    EXPECT_LT(cesim::Now() - start, BoundMs) << c.what << " waited for the action";
  }
  EXPECT_FALSE(answered.load()) << "the action ended before the calls were made; nothing was shown";

  EXPECT_EQ(host.Up(4), 0);  // waits for the action: it puts its press record at rest
  EXPECT_TRUE(answered.load());
  EXPECT_EQ(host.Up(3), 0);
  EXPECT_TRUE(cesim::kbd::KeysDown().empty()) << "a key is left down";
}

}  // namespace
