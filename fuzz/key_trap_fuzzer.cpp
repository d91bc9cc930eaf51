// KeyTrap event sequences against arbitrary configurations. The module is
// loaded once on a simulated device with a host, a configuration
// application and a few application windows; each input writes a
// configuration (bindings of any key, rules of every match and mode,
// actions of every kind, settings, exception lists), has it loaded, and
// plays a sequence of steps: key events of any type and index (0, 6, -1,
// negative and past the key table included), time passing, reloads and new
// configurations, learning mode switched on, off and to a window that does
// not exist, the foreground changing, the input method's FN layer and the
// device lock changing, the Bluetooth world changing, the host calling
// KeyTrap again from its entry points, and single platform calls failing.
// After every step the model's and press tracking's invariants hold. Once
// every key is released and an empty configuration is loaded, no key the
// module pressed is left down, unless a release was lost to a failing call,
// whatever the foreground, the lock, learning mode and reloads did while the
// keys were down.
#include "fuzz/fuzz_host.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/registry_writer.h"
#include "platform/text/utf8.h"

#include "config/key_names.h"
#include "config/publication.h"
#include "platform/world/config_app.h"
#include "tapmux.h"

#include "cesim/device.h"
#include "cesim/registry.h"
#include "cesim/services.h"
#include "cesim/wm.h"

#include <climits>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

const WString Root = QuorvaneRoot;
const WString Keys = Root + u"\\Keys";
const WString AdapterName = u"{98C5250D-C29A-4985-AE5F-AFE5367E5006}\\WLAN1";

struct WorldWindow {
  cesim::wm::AppWindow desc;
  HWND hwnd = NULL;
};

struct World {
  std::unique_ptr<ConfigApp> app;
  std::vector<WorldWindow> windows;
  HWND desktop = NULL;
};
World* TheWorld;

cesim::wm::AppWindow Window(const char16_t* cls, const char16_t* title, const char16_t* image,
                            DWORD exStyle = 0, bool closes = true) {
  cesim::wm::AppWindow desc;
  desc.cls = cls;
  desc.title = title;
  desc.image = image;
  desc.exStyle = exStyle;
  desc.closesOnWmClose = closes;
  return desc;
}

// Windows that actions may have closed come back for the next input.
void RestoreWindows() {
  for (WorldWindow& w : TheWorld->windows)
    if (!w.hwnd || !IsWindow(w.hwnd)) w.hwnd = cesim::wm::Create(w.desc);
  cesim::wm::Bring(TheWorld->desktop);
}

void SetupWorld() {
  TheWorld = new World();
  TheWorld->desktop = cesim::wm::CreateShellDesktop();
  TheWorld->windows = {
      {Window(u"Notes", u"Memo", u"\\Windows\\notes.exe"), NULL},
      {Window(u"Explore", u"Files", u"\\Windows\\explorer.exe"), NULL},
      {Window(u"Dialog", u"OK", u"\\Windows\\dialog.exe", WS_EX_CAPTIONOKBTN), NULL},
      {Window(u"Stubborn", u"Stays", u"\\Windows\\stubborn.exe", 0, false), NULL},
      {Window(u"Camera",
              u"A title of more than sixty-three characters, which is compared in part only",
              u"\\Program Files\\A\\camera.exe"),
       NULL},
  };
  TheWorld->app.reset(new ConfigApp());
  cesim::power::SetDevice(AdapterName, D4);
  SetValue(u"System\\CurrentControlSet\\Control\\Power\\State", AdapterName, REG_DWORD,
           std::vector<BYTE>(4, 0));
  cesim::ras::Add(u"GPRS");
  RestoreWindows();
}

// --------------------------------------------------------- configurations

const std::vector<std::string> WindowWords = {"Notes", "Memo", "notes.exe", "Explore", "Files",
                                              "Dialog", "Stubborn", "camera.exe", "NOTES.EXE",
                                              "DesktopExplorerWindow", "Desktop", ""};

template <class T, size_t N>
T Pick(FuzzedDataProvider& in, const T (&choices)[N]) {
  return choices[in.ConsumeIntegralInRange<size_t>(0, N - 1)];
}

WString Word(FuzzedDataProvider& in) {
  return text::Widen(WindowWords[in.ConsumeIntegralInRange<size_t>(0, WindowWords.size() - 1)]);
}

