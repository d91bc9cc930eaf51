// Notes after trace lines: key names from the host's table, virtual keys,
// typed characters and the device calls that get one.
#include "notes.h"

#include <gtest/gtest.h>

namespace {

// The table is run row by row against one set of key names. Here a key index without a name is
// written as its bare number, with no reason given, whether the slot is empty or lies beyond the
// table.
TEST(NotesTest, LinesAndTheirNotes) {
  // Four slots, so key 1 (empty) and key 9 (beyond the end) both take the bare number form.
  sim::KeyNames keys = {std::string("Up"), std::nullopt, std::string("FUNC"), std::string("Camera")};
  struct Case {
    const char* line;
    const char* note;
  };
  // For keybd_event the bit 0x2 in the flags makes the difference between down (0x4) and up (0x6).
  // A missing dmDisplayOrientation reads as upright, while 0x4 reads as 270 degrees.
  std::vector<Case> cases = {
      {"KeyTrap(1, 3) = 0", "Camera down, taken"},
      {"KeyTrap(2, 0) = 1", "Up up, passes"},
      {"KeyTrap(5, 1) = 0", "key 1 event 5, taken"},
      {"KeyTrap(1, 9) = 1", "key 9 down, passes"},
      {"HostKeyDown(2, 2001)", "FUNC down through the host"},
      {"HostKeyHold(3, 2011)", "Camera hold through the host"},
      {"keybd_event(38, 0, 0x4, 0)", "VK_UP down"},
      {"keybd_event(65, 0, 0x6, 0)", "'A' up"},
      {"keybd_event(117, 0, 0x4, 0)", "VK_F6 down"},
      {"keybd_event(250, 0, 0x4, 0)", "VK 250 down"},
      {"PostKeybdMessage(-1, 0, 0x80, 1, [0x80], [97])", "'a' down"},
      {"PostKeybdMessage(-1, 0, 0x20000, 1, [0x20000], [10])", "LF up"},
      {"PostKeybdMessage(-1, 115, 0x80, 1, [0x80], [115])", "VK_F4 down"},
      {"PostMessageW(<TapmuxLearner \"Learn\">, \"_KEY_EVENT_MESSAGE_\", 2, 3)", "Camera up"},
      {"NLedSetDevice(2, {LedNum=1, OffOnBlink=1})", "vibrator on"},
      {"NLedSetDevice(2, {LedNum=1, OffOnBlink=0})", "vibrator off"},
      {"SetSystemPowerState(NULL, 0x200000, 0x1000)", "suspend"},
      {"ChangeDisplaySettingsEx(NULL, {dmSize=192, dmFields=0x800000, dmDisplayOrientation=0x4}, NULL, "
       "0x40000000, NULL) = 0",
       "270 degrees"},
      {"ChangeDisplaySettingsEx(NULL, {dmSize=192, dmFields=0x800000}, NULL, 0x40000000, NULL) = 0", "upright"},
      {"BthSetMode(2)", "discoverable"},
      {"SetDevicePower(\"{98C5250D-C29A-4985-AE5F-AFE5367E5006}\\WLAN1\", 1, 4)", "off"},
      {"ShellExecuteEx({lpVerb=\"Open\", lpFile=\"(x)\", lpParameters=NULL, nShow=1})", ""},
      {"RegSetValueExW(HKEY_LOCAL_MACHINE\\System\\State, \"Lock\", 4, 1) = 0", ""},
      {"not a call", ""},
  };
  // EXPECT_EQ carries on after a mismatch, so one run lists every row that is off, each named by
  // its trace line.
  for (const Case& c : cases) EXPECT_EQ(sim::Note(c.line, keys), c.note) << c.line;
}

}  // namespace
