/*
 * Plays a script of timed commands against tapmux.dll on a simulated device and returns the trace
 * it leaves. Run drives a World through Boot, Play and Shutdown: Boot prepares the device and
 * registry before loading the module and its host, and Play sleeps until a command is due and
 * hands it to Apply, which passes device state on to Device. Commands marked beforeBoot are
 * applied inside Boot instead. The clock value origin_, taken at the end of Boot, is the zero of
 * script time and of the trace.
 */
#include "world.h"

#include "support/config_app.h"
#include "support/sim_host.h"

#include <cesim/device.h>
#include <cesim/registry.h>
#include <cesim/services.h>
#include <cesim/wm.h>

#include "text/ascii_case.h"
#include "text/utf8.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace sim {
namespace {

const char kPowerStateKey[] = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Power\\State";
const char16_t kControlClass[] = u"_TAPMUX_EVENTS_WND_CLASS_";

using text::Widen;

std::string Lower(std::string s) {
  for (char& c : s) c = text::AsciiLower(c);
  return s;
}

// A path without a backslash comes back whole. WindowOf keys its processes by this name, so paths
// that differ only in directory share a process.
std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Quotes text as registry file syntax wants it, with a backslash before each backslash and quote:
// a\b becomes "a\\b".
std::string RegString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The host's FN key: the last key whose name begins with FUNC, in any case.
LONG FnKeyOf(const Script& script) {
  // Stays -1 when no key matches. There is no break, so a later match replaces an earlier one, and
  // substr accepts names shorter than four characters.
  LONG fn = -1;
  for (size_t k = 0; k < script.keys.size(); k++)
    if (script.keys[k] && Lower(script.keys[k]->substr(0, 4)) == "func") fn = (LONG)k;
  return fn;
}

void SetDword(HKEY root, const char16_t* path, const char16_t* name, DWORD value) {
  HKEY key;
  if (RegCreateKeyExW(root, path, 0, NULL, 0, 0, NULL, &key, NULL) != ERROR_SUCCESS) return;
  RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
  RegCloseKey(key);
}

DWORD ReadDword(const char16_t* path, const char16_t* name, DWORD fallback) {
  HKEY key;
  DWORD value = fallback, size = sizeof(value);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key) != ERROR_SUCCESS) return fallback;
  // A failed query also ends in the fallback, whatever it left in value.
  if (RegQueryValueExW(key, name, NULL, NULL, (LPBYTE)&value, &size) != ERROR_SUCCESS) value = fallback;
  RegCloseKey(key);
  return value;
}

class World {
 public:
  World(const Script& script, const RunOptions& options) : script_(script), options_(options) {}

  void Boot() {
    cesim::Options device;
    device.real = options_.real;
    device.seed = options_.seed;
    device.tickStart = options_.tickStart;
    // The last command's time stands for the script's length, so the commands have to be in time
    // order.
    uint64_t last = script_.commands.empty() ? 0 : (uint64_t)script_.commands.back().time;
    device.timeBoundMs = kBootMs + last + kWindDownMs + 30000;
    cesim::loader::Register(u"tapmux.dll", options_.modulePath);
    cesim::Boot(device);
    // The script's own blocks are imported after the files, so they apply on top of what the files
    // set.
    for (auto& file : options_.registry) cesim::reg::ImportText(file.bytes, file.name, nullptr);
    for (auto& block : script_.registry) cesim::reg::ImportText(block.text, "", nullptr);
    app_ = std::make_unique<ConfigApp>();
    cesim::wm::CreateShellDesktop();
    // host_ is still null and the module is not loaded here, so only commands that need neither
    // can be marked beforeBoot; app_ and the desktop already exist.
    for (auto& command : script_.commands)
      if (command.beforeBoot) Apply(command);
    module_ = LoadLibraryW(u"tapmux.dll");
    if (module_ == NULL) throw std::runtime_error("tapmux.dll could not be loaded from " + options_.modulePath);
    SimHost::KeyNames names;
    // A key without a name keeps its place as an empty entry, because positions in this list are
    // key numbers and fnKey is one of them.
    for (auto& key : script_.keys) names.push_back(key ? std::optional<std::u16string>(Widen(*key)) : std::nullopt);
    SimHost::Options host;
    host.fnKey = FnKeyOf(script_);
    host_ = std::make_unique<SimHost>(names, host);
    host_->Init();
    Sleep((DWORD)kBootMs);
    // Taken after the boot sleep, so start-up work falls before time zero in the trace.
    origin_ = cesim::Now();
    cesim::SetTraceOrigin(origin_);
  }

