#include "windows/host/run.h"

#include "windows/host/apps.h"
#include "windows/host/keyboard.h"
#include "windows/host/module.h"
#include "windows/host/text.h"

#include "platform/win32/pretend_device.h"
#include "platform/win32/record.h"
#include "platform/text/reg_string.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

// Script time 0 lies this long after the load, as in tapmux-sim: the
// start-up timer (2000 ms) has loaded the configuration.
const DWORD BootMs = 2001;
const DWORD WindDownCapMs = 10000;
const DWORD UnloadTimeoutMs = 10000;

const char ConfigImage[] = "\\Windows\\tapmuxcfg.exe";
const char ShellImage[] = "\\Windows\\shell32.exe";
const char TrayImage[] = "\\Windows\\btstack.exe";
const char PowerStateKey[] = "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Power\\State]";

// What a scenario's boot finds: none of the keys a run writes (an earlier
// run in the same prefix wrote them).
const wchar_t* const RunKeys[] = {L"Software\\Quorvane", L"System\\State", L"Software\\XT9 Input Method",
                                  L"System\\CurrentControlSet\\Control\\Power\\State"};

void DeleteRunKeys() {
  for (const wchar_t* key : RunKeys) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, key);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
  }
}

std::string Bits() { return sizeof(void*) == 4 ? "32" : "64"; }

DWORD ReadSetting(const wchar_t* name, DWORD fallback) {
  DWORD value = fallback, size = sizeof value;
  RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Quorvane", name, RRF_RT_REG_DWORD, NULL, &value, &size);
  return value;
}

bool RunAndWait(const std::wstring& commandLine) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(0);
  if (!CreateProcessW(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &info)) return false;
  CloseHandle(info.hThread);
  DWORD code = 1;
  WaitForSingleObject(info.hProcess, 60000);
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  return code == 0;
}

class ScenarioRun {
 public:
  ScenarioRun(const sim::Script& script, const RunPaths& paths) : script_(script), paths_(paths) {}

  void Boot(const std::vector<std::wstring>& registry) {
    DeleteRunKeys();
    for (const std::wstring& file : registry) Import(file);
    for (size_t i = 0; i < script_.registry.size(); i++)
      if (script_.registry[i].beforeBoot) ImportBlock(script_.registry[i].text, i);
    MakeWorld();
    for (const sim::Command& c : script_.commands)
      if (c.beforeBoot) Apply(c);
    ProvidePrograms();
    Load();
  }

  void Play() {
    for (const sim::Command& c : script_.commands) {
      if (c.beforeBoot || !booted_) continue;
      DWORD due = origin_ + paused_ + (DWORD)c.time;
      LONG wait = (LONG)(due - ce_calls::Now());
      if (wait > 0) Sleep((DWORD)wait);
      result_.lateness.push_back((LONG)(ce_calls::Now() - due));
      Apply(c);
    }
    if (!loaded_ || paths_.keepLoaded) return;
    DWORD longest = std::max(ReadSetting(L"KeyPressTimeout", 300), ReadSetting(L"DoubleClickTimeout", 300));
    Sleep(std::min(longest + 100, WindDownCapMs));
    Unload();
  }

  RunResult Finish(const std::wstring& recordFile) {
    result_.trace = TraceLines(recordFile, origin_);
    return result_;
  }

 private:
  // What cesim boots with: the test's whole bthutil.dll, the processes,
  // the configuration application and the shell's desktop in front.
  void MakeWorld() {
    SetLibrary(3);
    StartProcesses();
    apps_.Bring("TapmuxLearner", "Learn", ConfigImage, 0, 0, true);
    Check(apps_.Bring("DesktopExplorerWindow", "Desktop", ShellImage, 0, 0, true), "the shell's desktop");
  }

  // The host loads and binds the module; script time 0 comes BootMs later.
  void Load() {
    SetKeyTable(script_.keys, FnKeyOf(script_.keys));
    DWORD load = ce_calls::Now();
    if (!LoadModule(paths_.module)) {
      result_.problem = "tapmux.dll cannot be loaded from " + Narrow(paths_.module);
      return;
    }
    loaded_ = booted_ = true;
    RecordAt(load, "LoadLibraryW(\"tapmux.dll\") = <tapmux.dll>");
    BindModule();
    Sleep(BootMs);
    origin_ = ce_calls::Now();
  }

  // Every process the script's windows live in runs from the boot on: a
  // process takes a few hundred milliseconds to start under Wine, which
  // would hold up the lines after the first mention of its window.
  void StartProcesses() {
    for (const sim::Command& c : script_.commands) {
      if (c.op == sim::Op::Foreground) apps_.Process(c.window.process);
      if (c.op == sim::Op::BluetoothTray) apps_.Process(TrayImage);
    }
  }

