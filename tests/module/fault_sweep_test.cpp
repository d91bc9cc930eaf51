// A failure sweep. One scenario loads the module, drives the key path
// (gestures, a remapped key with auto-repeat, an FN chord, learning mode),
// runs every kind of action, reloads and unloads. For each platform
// function it calls, the scenario runs again with that function's n-th call
// failing, for every n of a clean run (a spread of them where there are many),
// and once more with every call failing from the first one after the host
// is bound up to the unload. No run may crash (the sanitizer build), hang (cesim halts at its time
// bound or on a deadlock), leave a thread, a handle or a pressed key behind,
// or leak (LeakSanitizer at exit). A failure ends its own step only: once it
// has happened, a reload and a click work again, except where the module's
// loss is for its life by design (the first load's events, threads and
// control thread's set-up, listed below).
#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

#include "cesim/registry.h"
#include "cesim/services.h"
#include "cesim/wm.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

namespace {

const std::string Configuration = RegFile(
    Settings(Dword("VibrateOnKeyPress", 1) + Dword("VibrateOnAction", 1)) +
    Exceptions("Process", Dword("excluded.exe", 0)) +
    Exceptions("Text", Dword("Excluded", 0)) +
    Binding("2") +
    Rule("2", "*", Dword("ProcessKey", 1)) +
    GestureAction("2", "*", "Click", Dword("ActionType", 1) + Sz("Path", "\\Windows\\probe.exe")) +
    GestureAction("2", "*", "DoubleClick", Dword("ActionType", 2) + Dword("KeyCode", 0x73) + Dword("Ctrl", 1)) +
    GestureAction("2", "*", "LongPress", Dword("ActionType", 3) + Sz("Text", "pasted\\n")) +
    Binding("3") +
    Rule("3", "notes", Dword("ProcessKey", 1) + Dword("MatchType", 2) + Sz("WindowText", "notes.exe")) +
    GestureAction("3", "notes", "Click", Dword("ActionType", 3) + Sz("Text", "ab") + Dword("Method", 1)) +
    GestureAction("3", "notes", "DoubleClick", Dword("ActionType", 4) + Sz("Class", "Notes")) +
    GestureAction("3", "notes", "LongPress", Dword("ActionType", 5)) +
    Binding("4") +
    Rule("4", "*", Dword("ProcessKey", 1)) +
    GestureAction("4", "*", "Click", Dword("ActionType", 6)) +
    GestureAction("4", "*", "DoubleClick", Dword("ActionType", 7)) +
    GestureAction("4", "*", "LongPress", Dword("ActionType", 8)) +
    Binding("5") +
    Rule("5", "*", Dword("ProcessKey", 1)) +
    GestureAction("5", "*", "Click", Dword("ActionType", 9) + Dword("RotationType", 1)) +
    GestureAction("5", "*", "DoubleClick", Dword("ActionType", 10)) +
    GestureAction("5", "*", "LongPress", Dword("ActionType", 11)) +
    Binding("6") +
    Rule("6", "*", Dword("ProcessKey", 1) + Dword("KeyMode", 1) + Dword("KeyMapCode", 0x41) +
        Dword("RepeatKey", 1) + Dword("KeyRepeatInterval", 50)) +
    Binding("FN+6") +
    Rule("FN+6", "*", Dword("ProcessKey", 1) + Dword("KeyMode", 1) + Dword("KeyMapCode", 0x42)));

const std::string Reloaded = RegFile(
    Settings(Dword("VibrateOnKeyPress", 0) + Dword("VibrateOnAction", 0)));

const std::u16string Adapter = u"{98C5250D-C29A-4985-AE5F-AFE5367E5006}\\WLAN1";
const INT Fn = 1;

// Every platform function cesim can make fail.
const char* const Functions[] = {
    "BthGetMode", "BthSetMode", "CeFindCloseRegChange", "CeFindFirstRegChange",
    "CeFindNextRegChange", "ChangeDisplaySettingsEx", "CloseClipboard", "CreateEventW",
    "CreateThread", "CreateToolhelp32Snapshot", "CreateWindowExW", "EmptyClipboard", "FindWindowW",
    "FreeLibrary", "GetClassNameW", "GetClipboardData", "GetDevicePower", "GetModuleHandleW",
    "GetProcAddressW", "GetSystemPowerState", "GetWindowTextW", "GetWindowThreadProcessId", "IsAPIReady", "LoadLibraryW",
    "LocalAlloc", "NLedSetDevice", "OpenClipboard", "PostKeybdMessage", "PostMessageW",
    "RasEnumConnections", "RasHangUp", "RegCloseKey", "RegCreateKeyExW", "RegDeleteKeyW",
    "RegDeleteValueW", "RegEnumKeyExW", "RegEnumValueW", "RegOpenKeyExW", "RegQueryValueExW",
    "RegSetValueExW", "RegisterClassW", "RegisterWindowMessageW", "SendMessageW",
    "SetClipboardData", "SetDevicePower", "SetForegroundWindow", "SetSystemPowerState", "SetTimer",
    "ShellExecuteEx", "SystemIdleTimerReset", "VirtualQuery", "WideCharToMultiByte", "keybd_event"};

// Calls whose failure the module keeps for its life, by design: without
// them it never starts a part of itself, or never loads a configuration.
const std::set<std::pair<std::string, uint32_t>> LostForLife = {
    {"CreateEventW", 1},   // StopEvent: no worker thread is started
    {"CreateEventW", 2},   // GestureEvent: no gesture thread
    {"CreateThread", 1},   // ControlThread: no configuration is ever loaded
    {"CreateThread", 2},   // GestureThread
    {"GetModuleHandleW", 3},  // "coredll.dll" on ControlThread: it ends at once
    {"GetProcAddressW", 4},   // "IsAPIReady": the same
};

// Calls whose failure for good the control thread retries at once, without
// a pause, by design: the run spins through the rest of the scenario, which
// takes long; their single failures are swept like any other.
const std::set<std::string> RetriedAtOnce = {"CreateWindowExW", "RegisterClassW"};

// Calls whose failure keeps what they would release (their handle stays).
const std::set<std::string> Releases = {"RegCloseKey", "CeFindCloseRegChange", "FreeLibrary"};

struct Outcome {
  bool fired = true;       // the failing call happened before the probe
  bool probed = false;     // the click after the failure ran its action
  size_t threads = 0;      // module threads left after unload
  long handles = 0;        // handles left after unload
  std::vector<BYTE> keysDown;
  std::vector<std::string> keyLines;  // keybd_event lines, in call order
  std::map<std::string, uint32_t> counts;
};

void Click(SimHost& host, INT key) {
  host.Down(key);
  host.Up(key);
  Sleep(400);
}

void DoubleClick(SimHost& host, INT key) {
  host.Down(key);
  host.Up(key);
  Sleep(50);
  host.Down(key);
  host.Up(key);
  Sleep(400);
}

void LongPress(SimHost& host, INT key) {
  host.Down(key);
  Sleep(400);
  host.Up(key);
  Sleep(50);
}

void SetUpWorld() {
  cesim::loader::Register(u"tapmux.dll", ModulePath());
  cesim::wm::CreateShellDesktop();
  cesim::wm::AppWindow notes;
  notes.cls = u"Notes";
  notes.title = u"Memo";
  notes.image = u"\\Windows\\notes.exe";
  cesim::wm::Bring(cesim::wm::Create(notes));
  cesim::power::SetDevice(Adapter, D4);
  ImportRegistry(RegFile(Section("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Power\\State",
                                 Dword("{98C5250D-C29A-4985-AE5F-AFE5367E5006}\\WLAN1", 0))));
  cesim::ras::Add(u"GPRS");
  ImportRegistry(Configuration);
}

// The key path and every action, learning mode and the control messages.
void Drive(SimHost& host, ConfigApp& app) {
  for (INT key : {2, 3, 4, 5}) {
    Click(host, key);
    DoubleClick(host, key);
    LongPress(host, key);
  }
  host.Down(6);
  Sleep(300);
  host.Up(6);
  host.Down(Fn);
  Sleep(20);  // the input method is on its FN layer
  host.Down(6);
  host.Up(6);
  host.Up(Fn);
  app.Learn(true);
  host.Down(7);
  host.Up(7);
  app.Learn(false);
  app.RequestKeyNames();
  app.FnKeyCode();
  ImportRegistry(Reloaded);
  app.SettingsChanged();
  Click(host, 2);
}

// With `always`, the function fails from its n-th call on, for good.
Outcome RunScenario(const std::string& function, uint32_t n, bool always = false) {
  cesim::Options options;
  options.timeBoundMs = 600000;
  cesim::Boot(options);
  cesim::SetHaltHandler([function, n](const std::string& report) {
    std::fprintf(stderr, "with call %u of %s failing:\n%s", n, function.c_str(), report.c_str());
  });
  Outcome out;
  SetUpWorld();
  {
    SimHost::Options hostOptions;
    hostOptions.fnKey = Fn;
    SimHost host({u"Key0", u"FUNC", u"Key2", u"Key3", u"Key4", u"Key5", u"Key6", u"Key7"}, hostOptions);
    ConfigApp app;
    size_t handles = cesim::OpenHandles();
    if (!function.empty() && !always) cesim::Fail(function, n, false);
    // A host whose own load or unload of the module fails tries again.
    HMODULE module = LoadLibraryW(u"tapmux.dll");
    if (!module) module = LoadLibraryW(u"tapmux.dll");
    try {
      host.Init();
    } catch (const std::runtime_error&) {  // its GetModuleHandleW or GetProcAddressW failed
      host.Init();
    }
    // A failure for good begins once the host is bound: the host's own
    // load and binding are not the module's to survive.
    if (always) cesim::Fail(function, n, true);
    Sleep(2001);
    Drive(host, app);

    out.fired = !always && (function.empty() || cesim::CallCount(function) >= n);
    if (out.fired) {
      cesim::ClearFailures();
      // The application's own message may have been the one lost, and an FN
      // chord that a failure kept from being resolved leaves the FN layer on.
      app.Learn(false);
      SimHost::SetImeMode(0);
      Sleep(20);
      app.SettingsChanged();
      size_t before = cesim::shell::Launches().size();
      Click(host, 2);
      out.probed = cesim::shell::Launches().size() == before + 1;
    }
    // The unload is swept call by call; for good, a failing PostMessageW
    // would keep WM_CLOSE from the control thread's message loop for ever.
    if (always) cesim::ClearFailures();
    if (!FreeLibrary(module)) FreeLibrary(module);
    Sleep(1);
    for (const char* f : Functions) out.counts[f] = cesim::CallCount(f);
    out.threads = cesim::LiveThreadsOf(cesim::HostProcess());
    out.handles = (long)cesim::OpenHandles() - (long)handles;
    out.keysDown = cesim::kbd::KeysDown();
    for (const std::string& line : cesim::TraceTexts())
      if (line.rfind("keybd_event(", 0) == 0) out.keyLines.push_back(line);
    // FAULT_SWEEP_TRACE=keybd_event:3 prints the trace of that run.
    const char* wanted = std::getenv("FAULT_SWEEP_TRACE");
    if (wanted && function + ":" + std::to_string(n) == wanted) std::fputs(cesim::TraceDump().c_str(), stderr);
  }
  cesim::SetHaltHandler(nullptr);
  cesim::Shutdown();
  return out;
}

// The clean run, once per process.
const Outcome& Clean() {
  static const Outcome clean = RunScenario("", 0);
  return clean;
}

// All of 1..count when few, else the first ones, a spread and the last.
std::vector<uint32_t> Calls(uint32_t count) {
  const uint32_t all = 24;
  std::vector<uint32_t> calls;
  for (uint32_t n = 1; n <= count && n <= all; n++) calls.push_back(n);
  if (count <= all) return calls;
  uint32_t step = (count - all) / 12 + 1;
  for (uint32_t n = all + step; n < count; n += step) calls.push_back(n);
  calls.push_back(count);
  return calls;
}

// The key a failed release leaves down: the n-th keybd_event of the clean
// run, when it is a release.
std::vector<BYTE> LostRelease(const std::string& function, uint32_t n) {
  if (function != "keybd_event" || n > Clean().keyLines.size()) return {};
  int vk;
  unsigned flags;
  if (sscanf(Clean().keyLines[n - 1].c_str(), "keybd_event(%d, 0, 0x%x, 0)", &vk, &flags) != 2 ||
      !(flags & KEYEVENTF_KEYUP))
    return {};
  return {(BYTE)vk};
}

TEST(FaultSweepCleanRun, ExercisesEveryActionAndLeavesNothing) {
  const Outcome& clean = Clean();
  EXPECT_TRUE(clean.probed);
  EXPECT_EQ(clean.threads, 0u);
  EXPECT_EQ(clean.handles, 0);
  EXPECT_TRUE(clean.keysDown.empty());
  for (const char* f : {"ShellExecuteEx", "keybd_event", "PostKeybdMessage", "SetClipboardData",
                        "SetForegroundWindow", "SendMessageW", "BthSetMode", "SetDevicePower",
                        "SetSystemPowerState", "ChangeDisplaySettingsEx", "RasHangUp",
                        "NLedSetDevice", "CreateToolhelp32Snapshot", "GetWindowTextW"})
    EXPECT_GT(clean.counts.at(f), 0u) << f << " is never called";
}

class FaultSweepTest : public ::testing::TestWithParam<const char*> {};

void ExpectNothingLeft(const Outcome& out, const std::string& function, long releasesKept,
                       const std::vector<BYTE>& lost) {
  EXPECT_EQ(out.threads, 0u) << "a module thread is left";
  EXPECT_GE(out.handles, 0);
  EXPECT_LE(out.handles, Releases.count(function) ? releasesKept : 0) << "a handle is left";
  EXPECT_TRUE(out.keysDown.empty() || out.keysDown == lost) << "a key is left down";
}

TEST_P(FaultSweepTest, EveryCallFailingInTurn) {
  const std::string function = GetParam();
  uint32_t count = Clean().counts.at(function);
  if (count == 0) GTEST_SKIP() << function << " is not called";
  for (uint32_t n : Calls(count)) {
    SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(count) + " failing");
    Outcome out = RunScenario(function, n);
    ExpectNothingLeft(out, function, 1, LostRelease(function, n));
    if (out.fired && !LostForLife.count({function, n})) {
      EXPECT_TRUE(out.probed) << "a reload and a click do not work again";
    }
  }
  // Failing for good from the first call after the host is bound, up to
  // the unload: nothing may loop for ever on it.
  if (RetriedAtOnce.count(function)) return;
  SCOPED_TRACE("every call failing");
  Outcome out = RunScenario(function, 1, true);
  std::vector<BYTE> pressed;
  if (function == "keybd_event") pressed = out.keysDown;  // no release gets through
  ExpectNothingLeft(out, function, (long)Clean().counts.at(function), pressed);
}

INSTANTIATE_TEST_SUITE_P(Functions, FaultSweepTest, ::testing::ValuesIn(Functions),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
