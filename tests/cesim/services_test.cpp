// The device services as the module relies on them: their results, their
// settable state and their trace lines.
#include "support/device_fixture.h"

#include "cesim/ce.h"
#include "cesim/services.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Adds nothing to the fixture; it gives these tests their own suite name and ConversionTest a
// base.
class ServicesTest : public DeviceTest {};

using Lines = std::vector<std::string>;

TEST_F(ServicesTest, KeyboardCallsAreRecordedAndKeysDownFollowed) {
  keybd_event(VK_CONTROL, 0, KEYEVENTF_SILENT, 0);
  keybd_event(65, 0, KEYEVENTF_SILENT, 0);
  // Keys are listed in the order they went down. The two releases below go in reverse order and
  // must leave the list empty.
  EXPECT_EQ(cesim::kbd::KeysDown(), (std::vector<BYTE>{VK_CONTROL, 65}));
  keybd_event(65, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
  EXPECT_TRUE(cesim::kbd::KeysDown().empty());

  // Both arrays have two elements, but the count passed to PostKeybdMessage decides how many are
  // read. The first call passes 1, and its trace line shows one element of each.
  UINT shift[2] = {KeyStateDownFlag, KeyShiftDeadFlag};
  UINT chars[2] = {97, 10};
  // A window handle of -1, which the trace prints as a signed number.
  HWND focus = reinterpret_cast<HWND>(INT_PTR{-1});
  EXPECT_TRUE(PostKeybdMessage(focus, 0, KeyStateDownFlag, 1, shift, chars));
  EXPECT_TRUE(PostKeybdMessage(focus, 0, KeyShiftDeadFlag, 2, shift, chars));
  // The flags print as sums: 0x4 is KEYEVENTF_SILENT alone, and 0x6 adds KEYEVENTF_KEYUP (0x2).
  // VK_CONTROL is 17.
  EXPECT_EQ(cesim::TraceTexts(), (Lines{
                                     "keybd_event(17, 0, 0x4, 0)",
                                     "keybd_event(65, 0, 0x4, 0)",
                                     "keybd_event(65, 0, 0x6, 0)",
                                     "keybd_event(17, 0, 0x6, 0)",
                                     "PostKeybdMessage(-1, 0, 0x80, 1, [0x80], [97])",
                                     "PostKeybdMessage(-1, 0, 0x20000, 2, [0x80, 0x20000], [97, 10])",
                                 }));
}

TEST_F(ServicesTest, SystemPowerStateRoundTrip) {
  DWORD flags = 0;
  WCHAR name[16];
  ASSERT_EQ(GetSystemPowerState(name, 16, &flags), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(flags, (DWORD)POWER_STATE_ON);
  EXPECT_EQ(std::u16string(name), u"on");

  EXPECT_EQ(SetSystemPowerState(nullptr, POWER_STATE_IDLE, POWER_FORCE), (DWORD)ERROR_SUCCESS);
  // A null name with length 0 is accepted when just the flags are wanted.
  ASSERT_EQ(GetSystemPowerState(nullptr, 0, &flags), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(flags, (DWORD)POWER_STATE_IDLE);
  EXPECT_EQ(SetSystemPowerState(nullptr, 0, POWER_FORCE), (DWORD)ERROR_INVALID_PARAMETER)
      << "a request that names no state";
  // The refused request has not touched the state, which is still the idle one set before.
  EXPECT_EQ(cesim::power::SystemState(), (DWORD)POWER_STATE_IDLE);

  // Makes the query itself fail with the given code; the calls that set the state have their own
  // checks above.
  cesim::power::SetSystemStateError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetSystemPowerState(nullptr, 0, &flags), (DWORD)ERROR_ACCESS_DENIED);
  SystemIdleTimerReset();
  EXPECT_EQ(cesim::power::IdleTimerResets(), 1u);
  // The GetSystemPowerState calls leave no line, the successful and the failed one alike. A call
  // that succeeds is written without a result, one that fails with its code: 87 is
  // ERROR_INVALID_PARAMETER.
  EXPECT_EQ(cesim::TraceTexts(), (Lines{
                                     "SetSystemPowerState(NULL, 0x100000, 0x1000)",
                                     "SetSystemPowerState(NULL, 0x0, 0x1000) = 87",
                                     "SystemIdleTimerReset()",
                                 }));
}

TEST_F(ServicesTest, NamedDevicesChangePowerAndUnknownOnesFail) {
  const std::u16string wifi = u"{98C5250D-C29A-4985-AE5F-AFE5367E5006}\\WLAN1";
  // A device exists for the power calls once it has been set here. BKL1: below never is, so both
  // calls on it fail.
  cesim::power::SetDevice(wifi, D4);
  // Starts as a value the device does not have, so that D4 afterwards proves the call wrote it.
  CEDEVICE_POWER_STATE state = PwrDeviceUnspecified;
  // The name is in lower case, while the device was registered in upper case: lookup ignores case.
  EXPECT_EQ(GetDevicePower((PVOID)u"{98c5250d-c29a-4985-ae5f-afe5367e5006}\\wlan1", POWER_NAME, &state),
            (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(state, D4);
  EXPECT_EQ(SetDevicePower((PVOID)wifi.c_str(), POWER_NAME, D0), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(cesim::power::DeviceState(wifi), D0);
  EXPECT_EQ(GetDevicePower((PVOID)u"BKL1:", POWER_NAME, &state), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SetDevicePower((PVOID)u"BKL1:", POWER_NAME, D4), (DWORD)ERROR_FILE_NOT_FOUND);
  // Just the SetDevicePower calls are traced. D0 prints as 0 and D4 as 4, and 2 is
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(cesim::TraceTexts(), (Lines{
                                     "SetDevicePower(\"{98C5250D-C29A-4985-AE5F-AFE5367E5006}\\WLAN1\", 1, 0)",
                                     "SetDevicePower(\"BKL1:\", 1, 4) = 2",
                                 }));
}

// Clears the whole structure first, so a member that is not set here is 0 and not whatever was on
// the stack. dmFields tells the call which members count.
DEVMODEW Mode(DWORD fields, DWORD orientation = 0) {
  DEVMODEW mode;
  std::memset(&mode, 0, sizeof mode);
  mode.dmSize = sizeof(DEVMODEW);
  mode.dmFields = fields;
  mode.dmDisplayOrientation = orientation;
  return mode;
}

TEST_F(ServicesTest, DisplayAnswersOrientationQueriesAndRotates) {
  DEVMODEW query = Mode(DM_DISPLAYQUERYORIENTATION);
  EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &query, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
  // The answer comes back in the structure passed in, as a mask: 1, 2 and 4 make 7. DMDO_0 is 0
  // and has no bit of its own.
  EXPECT_EQ(query.dmDisplayOrientation, (DWORD)(DMDO_90 | DMDO_180 | DMDO_270));

  DEVMODEW rotate = Mode(DM_DISPLAYORIENTATION, DMDO_90);
  EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &rotate, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
  // With CDS_TEST the same field is a question: the structure goes in with orientation 0 and comes
  // back with the 90 degrees set before.
  DEVMODEW current = Mode(DM_DISPLAYORIENTATION);
  EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &current, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(current.dmDisplayOrientation, (DWORD)DMDO_90);

  // Leaves 90 degrees as the one supported rotation. 180 is now refused, but the way back to
  // DMDO_0 stays open although the mask cannot name it.
  cesim::display::SetSupported(DMDO_90);
  DEVMODEW unsupported = Mode(DM_DISPLAYORIENTATION, DMDO_180);
  EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &unsupported, nullptr, CDS_RESET, nullptr), DISP_CHANGE_BADMODE);
  DEVMODEW normal = Mode(DM_DISPLAYORIENTATION, DMDO_0);
  EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &normal, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(cesim::display::Orientation(), (DWORD)DMDO_0);

  DEVMODEW small = Mode(DM_DISPLAYORIENTATION, DMDO_90);
  // Gives a size of 191. The orientation asked for is supported, so the size alone brings
  // DISP_CHANGE_BADPARAM.
  small.dmSize = 192 - 1;
  EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &small, nullptr, CDS_RESET, nullptr), DISP_CHANGE_BADPARAM);

  // The size of DEVMODEW is that of the build running the test, so it is put into the expected
  // lines and not written as a number. The last line has the 191 that was passed.
  std::string size = std::to_string(sizeof(DEVMODEW));
  // The third line has no dmDisplayOrientation because the value is 0 there. The refused calls are
  // traced too, with their results -2 and -5.
  EXPECT_EQ(cesim::TraceTexts(),
            (Lines{
                "ChangeDisplaySettingsEx(NULL, {dmSize=" + size +
                    ", dmFields=0x800000, dmDisplayOrientation=0x1}, NULL, 0x40000000, NULL) = 0",
                "ChangeDisplaySettingsEx(NULL, {dmSize=" + size +
                    ", dmFields=0x800000, dmDisplayOrientation=0x2}, NULL, 0x40000000, NULL) = -2",
                "ChangeDisplaySettingsEx(NULL, {dmSize=" + size + ", dmFields=0x800000}, NULL, 0x40000000, NULL) = 0",
                "ChangeDisplaySettingsEx(NULL, {dmSize=191, dmFields=0x800000, dmDisplayOrientation=0x1}, NULL, "
                "0x40000000, NULL) = -5",
            }))
      << "queries (CDS_TEST) are not traced";
}

TEST_F(ServicesTest, DisplayThatCannotReportOrientationsFailsTheQueries) {
  // Both ways of asking have to fail: the mask of possible orientations and the current one.
  cesim::display::SetReportsOrientations(false);
  for (DWORD field : {DM_DISPLAYQUERYORIENTATION, DM_DISPLAYORIENTATION}) {
    DEVMODEW mode = Mode(field);
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_BADMODE);
  }
}

