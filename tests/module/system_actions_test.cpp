// The system actions where a scenario cannot reach: a radio mode the script
// cannot set, a second load in one device, and a host that binds nothing.
// What each system action does for each configuration and device state is
// tests/scenarios/system_actions.sim.
#include "tests/module/action_harness.h"

#include <algorithm>

namespace {

// A mode the radio does not name: the toggle turns it off.
TEST_F(ActionTest, BluetoothTurnsARadioOfAnotherModeOff) {
  cesim::bt::SetRadio(7);
  EXPECT_EQ(Run(Type(6) + Dword("Discoverable", 1)),
            (Lines{"LoadLibraryW(\"bthutil.dll\") = <bthutil.dll>", "BthSetMode(0)"}));
}

TEST_F(ActionTest, UnloadFreesTheBluetoothLibraryOnlyWhenLoaded) {
  Configure(Type(6));
  RunClick();
  ASSERT_EQ(cesim::loader::References(u"bthutil.dll"), 1);
  cesim::ClearTrace();
  Unload();
  Lines lines = cesim::TraceTexts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "FreeLibrary(<bthutil.dll>)"), 1);
  EXPECT_EQ(cesim::loader::References(u"bthutil.dll"), 0);

  Load();
  cesim::ClearTrace();
  Unload();
  lines = cesim::TraceTexts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "FreeLibrary(<bthutil.dll>)"), 0);
}

TEST_F(ActionTest, NativeKeyPressDoesNothingForAnUnboundHost) {
  BindHost(false);
  EXPECT_EQ(Run(Type(11)), Lines());
}

}  // namespace