void WritePayload(FuzzedDataProvider& in, const WString& key, DWORD type) {
  static const DWORD KeyCodes[] = {65, 115, 0xFFFFFFFF, 0, 300, 13};
  static const char16_t* const Texts[] = {u"a\\nb", u"", u"x\r\ny\rz", u"\\r\\n\\t"};
  switch (type) {
    case 1:
      SetText(key, u"Path", in.ConsumeBool() ? u"\\Windows\\click.exe" : u"");
      if (in.ConsumeBool()) SetText(key, u"Argument", u"-x");
      break;
    case 2:
      SetNumber(key, u"KeyCode", Pick(in, KeyCodes));
      SetNumber(key, u"Target", in.ConsumeIntegralInRange<DWORD>(0, 2));
      for (const char16_t* modifier : {u"Ctrl", u"Shift", u"Alt", u"Win", u"RWin"})
        if (in.ConsumeBool()) SetNumber(key, modifier, 1);
      break;
    case 3:
      SetText(key, u"Text", Pick(in, Texts));
      SetNumber(key, u"Method", in.ConsumeIntegralInRange<DWORD>(0, 2));
      break;
    case 4:
      SetText(key, u"Class", Word(in));
      SetText(key, u"Text", Word(in));
      break;
    case 5: SetNumber(key, u"Minimize", in.ConsumeBool()); break;
    case 6: SetNumber(key, u"Discoverable", in.ConsumeBool()); break;
    case 8: SetNumber(key, u"PowerType", in.ConsumeIntegralInRange<DWORD>(0, 3)); break;
    case 9:
      SetNumber(key, u"RotationType", in.ConsumeIntegralInRange<DWORD>(0, 2));
      SetNumber(key, u"RotationAngle", in.ConsumeIntegralInRange<DWORD>(0, 4));
      break;
  }
}

void WriteRule(FuzzedDataProvider& in, const WString& rule) {
  static const DWORD MapCodes[] = {65, 66, 0xFFFFFFFF, 0x141};
  static const DWORD Intervals[] = {0, 1, 20, 100, 0xFFFFFFFB};
  static const DWORD Modes[] = {0, 0, 0, 1, 1, 2};
  DWORD mode = Pick(in, Modes);
  SetNumber(rule, u"ProcessKey", in.ConsumeIntegralInRange<int>(0, 4) != 0);
  SetNumber(rule, u"MatchType", in.ConsumeIntegralInRange<DWORD>(0, 3));
  SetText(rule, u"WindowText", Word(in));
  SetNumber(rule, u"KeyMode", mode);
  SetNumber(rule, u"KeyMapCode", Pick(in, MapCodes));
  SetNumber(rule, u"RepeatKey", in.ConsumeBool());
  SetNumber(rule, u"KeyRepeatInterval", Pick(in, Intervals));
  for (const char16_t* gesture : {u"Click", u"DoubleClick", u"LongPress"}) {
    if (!in.ConsumeBool()) continue;
    DWORD type = in.ConsumeIntegralInRange<DWORD>(0, 12);
    WString action = rule + u"\\" + gesture;
    SetNumber(action, u"ActionType", type);
    WritePayload(in, action, type);
  }
}

void WriteConfiguration(FuzzedDataProvider& in) {
  static const DWORD Timeouts[] = {300, 0, 1, 10, 100000, 0xFFFFFFFF};
  DeleteTree(Root);
  CreateKey(Root);
  SetNumber(Root, u"KeyPressTimeout", Pick(in, Timeouts));
  SetNumber(Root, u"DoubleClickTimeout", Pick(in, Timeouts));
  SetNumber(Root, u"VibrateOnKeyPress", in.ConsumeBool());
  SetNumber(Root, u"VibrateOnAction", in.ConsumeBool());
  SetNumber(Root, u"ProcessOnLock", in.ConsumeBool());
  for (const char16_t* list : {u"Class", u"Text", u"Process"})
    if (in.ConsumeIntegralInRange<int>(0, 3) == 0)
      SetNumber(Root + u"\\WindowExceptions\\" + list, Word(in), 0);
  size_t bindings = in.ConsumeIntegralInRange<size_t>(0, 6);
  for (size_t b = 0; b < bindings; b++) {
    KeyId id = {in.ConsumeIntegralInRange<LONG>(0, 9), (BYTE)(in.ConsumeIntegralInRange<int>(0, 3) == 0)};
    WCHAR name[16];
    WString binding = Keys + u"\\" + WString(name, CanonicalKeyName(id, name));
    SetNumber(binding, u"Active", in.ConsumeIntegralInRange<int>(0, 5) != 0);
    size_t rules = in.ConsumeIntegralInRange<size_t>(0, 3);
    for (size_t r = 0; r < rules; r++)
      WriteRule(in, binding + u"\\" + (r == 0 && in.ConsumeBool() ? WString(u"*") : text::Widen("r" + std::to_string(r))));
  }
}

