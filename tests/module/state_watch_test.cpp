// The device-state watcher end to end: "IMEmode" and "Lock" written as the
// input method and the system would, and their effect on KeyTrap.
#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

namespace {

// Keys 3 and FN+3 are taken (a KeyMode that does nothing), so a key-down
// returns 0 unless the device is locked; the key-down also resets the FN
// layer through the host's FN key.
const std::string TakenKey = RegFile(
    Binding("3") +
    Rule("3", "*", Dword("ProcessKey", 1) + Dword("KeyMode", 2)) +
    Binding("FN+3") +
    Rule("FN+3", "*", Dword("ProcessKey", 1) + Dword("KeyMode", 2)));

void SetValue(const char16_t* path, const char16_t* name, DWORD value) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, NULL, 0, 0, NULL, &key, NULL), ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
  RegCloseKey(key);
  Sleep(20);  // the watcher follows
}

void SetLock(DWORD value) { SetValue(u"System\\State", u"Lock", value); }

size_t FnPresses() {
  size_t presses = 0;
  for (const std::string& line : cesim::TraceTexts()) presses += line.rfind("HostKeyDown(1,", 0) == 0;
  return presses;
}

class StateWatchTest : public ModuleTest {};

TEST_F(StateWatchTest, ImeModeSetsTheFnLayer) {
  ImportRegistry(TakenKey);
  SimHost host({u"Up", u"FUNC", u"Left", u"Camera"});
  Load();
  host.Init();
  struct Case {
    DWORD mode;
    size_t fnPresses;  // 1 for FnLayerState 2, 2 for 1, none for 0
  } cases[] = {{2, 1}, {5, 2}, {6, 2}, {0, 0}, {3, 0}, {4, 0}, {7, 0}, {(DWORD)-1, 0}};
  for (const Case& c : cases) {
    SimHost::SetImeMode(c.mode);
    Sleep(20);
    cesim::ClearTrace();
    EXPECT_EQ(host.Down(3), 0);
    host.Up(3);
    EXPECT_EQ(FnPresses(), c.fnPresses) << "IMEmode " << (LONG)c.mode;
  }
}

TEST_F(StateWatchTest, AnyNonZeroLockLetsKeysPass) {
  ImportRegistry(TakenKey);
  SimHost host({u"Up", u"Down", u"Left", u"Camera"});
  Load();
  host.Init();
  for (DWORD lock : {1u, 0u, 2u, 0xFFFFFFFFu, 0u}) {
    SetLock(lock);
    EXPECT_EQ(host.Down(3), lock ? 1 : 0) << lock;
    host.Up(3);
  }
}

TEST_F(StateWatchTest, LockIsReadOnlyWhenAValueDirectlyUnderItsKeyChanges) {
  ImportRegistry(TakenKey);
  SetLock(1);  // before the module loads
  SimHost host({u"Up", u"Down", u"Left", u"Camera"});
  Load();
  host.Init();
  EXPECT_EQ(host.Down(3), 0) << "not read at start";
  host.Up(3);
  SetValue(u"System\\State\\Phone", u"Signal", 3);
  EXPECT_EQ(host.Down(3), 0) << "a change in a subkey";
  host.Up(3);
  SetValue(u"System\\State", u"Battery", 80);
  EXPECT_EQ(host.Down(3), 1) << "another value under the key re-reads Lock";
  host.Up(3);
}

TEST_F(StateWatchTest, WithoutKeysOrNotificationsItStillEndsOnUnload) {
  for (const char* failing : {"RegCreateKeyExW", "CeFindFirstRegChange"}) {
    ImportRegistry(TakenKey);
    cesim::Fail(failing);
    SimHost host({u"Up", u"Down", u"Left", u"Camera"});
    Load();
    cesim::ClearFailures();
    host.Init();
    SetLock(1);
    EXPECT_EQ(host.Down(3), 0) << failing << ": the lock is not followed";
    host.Up(3);
    Unload();  // checks that no thread or handle is left
  }
}

}  // namespace