  void Check(bool ok, const std::string& what) {
    if (!ok && result_.problem.empty()) result_.problem = what + " did not come to the front";
  }

  void Import(const std::wstring& file) {
    if (!RunAndWait(L"reg.exe import \"" + file + L"\" /reg:" + Widen(Bits())))
      result_.problem = "reg import " + Narrow(file) + " failed";
  }

  // A registry block goes in as the script holds it: a file without a byte
  // order mark, read in code page 1252.
  void ImportBlock(const std::string& text, size_t index) {
    std::wstring file = paths_.tempDir + L"\\registry" + std::to_wstring(index) + L".reg";
    std::ofstream(file.c_str(), std::ios::binary) << text;
    Import(file);
  }

  void Unload() {
    DWORD start = ce_calls::Now();
    std::string problem;
    bool gone = UnloadModule(UnloadTimeoutMs, &problem);
    RecordAt(start, "FreeLibrary(<tapmux.dll>)");
    loaded_ = false;
    if (!gone && result_.problem.empty()) result_.problem = "after the unload: " + problem;
  }

  void Key(int type, int key) {
    DWORD start = ce_calls::Now();
    int result = TrapKey(type, key);
    RecordAt(start, "KeyTrap(" + std::to_string(type) + ", " + std::to_string(key) + ") = " + std::to_string(result));
    if (result == 1 && type == 1) HostActsOnKeyDown(key);
  }

  void Say(const std::string& command) { RecordStamped(apps_.Process(ConfigImage).Ask(command)); }

  // An edit by another program: the configuration application.
  void Edit(const std::string& keyLine, const std::string& valueLine) {
    std::string reply = apps_.Process(ConfigImage).Ask("reg\t" + keyLine + "\t" + valueLine);
    if (reply != "ok") std::fprintf(stderr, "host: %s %s: %s\n", keyLine.c_str(), valueLine.c_str(), reply.c_str());
    ProvidePrograms();
  }

  // The variant of bthutil.dll in the Windows folder, where the loader
  // finds it: 0 none, 1 without BthGetMode, 2 without BthSetMode, 3 whole.
  // (The build's variants have names of their own: a bthutil.dll next to
  // host.exe would be found first.)
  void SetLibrary(int64_t which) {
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring target = std::wstring(windows) + L"\\bthutil.dll";
    static const wchar_t* const variants[] = {L"", L"bthutil-no-getmode.dll", L"bthutil-no-setmode.dll", L"bthutil-whole.dll"};
    if (which == 0)
      DeleteFileW(target.c_str());
    else
      CopyFileW((paths_.binDir + L"\\" + variants[which]).c_str(), target.c_str(), FALSE);
  }

  void Apply(const sim::Command& c) {
    switch (c.op) {
      case sim::Op::Down: Key(1, c.key); break;
      case sim::Op::Up: Key(2, c.key); break;
      case sim::Op::Event: Key((int)c.value, c.key); break;
      case sim::Op::Unload: Unload(); break;
      case sim::Op::Foreground: {
        const sim::WindowSpec& w = c.window;
        Check(apps_.Bring(w.cls, w.title, w.process, w.style, w.exStyle, !w.ignoresClose), "<" + w.cls + ">");
        break;
      }
      case sim::Op::ForegroundNone: apps_.NoForeground(); break;
      case sim::Op::Reg: Edit(c.name, c.data); break;
      case sim::Op::Registry: {
        // reg.exe takes a few hundred milliseconds to start under Wine; the
        // script's clock stands still meanwhile, as the import takes no time
        // on cesim, so the lines after it keep their spacing (the trace's
        // times go on from the load: they run ahead of the script's).
        DWORD start = ce_calls::Now();
        ImportBlock(script_.registry[(size_t)c.value].text, (size_t)c.value);
        ProvidePrograms();
        paused_ += ce_calls::Now() - start;
        break;
      }
      case sim::Op::Lock: SetLock(c.on); break;
      case sim::Op::Ime: SetImeMode((DWORD)c.value); break;
      case sim::Op::SettingsChanged: Say("send\t_TAPMUX_SETTINGS_CHANGED_MESSAGE_\t0\t0"); break;
      case sim::Op::LearnOn: Say("send\t_KEY_LEARNING_MODE_MESSAGE_\t1\twindow"); break;
      case sim::Op::LearnOff: Say("send\t_KEY_LEARNING_MODE_MESSAGE_\t0\twindow"); break;
      case sim::Op::LearnOnBad: Say("send\t_KEY_LEARNING_MODE_MESSAGE_\t1\t0"); break;
      case sim::Op::KeyNames: Say("send\t_TAPMUX_REQUEST_KEY_NAMES_\t0\twindow"); break;
      case sim::Op::FnKey: Say("send\t_TAPMUX_GET_FN_KEY_CODE_\t0\t0"); break;
      case sim::Op::CloseControl: Say("close-control"); break;
      default: Device(c); break;
    }
  }

