#include "tools/simulation/run.h"

#include "tools/scenario/diagnostic.h"

#include "platform/world/config_app.h"
#include "platform/world/sim_host.h"
#include "platform/world/world.h"

#include "cesim/device.h"
#include "cesim/provisioning.h"
#include "cesim/registry.h"
#include "cesim/services.h"
#include "cesim/wm.h"

#include "platform/text/utf8.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace sim {
namespace {

class ScriptRun {
 public:
  ScriptRun(const Script& script, const RunOptions& options) : script_(script), options_(options) {}

  void Boot() {
    cesim::Options device;
    device.real = options_.real;
    device.seed = options_.seed;
    device.tickStart = options_.tickStart;
    uint64_t last = script_.commands.empty() ? 0 : (uint64_t)script_.commands.back().time;
    device.timeBoundMs = kBootMs + last + kWindDownMs + 30000;
    cesim::loader::Register(u"tapmux.dll", options_.modulePath);
    cesim::Boot(device);
    for (auto& file : options_.registry) ImportRegistryFile(file, options_.asWindows);
    for (auto& block : script_.registry)
      if (block.beforeBoot) cesim::reg::ImportText(block.text, "", nullptr);
    app_ = std::make_unique<ConfigApp>();
    cesim::wm::CreateShellDesktop();
    ran_.assign(script_.commands.size(), 0);
    for (size_t i = 0; i < script_.commands.size(); i++)
      if (script_.commands[i].beforeBoot) Run(i);
    module_ = LoadLibraryW(u"tapmux.dll");
    if (module_ == NULL) throw std::runtime_error("tapmux.dll could not be loaded from " + options_.modulePath);
    SimHost::KeyNames names;
    for (auto& key : script_.keys) names.push_back(key ? std::optional<std::u16string>(text::Widen(*key)) : std::nullopt);
    SimHost::Options host;
    host.fnKey = world::FnKeyOf(script_.keys);
    host_ = std::make_unique<SimHost>(names, host);
    host_->Init();
    Sleep((DWORD)kBootMs);
    origin_ = cesim::Now();
    cesim::SetTraceOrigin(origin_);
  }

  void Play() {
    for (size_t i = 0; i < script_.commands.size(); i++) {
      if (script_.commands[i].beforeBoot) continue;
      uint64_t due = origin_ + (uint64_t)script_.commands[i].time;
      if (cesim::Now() < due) Sleep((DWORD)(due - cesim::Now()));
      Run(i);
    }
    if (module_ == NULL) return;
    WindDown();
    Unload();
  }