  void Play() {
    for (auto& command : script_.commands) {
      if (command.beforeBoot) continue;
      // With origin_ at 3000, a command at 250 is due at 3250. If the clock is already past that,
      // it is applied without a sleep.
      uint64_t due = origin_ + (uint64_t)command.time;
      if (cesim::Now() < due) Sleep((DWORD)(due - cesim::Now()));
      Apply(command);
    }
    // A script that unloaded the module itself leaves module_ NULL, and there is nothing to wind
    // down or free a second time.
    if (module_ == NULL) return;
    WindDown();
    Unload();
  }

  // Destroys the host and the app while the device still runs. Either may be null, so this also
  // works after a Boot that threw halfway.
  void Shutdown() {
    host_.reset();
    app_.reset();
    cesim::Shutdown();
  }

 private:
  // Until no thread has anything left to do of its own accord: no gesture
  // sequence open, no auto-repeat armed, no pulse playing. In real time,
  // the longest gesture timeout and a little more.
  void WindDown() {
    if (options_.real) {
      DWORD press = ReadDword(u"Software\\Quorvane", u"KeyPressTimeout", 300);
      DWORD doubleClick = ReadDword(u"Software\\Quorvane", u"DoubleClickTimeout", 300);
      // Timeouts of 300 and 500 give a sleep of 600 ms, capped at kWindDownMs. A timeout missing
      // from the registry counts as 300.
      Sleep(std::min<DWORD>(std::max(press, doubleClick) + 100, (DWORD)kWindDownMs));
      return;
    }
    // In virtual time the wait goes in steps of 1 ms and stops at the first quiescent moment, or
    // at this limit if none comes.
    uint64_t end = cesim::Now() + kWindDownMs;
    while (cesim::Now() < end && !cesim::Quiescent()) Sleep(1);
  }

  void Unload() {
    FreeLibrary(module_);
    module_ = NULL;
    Sleep(1);  // the workers' exits pass through the loader once it is free
  }

  void Apply(const Command& c) {
    switch (c.op) {
      case Op::Down: host_->Down(c.key); break;
      case Op::Up: host_->Up(c.key); break;
      case Op::Event: host_->Event((INT)c.value, c.key); break;
      case Op::Unload: Unload(); break;
      case Op::Foreground: cesim::wm::Bring(WindowOf(c.window)); break;
      case Op::ForegroundNone: cesim::wm::NoForeground(); break;
      case Op::Reg: cesim::reg::ApplyEdit(c.name, c.data, nullptr); break;
      case Op::Lock: SetDword(HKEY_LOCAL_MACHINE, u"System\\State", u"Lock", c.on ? 1 : 0); break;
      case Op::Ime: SimHost::SetImeMode((DWORD)c.value); break;
      case Op::ShellReady: cesim::shell::SetAPIReady(SH_SHELL, c.on); break;
      case Op::WmReady: cesim::shell::SetAPIReady(SH_WMGR, c.on); break;
      case Op::Fail: cesim::Fail(c.name, (uint32_t)c.value, c.on); break;
      case Op::SettingsChanged: Send(u"_TAPMUX_SETTINGS_CHANGED_MESSAGE_", 0, 0); break;
      case Op::LearnOn: Send(u"_KEY_LEARNING_MODE_MESSAGE_", 1, (LPARAM)app_->Window()); break;
      case Op::LearnOff: Send(u"_KEY_LEARNING_MODE_MESSAGE_", 0, (LPARAM)app_->Window()); break;
      // Differs from LearnOn only in passing 0 where the app's window handle belongs.
      case Op::LearnOnBad: Send(u"_KEY_LEARNING_MODE_MESSAGE_", 1, 0); break;
      case Op::KeyNames: Send(u"_TAPMUX_REQUEST_KEY_NAMES_", 0, (LPARAM)app_->Window()); break;
      case Op::FnKey: Send(u"_TAPMUX_GET_FN_KEY_CODE_", 0, 0); break;
      case Op::CloseControl:
        if (!app_->CloseControlWindow()) NoControlWindow();
        break;
      // Ops without a case above go to Device, which ignores those it does not know either.
      default: Device(c); break;
    }
  }

