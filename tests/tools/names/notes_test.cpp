// Notes after trace lines: key names from the host's table wherever a key
// index appears, the key names sent to the configuration application,
// virtual keys, typed characters and the device calls that get one.
#include "tools/names/notes.h"

#include <gtest/gtest.h>

namespace {

// Each row is a complete trace line with the exact note it must give, so a change in wording shows
// up here. The note depends on the call's name, its arguments and, where a row needs it, the
// result after the equals sign, such as 0 for taken and 1 for passes.
TEST(NotesTest, LinesAndTheirNotes) {
  // Slot 1 has no name and the last index is 3, so the rows can tell a nameless key (1) from an
  // index past the end (4, 7, 11) and a negative one (-1).
  sim::KeyNames keys = {std::string("Up"), std::nullopt, std::string("FUNC"), std::string("Camera")};
  struct Case {
    const char* line;
    const char* note;
  };
  // Argument order differs by call: KeyTrap(1, 3) is event 1 for key 3, while HostKeyDown(2, 2001)
  // starts with the key. A nonzero virtual key wins over the character, so 115 with [115] is VK_F4
  // and not 's'. 55357 is 0xD83D, half of a surrogate pair, which has no character of its own and
  // is shown by its code. In the lpData rows byte 01 separates names, so a trailing 01 gives a
  // last, empty name.
  std::vector<Case> cases = {
      {"KeyTrap(1, 3) = 0", "Camera down, taken"},
      {"KeyTrap(2, 0) = 1", "Up up, passes"},
      {"KeyTrap(5, 1) = 0", "key 1 (no name) event 5, taken"},
      {"KeyTrap(1, 4) = 1", "key 4 (past the table) down, passes"},
      {"KeyTrap(2, -1) = 1", "key -1 (not in the table) up, passes"},
      {"HostKeyDown(2, 2001)", "FUNC down through the host"},
      {"HostKeyUp(11, 2001)", "key 11 (past the table) up through the host"},
      {"HostKeyHold(3, 2011)", "Camera hold through the host"},
      {"keybd_event(38, 0, 0x4, 0)", "VK_UP down"},
      {"keybd_event(65, 0, 0x6, 0)", "'A' up"},
      {"keybd_event(117, 0, 0x4, 0)", "VK_F6 down"},
      {"keybd_event(250, 0, 0x4, 0)", "VK 250 down"},
      {"PostKeybdMessage(-1, 0, 0x80, 1, [0x80], [97])", "'a' down"},
      {"PostKeybdMessage(-1, 0, 0x20000, 1, [0x20000], [10])", "LF up"},
      {"PostKeybdMessage(-1, 0, 0x80, 1, [0x80], [1055])", "'\xD0\x9F' (U+041F) down"},
      {"PostKeybdMessage(-1, 0, 0x80, 1, [0x80], [55357])", "U+D83D down"},
      {"PostKeybdMessage(-1, 0, 0x80, 1, [0x80], [127])", "U+007F down"},
      {"PostKeybdMessage(-1, 115, 0x80, 1, [0x80], [115])", "VK_F4 down"},
      {"PostMessageW(<TapmuxLearner \"Learn\">, \"_KEY_EVENT_MESSAGE_\", 2, 3)", "Camera up"},
      {"PostMessageW(<TapmuxLearner \"Learn\">, \"_KEY_EVENT_MESSAGE_\", 1, 7)", "key 7 (past the table) down"},
      {"SendMessageW(<_TAPMUX_EVENTS_WND_CLASS_ \"\">, \"_TAPMUX_GET_FN_KEY_CODE_\", 0, 0) = 2", "FN key FUNC"},
      {"SendMessageW(<_TAPMUX_EVENTS_WND_CLASS_ \"\">, \"_TAPMUX_GET_FN_KEY_CODE_\", 0, 0) = 0", "no FN key"},
      {"SendMessageW(<TapmuxLearner \"Learn\">, 74, 0, {dwData=0, cbData=9, lpData=55 70 01 46 55 4E 43 31 01}) = 0",
       "\"Up\" \"FUNC1\" \"\""},
      {"SendMessageW(<TapmuxLearner \"Learn\">, 74, 0, {dwData=0, cbData=7, lpData=41 22 42 01 E9 0A 5C}) = 0",
       "\"A\\\"B\" \"\\xE9\\n\\\""},
      {"SendMessageW(<TapmuxLearner \"Learn\">, 74, 0, {dwData=0, cbData=0, lpData=NULL}) = 0", ""},
      {"SendMessageW(<_TAPMUX_EVENTS_WND_CLASS_ \"\">, \"_TAPMUX_SETTINGS_CHANGED_MESSAGE_\", 0, 0) = 0", ""},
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
  // An empty expected note means the line gets none. The line is printed on a mismatch because the
  // loop gives no other clue to the row.
  for (const Case& c : cases) EXPECT_EQ(sim::Note(c.line, keys), c.note) << c.line;
}

}  // namespace