// ------------------------------------------------------------------ steps

struct Run {
  std::set<INT> held;        // host keys down
  bool lostRelease = false;  // a keybd_event was made to fail
};


void KeyEvent(FuzzedDataProvider& in, Run& run) {
  static const INT Types[] = {1, 1, 1, 2, 2, 2, 3, 4, 5, 0, 6, -1, INT_MIN};
  static const INT OddKeys[] = {-1, fuzzhost::KeyCount, INT_MAX, INT_MIN};
  INT type = Pick(in, Types);
  INT key = in.ConsumeIntegralInRange<int>(0, 7) == 0 ? Pick(in, OddKeys)
                                                       : in.ConsumeIntegralInRange<INT>(0, fuzzhost::KeyCount - 1);
  INT result = fuzzhost::Event(type, key);
  FUZZ_CHECK(result == 0 || result == 1, "KeyTrap answers 0 or 1");
  if (type == 1) run.held.insert(key);
  if (type == 2) run.held.erase(key);
}

void Learn(FuzzedDataProvider& in) {
  ConfigApp& app = *TheWorld->app;
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: app.Learn(true); break;
    case 1: app.Learn(false); break;
    case 2: app.Send(u"_KEY_LEARNING_MODE_MESSAGE_", 1, (LPARAM)0x7777); break;
    case 3: app.Send(u"_KEY_LEARNING_MODE_MESSAGE_", 1, 0); break;
  }
}

void Bring(FuzzedDataProvider& in) {
  size_t which = in.ConsumeIntegralInRange<size_t>(0, TheWorld->windows.size() + 1);
  if (which == TheWorld->windows.size()) {
    cesim::wm::NoForeground();
  } else if (which > TheWorld->windows.size()) {
    cesim::wm::Bring(TheWorld->desktop);
  } else if (IsWindow(TheWorld->windows[which].hwnd)) {
    cesim::wm::Bring(TheWorld->windows[which].hwnd);
  }
}

void FailOnce(FuzzedDataProvider& in, Run& run) {
  static const char* const Calls[] = {
      "keybd_event",     "PostKeybdMessage",   "SetSystemPowerState", "ShellExecuteEx",
      "OpenClipboard",   "EmptyClipboard",     "SetClipboardData",    "LocalAlloc",
      "FindWindowW",     "SetForegroundWindow", "GetClassNameW",      "GetWindowTextW",
      "CreateToolhelp32Snapshot", "PostMessageW", "SendMessageW",     "LoadLibraryW",
      "GetProcAddressW", "BthGetMode",         "ChangeDisplaySettingsEx", "RasEnumConnections",
      "GetDevicePower",  "RegOpenKeyExW",      "RegQueryValueExW",    "RegEnumKeyExW",
      "CreateThread",    "NLedSetDevice",      "GetSystemPowerState", "RegEnumValueW"};
  const char* call = Pick(in, Calls);
  cesim::Fail(call, in.ConsumeIntegralInRange<uint32_t>(1, 8), false);
  if (std::string(call) == "keybd_event") run.lostRelease = true;
}

void Bluetooth(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: cesim::bt::SetTray(in.ConsumeBool(), in.ConsumeIntegralInRange<int>(0, 5)); break;
    case 1: cesim::bt::SetLibrary(in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool()); break;
    case 2: cesim::bt::SetRadio(in.ConsumeIntegralInRange<DWORD>(0, 3)); break;
    case 3: cesim::display::SetReportsOrientations(in.ConsumeBool()); break;
  }
}