  // The device state that system actions read.
  void Device(const Command& c) {
    switch (c.op) {
      case Op::BluetoothTray: cesim::bt::SetTray(true, (int)c.value); break;
      case Op::BluetoothTrayNone: cesim::bt::SetTray(false); break;
      case Op::BluetoothRadio: cesim::bt::SetRadio((DWORD)c.value); break;
      // Value 0 clears the first flag, 1 the second and 2 the third, leaving the other two true.
      case Op::BluetoothLibrary: cesim::bt::SetLibrary(c.value != 0, c.value != 1, c.value != 2); break;
      case Op::WifiAdapter: {
        // Exactly large enough: "=dword:" is 7 characters, the hex digits are 8 and the terminator
        // is 1. A value of 4 gives =dword:00000004.
        char value[16];
        std::snprintf(value, sizeof value, "=dword:%08x", (unsigned)c.value);
        // The state is written to the registry and to the power manager, so that both ways of
        // reading it agree.
        cesim::reg::ApplyEdit(std::string("[") + kPowerStateKey + "]", RegString(c.name) + value, nullptr);
        cesim::power::SetDevice(Widen(c.name), (CEDEVICE_POWER_STATE)c.value);
        break;
      }
      case Op::WifiAdapterNone:
        // The minus sign deletes the whole key, and with it the values of all adapters set so far;
        // the state given to SetDevice stays.
        cesim::reg::ApplyEdit(std::string("[-") + kPowerStateKey + "]", "", nullptr);
        break;
      case Op::DisplayOrientation: {
        static const std::map<int64_t, DWORD> dmdo = {{0, DMDO_0}, {90, DMDO_90}, {180, DMDO_180}, {270, DMDO_270}};
        cesim::display::SetReportsOrientations(true);
        // An angle other than the four in the table makes at() throw, which ends the run through
        // the catch in Run.
        cesim::display::SetOrientation(dmdo.at(c.value));
        break;
      }
      case Op::DisplayNoOrientation: cesim::display::SetReportsOrientations(false); break;
      case Op::RasConnections:
        // Connections are only added, never dropped: with two active and a value of 1, the line is
        // reported and both stay.
        if (cesim::ras::Active().size() > (size_t)c.value)
          std::fprintf(stderr, "tapmux-sim: line %d: more connections are active already\n", c.line);
        while (cesim::ras::Active().size() < (size_t)c.value) cesim::ras::Add(u"Internet");
        break;
      case Op::PowerState:
        // Clears the error an earlier PowerQueryFails set, so that the new state can be read.
        cesim::power::SetSystemStateError(0);
        cesim::power::SetSystemState((DWORD)c.value);
        break;
      case Op::PowerQueryFails: cesim::power::SetSystemStateError(ERROR_CALL_NOT_IMPLEMENTED); break;
      default: break;
    }
  }

  void Send(const char16_t* message, WPARAM wParam, LPARAM lParam) {
    // A result of -1 is taken to mean that the control window was not found, and goes into the
    // trace as a failed lookup.
    if (app_->Send(message, wParam, lParam) == -1) NoControlWindow();
  }

  void NoControlWindow() { cesim::Record("FindWindowW(\"_TAPMUX_EVENTS_WND_CLASS_\", NULL) = NULL"); }

  // The window the line names, made (again) when it does not exist.
  HWND WindowOf(const WindowSpec& desc) {
    // The newlines keep the parts apart, so "ab" with "c" and "a" with "bc" stay two windows.
    // Styles and ignoresClose are not part of the identity: while the window lives, a line that
    // differs only in these gets the existing one.
    std::string id = desc.cls + '\n' + desc.title + '\n' + desc.process;
    HWND& hwnd = windows_[id];
    if (hwnd != NULL && IsWindow(hwnd)) return hwnd;
    DWORD& pid = processes_[FileName(desc.process)];
    // A process with no live threads has ended, so its name gets a new process and pid.
    if (pid == 0 || cesim::LiveThreadsOf(pid) == 0) pid = cesim::NewProcess(Widen(desc.process));
    cesim::wm::AppWindow app;
    app.cls = Widen(desc.cls);
    app.title = Widen(desc.title);
    app.pid = pid;
    app.style = desc.style;
    app.exStyle = desc.exStyle;
    app.closesOnWmClose = !desc.ignoresClose;
    hwnd = cesim::wm::Create(app);
    return hwnd;
  }

  // Held by reference: the script and options must outlive the World, as they do in Run.
  const Script& script_;
  const RunOptions& options_;
  std::unique_ptr<ConfigApp> app_;
  std::unique_ptr<SimHost> host_;
  HMODULE module_ = NULL;
  uint64_t origin_ = 0;
  std::map<std::string, HWND> windows_;
  std::map<std::string, DWORD> processes_;
};

}  // namespace

std::vector<TraceEntry> TraceSoFar() {
  std::vector<TraceEntry> entries;
  for (auto& line : cesim::TraceLines()) entries.push_back({line.time, line.text});
  return entries;
}

std::vector<TraceEntry> Run(const Script& script, const RunOptions& options) {
  World world(script, options);
  try {
    world.Boot();
    world.Play();
  } catch (...) {
    // The device is shut down on failure too, before the exception goes on to the caller.
    world.Shutdown();
    throw;
  }
  // Copied before Shutdown, so nothing the teardown records gets into the result.
  std::vector<TraceEntry> trace = TraceSoFar();
  world.Shutdown();
  return trace;
}

}  // namespace sim
