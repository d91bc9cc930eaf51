// Everything at once on the real clock, for ThreadSanitizer and, separately,
// AddressSanitizer: the host's thread floods key events at full speed while
// the configuration application reloads every millisecond (switching the
// vibration thread on and off) and switches learning mode, the foreground
// changes and the watched registry values change. Then the module unloads
// while the world goes on. Nothing hangs, no module thread, handle or
// pressed key is left, and the sanitizers report nothing.
#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

#include "cesim/registry.h"
#include "cesim/services.h"
#include "cesim/wm.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Key 2: gestures with actions that wait (the host replay) and that type.
// Key 3: remapped with auto-repeat. Key 4: on the FN layer too.
const std::string Configuration = RegFile(
    Settings(Dword("KeyPressTimeout", 20) + Dword("DoubleClickTimeout", 20) + Dword("ProcessOnLock", 1)) +
    Exceptions("Class", Dword("Excluded", 0)) +
    Binding("2") +
    Rule("2", "*", Dword("ProcessKey", 1)) +
    GestureAction("2", "*", "Click", Dword("ActionType", 11)) +
    GestureAction("2", "*", "DoubleClick", Dword("ActionType", 3) + Sz("Text", "x") + Dword("Method", 1)) +
    GestureAction("2", "*", "LongPress", Dword("ActionType", 2) + Dword("KeyCode", 0x42) + Dword("Shift", 1)) +
    Rule("2", "notes", Dword("ProcessKey", 1) + Dword("MatchType", 2) + Sz("WindowText", "notes.exe")) +
    GestureAction("2", "notes", "Click", Dword("ActionType", 4) + Sz("Class", "Notes")) +
    Binding("3") +
    Rule("3", "*", Dword("ProcessKey", 1) + Dword("KeyMode", 1) + Dword("KeyMapCode", 0x41) +
        Dword("RepeatKey", 1) + Dword("KeyRepeatInterval", 1)) +
    Binding("4") +
    Rule("4", "*", Dword("ProcessKey", 1)) +
    GestureAction("4", "*", "Click", Dword("ActionType", 1) + Sz("Path", "\\Windows\\four.exe")) +
    Binding("FN+4") +
    Rule("FN+4", "*", Dword("ProcessKey", 1)) +
    GestureAction("FN+4", "*", "Click", Dword("ActionType", 1) + Sz("Path", "\\Windows\\fn.exe")));

const DWORD FloodMs = 1500;

void SetNumber(const char16_t* path, const char16_t* name, DWORD value) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, NULL, 0, 0, NULL, &key, NULL) != ERROR_SUCCESS) return;
  RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
  RegCloseKey(key);
}

LRESULT SendControl(const char16_t* message, WPARAM wParam, LPARAM lParam) {
  HWND control = FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr);
  return control ? SendMessageW(control, RegisterWindowMessageW(message), wParam, lParam) : 0;
}

// A thread of the world that runs `step` every millisecond until told to stop.
class Worker {
 public:
  Worker(DWORD pid, std::function<void(int)> step) {
    thread_ = cesim::StartThread(pid, [this, step] {
      for (int i = 0; !stop_.load(); i++) {
        step(i);
        Sleep(1);
      }
    });
  }
  void Stop() {
    stop_.store(true);
    EXPECT_EQ(WaitForSingleObject(thread_, 20000), WAIT_OBJECT_0) << "a world thread hangs";
    CloseHandle(thread_);
  }

 private:
  std::atomic<bool> stop_{false};
  HANDLE thread_;
};

class StressTest : public RealTime<ModuleTest> {};

TEST_F(StressTest, EverythingAtOnceThenUnloadWhileTheWorldRuns) {
  ImportRegistry(Configuration);
  cesim::wm::AppWindow notes, excluded;
  notes.cls = u"Notes";
  notes.image = u"\\Windows\\notes.exe";
  excluded.cls = u"Excluded";
  std::vector<HWND> windows = {cesim::wm::Create(notes), cesim::wm::Create(excluded),
                               cesim::wm::CreateShellDesktop()};
  ConfigApp app;
  DWORD appProcess = 0;
  GetWindowThreadProcessId(app.Window(), &appProcess);
  SimHost::Options hostOptions;
  hostOptions.fnKey = 1;
  SimHost host({u"Up", u"FUNC", u"Key2", u"Key3", u"Key4"}, hostOptions);
  size_t handles = cesim::OpenHandles();
  Load(false);
  host.Init();
  while (!FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr)) Sleep(1);

  std::atomic<int> reloads{0};
  Worker reloader(appProcess, [&](int i) {
    SetNumber(u"Software\\Quorvane", u"VibrateOnKeyPress", i / 7 % 2);
    SendControl(u"_TAPMUX_SETTINGS_CHANGED_MESSAGE_", 0, 0);
    if (i % 5 == 0) SendControl(u"_KEY_LEARNING_MODE_MESSAGE_", i / 5 % 2, (LPARAM)app.Window());
    reloads++;
  });
  Worker foreground(cesim::NewProcess(u"\\Windows\\shell.exe"),
                    [&](int i) { cesim::wm::Bring(windows[i % windows.size()]); });
  Worker watched(cesim::NewProcess(u"\\Windows\\ime.exe"), [](int i) {
    SimHost::SetImeMode(i % 3 == 0 ? 2 : 0);
    SetNumber(u"System\\State", u"Lock", i % 2);
  });

  // The host's thread, at full speed; the host contract ends its calls
  // before the unload.
  uint64_t until = cesim::Now() + FloodMs;
  size_t events = 0;
  while (cesim::Now() < until) {
    for (INT key : {2, 2, 3, 4, 1, 3, 2}) {  // a double click, a held remapped key, FN
      host.Down(key);
      if (key != 3) host.Up(key);
    }
    host.Up(3);
    events += 13;
  }
  uint64_t start = cesim::Now();
  ASSERT_TRUE(FreeLibrary(module_));
  module_ = nullptr;
  EXPECT_LT(cesim::Now() - start, 3000u) << "the unload takes too long";
  Sleep(50);  // the world goes on without the module
  reloader.Stop();
  foreground.Stop();
  watched.Stop();

  EXPECT_GT(events, 1000u);
  EXPECT_GT(reloads.load(), 50);
  // Every part had its turn: actions, repeats, pulses, learning, watchers.
  std::map<std::string, size_t> seen;
  const char* const parts[] = {"ShellExecuteEx(", "HostKeyDown(2, ", "keybd_event(65, 0, 0x4",
                               "NLedSetDevice(", "PostMessageW(<TapmuxLearner", "SetForegroundWindow("};
  for (const std::string& line : cesim::TraceTexts())
    for (const char* part : parts)
      if (line.find(part) != std::string::npos) seen[part]++;
  for (const char* part : parts) EXPECT_GT(seen[part], 0u) << part;
  // A reload that raced the unload may have made a vibration thread the
  // unload met before its start: that one stays suspended and never runs.
  size_t neverRun = cesim::SuspendedBeforeStartOf(cesim::HostProcess());
  EXPECT_LE(neverRun, 1u);
  EXPECT_EQ(cesim::LiveThreadsOf(cesim::HostProcess()), neverRun) << "a module thread is left";
  EXPECT_EQ(cesim::OpenHandles(), handles) << "a handle is left";
  EXPECT_TRUE(cesim::kbd::KeysDown().empty()) << "a key is left down";
}

}  // namespace