// Clears the structure so that the members not set below are null or 0. The strings are kept as
// pointers, so they have to outlive the call; here they are literals.
SHELLEXECUTEINFO Open(LPCWSTR file, LPCWSTR parameters) {
  SHELLEXECUTEINFO info;
  std::memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  info.lpVerb = u"Open";
  info.lpFile = file;
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  return info;
}

TEST_F(ServicesTest, ShellExecuteExRecordsWhatItOpensAndFailsAsThePlatform) {
  SHELLEXECUTEINFO camera = Open(u"\\Windows\\camera.exe", nullptr);
  EXPECT_TRUE(ShellExecuteEx(&camera));
  SHELLEXECUTEINFO notes = Open(u"\\My Documents\\notes.txt", u"-r");
  EXPECT_TRUE(ShellExecuteEx(&notes));
  ASSERT_EQ(cesim::shell::Launches().size(), 2u);
  // hasParameters tells a null pointer from parameters that are there but empty, which the text
  // alone could not show.
  EXPECT_FALSE(cesim::shell::Launches()[0].hasParameters);
  EXPECT_EQ(cesim::shell::Launches()[1].parameters, u"-r");

  SHELLEXECUTEINFO wrongSize = camera;
  // Gives 56, which the call refuses before it looks at the rest. Its trace line therefore shows
  // cbSize and no other member.
  wrongSize.cbSize = 60 - 4;
  EXPECT_FALSE(ShellExecuteEx(&wrongSize));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // Written in another case than the launch, and it still matches. The same structure that opened
  // the program above now fails.
  cesim::shell::SetMissing(u"\\windows\\CAMERA.exe");
  EXPECT_FALSE(ShellExecuteEx(&camera));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // Neither failed call was added to the launches, though both are in the trace.
  EXPECT_EQ(cesim::shell::Launches().size(), 2u);
  EXPECT_EQ(cesim::TraceTexts(),
            (Lines{
                "ShellExecuteEx({lpVerb=\"Open\", lpFile=\"\\Windows\\camera.exe\", lpParameters=NULL, nShow=1})",
                "ShellExecuteEx({lpVerb=\"Open\", lpFile=\"\\My Documents\\notes.txt\", lpParameters=\"-r\", nShow=1})",
                "ShellExecuteEx({cbSize=56}) = 0",
                "ShellExecuteEx({lpVerb=\"Open\", lpFile=\"\\Windows\\camera.exe\", lpParameters=NULL, nShow=1}) = 0",
            }));
}