  // When each command ran, in script time.
  std::vector<int64_t> Ran() const {
    std::vector<int64_t> ran;
    for (uint64_t at : ran_) ran.push_back((int64_t)at - (int64_t)origin_);
    return ran;
  }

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
      DWORD press = world::ReadDword(u"Software\\Quorvane", u"KeyPressTimeout", 300);
      DWORD doubleClick = world::ReadDword(u"Software\\Quorvane", u"DoubleClickTimeout", 300);
      Sleep(std::min<DWORD>(std::max(press, doubleClick) + 100, (DWORD)kWindDownMs));
      return;
    }
    uint64_t end = cesim::Now() + kWindDownMs;
    while (cesim::Now() < end && !cesim::Quiescent()) Sleep(1);
  }

  void Unload() {
    FreeLibrary(module_);
    module_ = NULL;
    Sleep(1);  // the workers' exits pass through the loader once it is free
  }

  void Run(size_t i) {
    ran_[i] = cesim::Now();
    Apply(script_.commands[i]);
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
      case Op::Registry: cesim::reg::ImportText(script_.registry[(size_t)c.value].text, "", nullptr); break;
      case Op::Lock: world::SetLock(c.on); break;
      case Op::Ime: SimHost::SetImeMode((DWORD)c.value); break;
      case Op::ShellReady: cesim::shell::SetAPIReady(SH_SHELL, c.on); break;
      case Op::WmReady: cesim::shell::SetAPIReady(SH_WMGR, c.on); break;
      case Op::Fail: cesim::Fail(c.name, (uint32_t)c.value, c.on); break;
      case Op::SettingsChanged: Send(u"_TAPMUX_SETTINGS_CHANGED_MESSAGE_", 0, 0); break;
      case Op::LearnOn: Send(u"_KEY_LEARNING_MODE_MESSAGE_", 1, (LPARAM)app_->Window()); break;
      case Op::LearnOff: Send(u"_KEY_LEARNING_MODE_MESSAGE_", 0, (LPARAM)app_->Window()); break;
      case Op::LearnOnBad: Send(u"_KEY_LEARNING_MODE_MESSAGE_", 1, 0); break;
      case Op::KeyNames: Send(u"_TAPMUX_REQUEST_KEY_NAMES_", 0, (LPARAM)app_->Window()); break;
      case Op::FnKey: Send(u"_TAPMUX_GET_FN_KEY_CODE_", 0, 0); break;
      case Op::CloseControl:
        if (!app_->CloseControlWindow()) NoControlWindow();
        break;
      default: Device(c); break;
    }
  }

  // The device state that system actions read.
  void Device(const Command& c) {
    switch (c.op) {
      case Op::BluetoothTray: cesim::bt::SetTray(true, (int)c.value); break;
      case Op::BluetoothTrayNone: cesim::bt::SetTray(false); break;
      case Op::BluetoothRadio: cesim::bt::SetRadio((DWORD)c.value); break;
      case Op::BluetoothLibrary: cesim::bt::SetLibrary(c.value != 0, c.value != 1, c.value != 2); break;
      case Op::WifiAdapter: world::SetWifiAdapter(c.name, (DWORD)c.value); break;
      case Op::WifiAdapterNone: world::RemoveWifiAdapters(); break;
      case Op::DisplayOrientation: world::SetDisplayOrientation((int)c.value); break;
      case Op::DisplayNoOrientation: cesim::display::SetReportsOrientations(false); break;
      case Op::RasConnections:
        if (!world::SetDataConnections((size_t)c.value))
          std::fprintf(stderr, "%s\n",
                       DiagnosticText({options_.scriptName, (size_t)c.line, 1, Severity::Warning,
                                       "more connections are active already: none is ended"})
                           .c_str());
        break;
      case Op::PowerState: world::SetPowerState((DWORD)c.value); break;
      case Op::PowerQueryFails: world::FailPowerStateQueries(); break;
      default: break;
    }
  }

  void Send(const char16_t* message, WPARAM wParam, LPARAM lParam) {
    if (app_->Send(message, wParam, lParam) == -1) NoControlWindow();
  }

  void NoControlWindow() { cesim::Record("FindWindowW(\"_TAPMUX_EVENTS_WND_CLASS_\", NULL) = NULL"); }

  // The window the line names, made (again) when it does not exist.
  HWND WindowOf(const WindowSpec& desc) {
    return applications_.WindowOf(desc.cls, desc.title, desc.process, desc.style, desc.exStyle,
                                  !desc.ignoresClose);
  }

  const Script& script_;
  const RunOptions& options_;
  std::unique_ptr<ConfigApp> app_;
  std::unique_ptr<SimHost> host_;
  HMODULE module_ = NULL;
  uint64_t origin_ = 0;
  std::vector<uint64_t> ran_;  // cesim::Now() when each command ran
  world::Applications applications_;
};

}  // namespace

void ImportRegistryFile(const RegistryFile& file, bool asWindows) {
  if (cesim::prov::IsDocument(file.bytes))
    cesim::prov::Import(file.bytes, file.name, nullptr);
  else if (asWindows)
    cesim::reg::ImportAsWindows(file.bytes, nullptr);
  else
    cesim::reg::ImportText(file.bytes, file.name, nullptr);
}

std::vector<TraceEntry> TraceSoFar() {
  std::vector<TraceEntry> entries;
  for (auto& line : cesim::TraceLines()) entries.push_back({line.time, line.text});
  return entries;
}

Outcome Run(const Script& script, const RunOptions& options) {
  ScriptRun world(script, options);
  try {
    world.Boot();
    world.Play();
  } catch (...) {
    world.Shutdown();
    throw;
  }
  Outcome outcome{TraceSoFar(), cesim::DebugLines(), world.Ran()};
  world.Shutdown();
  return outcome;
}

}  // namespace sim