void Step(FuzzedDataProvider& in, Run& run) {
  static const DWORD Pauses[] = {1, 5, 10, 30, 100, 301, 1000, 2500};
  static const DWORD ImeModes[] = {0, 2, 5, 6, 3, 0xFFFFFFFF};
  ConfigApp& app = *TheWorld->app;
  switch (in.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: case 1: case 2: case 3: case 4: KeyEvent(in, run); break;
    case 5: case 6: Sleep(Pick(in, Pauses)); break;
    case 7: app.SettingsChanged(); break;
    case 8:
      WriteConfiguration(in);
      app.SettingsChanged();
      break;
    case 9: Learn(in); break;
    case 10: Bring(in); break;
    case 11: SetNumber(u"Software\\XT9 Input Method", u"IMEmode", Pick(in, ImeModes)); break;
    case 12: SetNumber(u"System\\State", u"Lock", in.ConsumeIntegralInRange<DWORD>(0, 2)); break;
    case 13: FailOnce(in, run); break;
    case 14: fuzzhost::SetReentrant(in.ConsumeBool()); break;
    case 15:
      if (in.ConsumeBool())
        Bluetooth(in);
      else
        in.ConsumeBool() ? app.RequestKeyNames() : app.FnKeyCode();
      break;
  }
}

// Inspected while no other thread can be inside a press record.
void CheckAll() {
  EnterCriticalSection(&StateLock);
  const Configuration& config = *CurrentConfiguration();
  FUZZ_CHECK_NO_FAULTS(ConfigurationFaults(config));
  FUZZ_CHECK_NO_FAULTS(PressStateFaults(config));
  FUZZ_CHECK_NO_FAULTS(SharedStateFaults());
  LeaveCriticalSection(&StateLock);
}

// Every key released under whatever foreground the run left, sequences
// ended, then an empty configuration: no module key may be left down.
void Settle(Run& run) {
  cesim::ClearFailures();
  fuzzhost::SetReentrant(false);
  TheWorld->app->Learn(false);
  for (INT key : run.held) fuzzhost::Event(2, key);
  Sleep(1000);
  DeleteTree(Root);
  TheWorld->app->SettingsChanged();
  Sleep(50);
  CheckAll();
  if (run.lostRelease) return;
  FUZZ_CHECK(HeldKeyCount == 0, "every key-up released the key its key-down pressed");
  if (!cesim::kbd::KeysDown().empty()) std::fputs(cesim::TraceDump().c_str(), stderr);
  FUZZ_CHECK(cesim::kbd::KeysDown().empty(), "no key the module pressed is left down");
}

// Each input starts from the same world: windows back, the desktop in
// front, FN layer off, not locked, no FN key held, learning off, and no key
// down (one an earlier input left down by a lost release is let go).
void Reset() {
  for (BYTE vk : cesim::kbd::KeysDown()) keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  cesim::ClearTrace();
  RestoreWindows();
  SetNumber(u"Software\\XT9 Input Method", u"IMEmode", 0);
  SetNumber(u"System\\State", u"Lock", 0);
  cesim::bt::SetTray(false);
  cesim::bt::SetLibrary(true);
  cesim::display::SetReportsOrientations(true);
  fuzzhost::Event(2, fuzzhost::FnKey);
  LastKeyDown.Store(NoKey);
  Sleep(20);
}

// When the run ends, the module unloads while the world still runs, and
// leaves no thread of its own behind.
void UnloadAtExit() {
  DllMain(NULL, DLL_PROCESS_DETACH, NULL);
  Sleep(1);
  FUZZ_CHECK(cesim::LiveThreadsOf(cesim::HostProcess()) == 0, "unload leaves no module thread");
  cesim::Shutdown();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cesim::Options options;
  options.tickStart = 0xFFFF0000;  // the tick count wraps a minute in
  options.timeBoundMs = UINT64_MAX;
  cesim::Boot(options);
  SetupWorld();
  DllMain(NULL, DLL_PROCESS_ATTACH, NULL);
  fuzzhost::Bind();
  Sleep(2001);  // the control window's start-up load
  atexit(UnloadAtExit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  Reset();
  Run run;
  WriteConfiguration(in);
  TheWorld->app->SettingsChanged();
  CheckAll();
  for (int steps = 0; steps < 200 && in.remaining_bytes() > 0; steps++) {
    Step(in, run);
    CheckAll();
  }
  Settle(run);
  return 0;
}