// Returns a block with the text and its terminator: u"first" takes (5 + 1) * 2 = 12 bytes.
// LMEM_FIXED makes the handle the address itself, so it can be copied to directly. The caller owns
// the block until the clipboard accepts it.
HLOCAL Text(const std::u16string& text) {
  size_t bytes = (text.size() + 1) * sizeof(WCHAR);
  HLOCAL block = LocalAlloc(LMEM_FIXED, bytes);
  std::memcpy(block, text.c_str(), bytes);
  return block;
}

TEST_F(ServicesTest, ClipboardTakesOwnershipOfItsBlocks) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  HLOCAL first = Text(u"first");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, first), first);
  // LocalFree returns the handle when it fails and null when it succeeds.
  EXPECT_EQ(LocalFree(first), first) << "the clipboard's block is not the caller's to free";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  HLOCAL second = Text(u"text");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, second), second);
  // The clipboard gives back the very block it was handed and no copy.
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), second);
  // Two blocks were allocated and one is left: storing the second freed the first.
  EXPECT_EQ(cesim::mem::LocalBlocks(), 1u) << "replaced data is freed";
  EXPECT_TRUE(CloseClipboard());
  // The text can still be read after the clipboard is closed.
  EXPECT_EQ(cesim::clip::Text(), u"text");
  // A block is traced by its text. GetClipboardData and the failed LocalFree leave no line.
  EXPECT_EQ(cesim::TraceTexts(), (Lines{
                                     "OpenClipboard(NULL) = 1",
                                     "EmptyClipboard() = 1",
                                     "SetClipboardData(13, \"first\") = 1",
                                     "SetClipboardData(13, \"text\") = 1",
                                     "CloseClipboard() = 1",
                                 }));

  // Shutdown has to release the block the clipboard still owns; the count is read after the
  // restart.
  cesim::Shutdown();
  cesim::Boot();
  EXPECT_EQ(cesim::mem::LocalBlocks(), 0u) << "the clipboard's blocks are freed at Shutdown";
}