  // The device state that system actions read.
  void Device(const sim::Command& c) {
    switch (c.op) {
      case sim::Op::BluetoothTray: apps_.Process(TrayImage).Ask("tray\t" + std::to_string(c.value)); break;
      case sim::Op::BluetoothTrayNone: apps_.End(TrayImage); break;
      case sim::Op::BluetoothLibrary: SetLibrary(c.value); break;
      case sim::Op::WifiAdapter: {
        char dword[16];
        std::snprintf(dword, sizeof dword, "=dword:%08x", (unsigned)c.value);
        Edit(PowerStateKey, text::RegString(c.name) + dword);
        pretend::Locked device;
        pretend::SetDeviceState(*device, Widen(c.name).c_str(), (LONG)c.value);
        break;
      }
      case sim::Op::WifiAdapterNone: Edit(std::string("[-") + (PowerStateKey + 1), ""); break;
      default: Pretend(c); break;
    }
  }

  void Pretend(const sim::Command& c) {
    static const DWORD dmdo[] = {0, 1, 2, 4};  // DMDO_0, DMDO_90, DMDO_180, DMDO_270
    pretend::Locked device;
    switch (c.op) {
      case sim::Op::ShellReady: device->ShellReady = c.on; break;
      case sim::Op::WmReady: device->WindowManagerReady = c.on; break;
      case sim::Op::BluetoothRadio: device->BluetoothRadio = (DWORD)c.value; break;
      case sim::Op::DisplayOrientation:
        device->ReportsOrientations = TRUE;
        device->Orientation = dmdo[c.value / 90];
        break;
      case sim::Op::DisplayNoOrientation: device->ReportsOrientations = FALSE; break;
      case sim::Op::RasConnections:
        while (device->ConnectionCount < (DWORD)c.value && device->ConnectionCount < pretend::MaxConnections)
          device->Connections[device->ConnectionCount++] = device->NextConnection++;
        break;
      case sim::Op::PowerState:
        device->SystemStateError = 0;
        device->SystemState = (DWORD)c.value;
        break;
      case sim::Op::PowerQueryFails: device->SystemStateError = ERROR_CALL_NOT_IMPLEMENTED; break;
      case sim::Op::Fail:
        lstrcpynA(device->FailingCall, c.name.c_str(), sizeof device->FailingCall);
        device->FailFrom = (DWORD)c.value;
        device->FailAlways = c.on;
        break;
      default:  // a command of the script reader's that this world does not know yet
        if (result_.problem.empty()) result_.problem = "line " + std::to_string(c.line) + ": no counterpart here";
        break;
    }
  }

  static LONG FnKeyOf(const std::vector<std::optional<std::string>>& keys) {
    LONG fn = -1;
    for (size_t k = 0; k < keys.size(); k++)
      if (keys[k] && keys[k]->size() >= 4 && _strnicmp(keys[k]->c_str(), "func", 4) == 0) fn = (LONG)k;
    return fn;
  }

  const sim::Script& script_;
  const RunPaths& paths_;
  Applications apps_;
  RunResult result_;
  bool booted_ = false;  // the module was loaded: the script plays
  bool loaded_ = false;  // and is loaded now
  DWORD origin_ = 0;
  DWORD paused_ = 0;  // how long the script's clock stood still for imports
};

}  // namespace

std::string WithoutCounterpart(const sim::Script& script, const std::string& scriptName) {
  for (const sim::Command& c : script.commands)
    if (c.op == sim::Op::Fail && !pretend::AnswersCall(c.name.c_str()))
      return scriptName + ":" + std::to_string(c.line) + ": fail " + c.name +
             ": only the calls the pretend device answers fail on Windows";
  return std::string();
}

RunResult RunScenario(const sim::Script& script, const std::vector<std::wstring>& registry, const RunPaths& paths) {
  std::wstring record = paths.tempDir + L"\\calls.log";
  DeleteRecords(record);
  SetEnvironmentVariableW(L"TAPMUX_WIN32_LOG", record.c_str());
  ScenarioRun run(script, paths);
  run.Boot(registry);
  run.Play();
  return run.Finish(record);
}