TEST_F(ServicesTest, ClipboardRefusesCallersThatDidNotOpenIt) {
  // No call accepts this block, so it has to be freed by the test further down.
  HLOCAL block = Text(u"x");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());

  // The second thread opens the clipboard and keeps it for 100 ms.
  HANDLE other = cesim::StartThread(cesim::HostProcess(), [] {
    OpenClipboard(nullptr);
    Sleep(100);
    CloseClipboard();
  });
  // Lets the other thread run first, so that it already has the clipboard when this one asks.
  Sleep(10);
  EXPECT_FALSE(OpenClipboard(nullptr)) << "another thread holds it open";
  // With the 10 ms before, this goes past the 100 ms of the other thread, which has closed the
  // clipboard by then. The refusal after it can then come from SetHeldByOther alone.
  Sleep(100);
  cesim::clip::SetHeldByOther(true);
  EXPECT_FALSE(OpenClipboard(nullptr)) << "another application holds it open";
  EXPECT_FALSE(cesim::clip::Has(CF_UNICODETEXT));
  EXPECT_EQ(LocalFree(block), nullptr) << "a refused block stays the caller's";
  EXPECT_EQ(cesim::mem::LocalBlocks(), 0u);
  // Just the first line is compared: a refused SetClipboardData prints NULL as its result, where
  // an accepted one prints 1.
  EXPECT_EQ(TraceFrom().at(0), "SetClipboardData(13, \"x\") = NULL");
  CloseHandle(other);
}

TEST_F(ServicesTest, NotificationLedSettingsAreRecorded) {
  // The members are the LED's number, its mode (0 off, 1 on, 2 blink), then the cycle, on and off
  // times and two further cycle counts. The blink below splits its cycle of 1000 into 500 on and
  // 500 off.
  NLED_SETTINGS_INFO on{1, 1, 0, 0, 0, 0, 0};
  NLED_SETTINGS_INFO blink{0, 2, 1000, 500, 500, 0, 0};
  NLED_SETTINGS_INFO missing{7, 1, 0, 0, 0, 0, 0};
  EXPECT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &on));
  EXPECT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &blink));
  // There is no LED 7, so the call fails; it is still traced, with = 0.
  EXPECT_FALSE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &missing));
  EXPECT_EQ(cesim::nled::State(1), 1);
  // Times of 0 are left out of a line, so the steady LED shows two members and the blinking one
  // five.
  EXPECT_EQ(cesim::TraceTexts(), (Lines{
                                     "NLedSetDevice(2, {LedNum=1, OffOnBlink=1})",
                                     "NLedSetDevice(2, {LedNum=0, OffOnBlink=2, TotalCycleTime=1000, "
                                     "OnTime=500, OffTime=500})",
                                     "NLedSetDevice(2, {LedNum=7, OffOnBlink=1}) = 0",
                                 }));
}

TEST_F(ServicesTest, RasEnumerationFollowsTheBufferRules) {
  DWORD gprs = cesim::ras::Add(u"GPRS");
  cesim::ras::Add(u"Work VPN");
  RASCONN buffer[10];
  // Clears the buffer so that dwSize of the first element is 0, the unset size the first call has
  // to refuse.
  std::memset(buffer, 0, sizeof buffer);
  // Room for one connection while two are active, for the second call below.
  DWORD size = sizeof(RASCONN), count = 0;
  EXPECT_EQ(RasEnumConnections(buffer, &size, &count), (DWORD)ERROR_INVALID_SIZE) << "dwSize unset";

  buffer[0].dwSize = sizeof(RASCONN);
  EXPECT_EQ(RasEnumConnections(buffer, &size, &count), (DWORD)ERROR_BUFFER_TOO_SMALL);
  // The failed call still reports what is needed: `size` grows from one element to two and `count`
  // is 2. A caller can use them to allocate and ask again.
  EXPECT_EQ(size, 2 * sizeof(RASCONN));
  EXPECT_EQ(count, 2u);

  // Both were changed by the call before. The size is now that of all ten elements, and the count
  // goes back to 0 so that a stale 2 cannot pass.
  size = sizeof buffer;
  count = 0;
  ASSERT_EQ(RasEnumConnections(buffer, &size, &count), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(std::u16string(buffer[1].szEntryName), u"Work VPN");
  EXPECT_EQ(RasHangUp(buffer[0].hrasconn), (DWORD)ERROR_SUCCESS);
  // The first hang-up ended the connection, so its handle is no longer valid. Work VPN is not
  // affected.
  EXPECT_EQ(RasHangUp(buffer[0].hrasconn), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(cesim::ras::Active(), std::vector<std::u16string>{u"Work VPN"});
  // The enumerations leave no trace line. The handle is the number Add returned, and 6 is
  // ERROR_INVALID_HANDLE.
  EXPECT_EQ(cesim::TraceTexts(),
            (Lines{"RasHangUp(" + std::to_string(gprs) + ")", "RasHangUp(" + std::to_string(gprs) + ") = 6"}));
}

TEST_F(ServicesTest, ProcessSnapshotListsEveryProcessWithTheEntrySizeChecked) {
  DWORD camera = cesim::NewProcess(u"\\Windows\\camera.exe");
  // The count before the snapshot. The checks below expect one more while it is open and the same
  // number once it is closed.
  size_t handles = cesim::OpenHandles();
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
  ASSERT_NE(snap, INVALID_HANDLE_VALUE);
  EXPECT_EQ(cesim::OpenHandles(), handles + 1);

  PROCESSENTRY32 entry;
  // Fills the entry with a pattern that is not zero, so that a member the call forgets to write
  // does not pass for an empty one.
  std::memset(&entry, 0xbd, sizeof entry);
  // Four bytes short. The refused call must not spoil the snapshot: the loop below starts again
  // with Process32First on the same handle.
  entry.dwSize = sizeof entry - 4;
  EXPECT_FALSE(Process32First(snap, &entry));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

  entry.dwSize = sizeof entry;
  std::vector<std::pair<DWORD, std::u16string>> seen;
  // The loop ends on the first FALSE, which is also what an error would give. The check of
  // GetLastError after it tells the end of the list from a failure.
  for (BOOL ok = Process32First(snap, &entry); ok; ok = Process32Next(snap, &entry))
    seen.push_back({entry.th32ProcessID, entry.szExeFile});
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
  // The host process is first and the process created above second, both with their full paths.
  EXPECT_EQ(seen, (std::vector<std::pair<DWORD, std::u16string>>{
                      {cesim::HostProcess(), u"\\Windows\\device.exe"}, {camera, u"\\Windows\\camera.exe"}}));
  EXPECT_TRUE(CloseToolhelp32Snapshot(snap));
  EXPECT_EQ(cesim::OpenHandles(), handles);
  // The entry still has its correct size, so the closed handle is what makes this fail.
  EXPECT_FALSE(Process32First(snap, &entry));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(ServicesTest, VirtualQueryKnowsTheRegisteredImages) {
  // Static, so the registered address does not become stack memory when the test returns.
  static char image[0x3000];
  cesim::mem::AddImage(image, sizeof image);
  MEMORY_BASIC_INFORMATION info;
  // An address in the middle of the image, so AllocationBase has to be worked out and cannot just
  // be the address passed in.
  ASSERT_EQ(VirtualQuery(image + 0x2345, &info, sizeof info), sizeof info);
  EXPECT_EQ(info.AllocationBase, image);
  EXPECT_EQ(info.Type, (DWORD)MEM_IMAGE);
  EXPECT_EQ(info.State, (DWORD)MEM_COMMIT);
  // The range ends before this address: 0x2FFF is the last offset inside, and 0x3000 already gives
  // 0.
  EXPECT_EQ(VirtualQuery(image + sizeof image, &info, sizeof info), 0u);
}

struct Conversion {
  std::u16string text;
  int cch;  // characters to convert, -1 for up to and with the terminator
  int capacity;
  int result;
  // Where it ends in #, the buffer's filler, it also proves that nothing was written past the
  // result.
  std::string bytes;  // what the buffer holds afterwards
  DWORD error;
  BOOL usedDefault;
};

class ConversionTest : public ServicesTest, public ::testing::WithParamInterface<Conversion> {};

TEST_P(ConversionTest, Windows1252) {
  const Conversion& c = GetParam();
  char out[8];
  // The filler shows which bytes the call wrote.
  std::memset(out, '#', sizeof out);
  // Neither TRUE nor FALSE, so the check below fails if the call does not write the flag.
  BOOL usedDefault = -1;
  // A successful call is expected to leave this 0, so an error left over from earlier would fail
  // the case.
  SetLastError(0);
  int n = WideCharToMultiByte(CP_ACP, 0, c.text.c_str(), c.cch, out, c.capacity, nullptr, &usedDefault);
  EXPECT_EQ(n, c.result);
  EXPECT_EQ(GetLastError(), c.error);
  // Compares by length and not as C strings, because the case with the terminator has a NUL in the
  // middle.
  EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes);
  EXPECT_EQ(usedDefault, c.usedDefault);
}

// With -1 the terminator is converted and counted, so Up gives 3. € becomes 80 and U+0178 becomes
// 9F, while U+0081 passes through as 81. U+0100 and U+0080 have no byte in 1252 and become ?,
// which sets the flag. A capacity of 0 asks for the length: 5, with nothing written. A capacity of
// 4 is too small for FUNC1: four bytes are written, the result is 0 and the fifth stays #.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConversionTest,
    ::testing::Values(Conversion{u"Up", 2, 8, 2, "Up#", 0, FALSE},
                      Conversion{u"Up", -1, 8, 3, std::string("Up\0#", 4), 0, FALSE},
                      Conversion{u"\u20AC\u0178\u00E9\u0081", 4, 8, 4, "\x80\x9F\xE9\x81", 0, FALSE},
                      Conversion{u"a\u0100\u0080", 3, 8, 3, "a??", 0, TRUE},
                      Conversion{u"FUNC1", 5, 0, 5, "#", 0, FALSE},
                      Conversion{u"FUNC1", 5, 4, 0, "FUNC#", ERROR_INSUFFICIENT_BUFFER, FALSE}));

TEST_F(ServicesTest, ConversionOffersOnlyTheAnsiCodePage) {
  char out[4];
  // 65001 is the UTF-8 code page. The text would fit and convert, so the page alone causes the
  // failure.
  EXPECT_EQ(WideCharToMultiByte(65001, 0, u"a", 1, out, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(ServicesTest, BluetoothTrayWindowAnswersTheStacksMessages) {
  // The second argument is the status the window reports until a config message replaces it.
  cesim::bt::SetTray(true, 5);
  HWND tray = FindWindowW(u"WCE_BTTRAY", nullptr);
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray, cesim::bt::Tray());
  EXPECT_NE(GetForegroundWindow(), tray) << "the tray window stays hidden";
  // Both messages are registered by name, so sender and window get the same number without a
  // shared constant.
  UINT status = RegisterWindowMessageW(u"WIDCOMM_WM_GETSTACKSTATUS");
  UINT config = RegisterWindowMessageW(u"WIDCOMM_WM_SETSTACKCONFIG");
  EXPECT_EQ(SendMessageW(tray, status, 0, 0), 5);
  // wParam of the config message becomes the new status: 0 here replaces the 5, and 1 does the
  // same below.
  SendMessageW(tray, config, 0, 0);
  EXPECT_EQ(SendMessageW(tray, status, 0, 0), 0);
  SendMessageW(tray, config, 1, 0);
  EXPECT_EQ(cesim::bt::TrayStatus(), 1);
  EXPECT_EQ(cesim::bt::TrayConfigs(), (std::vector<WPARAM>{0, 1}));

  // Taking the tray away must remove its window and leave no thread running.
  cesim::bt::SetTray(false);
  EXPECT_EQ(FindWindowW(u"WCE_BTTRAY", nullptr), nullptr);
  EXPECT_EQ(cesim::LiveThreads(), 0u);
}

// Every service call starts with the failure check under its own name:
// made to fail once, it fails, and the next call works.
struct Injected {
  // The name under which Fail and CallCount know the function. It has to match the service's own
  // spelling.
  const char* function;
  std::function<bool()> fails;  // the call, true when it reported failure
};

TEST_F(ServicesTest, InjectedFailuresGiveThePlatformsFailureResult) {
  DEVMODEW mode = Mode(DM_DISPLAYORIENTATION);
  SHELLEXECUTEINFO info = Open(u"\\Windows\\camera.exe", nullptr);
  NLED_SETTINGS_INFO led{1, 1, 0, 0, 0, 0, 0};
  DWORD flags, size = 0, count;
  CEDEVICE_POWER_STATE state;
  // The registered device and the image below let the second call of their entries succeed.
  // Without them it would fail for a reason other than the injected one.
  cesim::power::SetDevice(u"WLAN1", D0);
  // Static also lets the VirtualQuery entry use it from a lambda that captures nothing.
  static char image[16];
  cesim::mem::AddImage(image, sizeof image);
  // The lambdas that capture do so by reference, so the list has to stay in this scope. The
  // arguments are ones that succeed without the injected failure: the display entry, for instance,
  // just asks with CDS_TEST, and RasEnumConnections has no connections to return.
  const std::vector<Injected> calls = {
      {"OpenClipboard", [] { return !OpenClipboard(nullptr); }},
      {"LocalAlloc", [] { return LocalAlloc(LMEM_FIXED, 4) == nullptr; }},
      {"WideCharToMultiByte", [] { char b[2]; return WideCharToMultiByte(CP_ACP, 0, u"a", 1, b, 2, nullptr, nullptr) == 0; }},
      {"SetSystemPowerState", [] { return SetSystemPowerState(nullptr, POWER_STATE_ON, POWER_FORCE) != 0; }},
      {"GetSystemPowerState", [&] { return GetSystemPowerState(nullptr, 0, &flags) != 0; }},
      {"GetDevicePower", [&] { return GetDevicePower((PVOID)u"WLAN1", POWER_NAME, &state) != 0; }},
      {"SetDevicePower", [] { return SetDevicePower((PVOID)u"WLAN1", POWER_NAME, D4) != 0; }},
      {"ChangeDisplaySettingsEx", [&] { return ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr) != 0; }},
      {"ShellExecuteEx", [&] { return !ShellExecuteEx(&info); }},
      {"NLedSetDevice", [&] { return !NLedSetDevice(NLED_SETTINGS_INFO_ID, &led); }},
      {"RasEnumConnections", [&] { return RasEnumConnections(nullptr, &size, &count) != 0; }},
      {"CreateToolhelp32Snapshot", [] { return CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0) == INVALID_HANDLE_VALUE; }},
      {"VirtualQuery", [] { MEMORY_BASIC_INFORMATION m; return VirtualQuery(image, &m, sizeof m) == 0; }},
  };
  for (const Injected& call : calls) {
    cesim::Fail(call.function, 1, false);
    EXPECT_TRUE(call.fails()) << call.function;
    EXPECT_FALSE(call.fails()) << call.function << " works again";
    // The failed call counts as well, so one failure and one success make 2.
    EXPECT_EQ(cesim::CallCount(call.function), 2u) << call.function;
  }
}

}  // namespace
