// tapmux-settings' core on the simulated device: "tapmux.dll" loaded with a
// configuration and a host keyboard bound to it, and the application run on
// a thread of a process of its own (\Windows\tapmux-settings.exe), as on the
// device.
#pragma once

#include "settings/command_line.h"
#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

#include "cesim/registry.h"
#include "cesim/services.h"
#include "platform/text/ascii_case.h"
#include "platform/text/utf8.h"

#include <functional>
#include <memory>
#include <string>

namespace settings_test {

const char16_t Root[] = u"Software\\Quorvane";

// The configuration tree as cesim exports it ("" when there is none).
inline std::string Tree() { return cesim::reg::Export(HKEY_LOCAL_MACHINE, Root); }

inline SimHost::KeyNames HostNames() { return {u"Up", u"Down", u"FUNC", u"Camera", std::nullopt, u"Vol Up"}; }

class SettingsTest : public ModuleTest {
 protected:
  void TearDown() override {
    host_.reset();
    ModuleTest::TearDown();
  }

  // Imports `reg` (sections after a header), loads the module and binds a host.
  void Start(const std::string& reg, const SimHost::KeyNames& names = HostNames()) {
    ImportRegistry(RegFile(reg));
    Load();
    host_.reset(new SimHost(names));
    host_->Init();
  }

  // Starts `body` on a thread of the application's process; the handle is
  // the caller's to wait for and close.
  HANDLE StartApp(std::function<void()> body) {
    if (app_ == 0) app_ = cesim::NewProcess(u"\\Windows\\tapmux-settings.exe");
    return cesim::StartThread(app_, body, "tapmux-settings");
  }
  // Runs `body` there to its end.
  void RunApp(std::function<void()> body) {
    HANDLE thread = StartApp(body);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  // The exit code of `tapmux-settings.exe` with the command line `text`.
  int Run(const std::u16string& text) {
    int code = -1;
    RunApp([&] {
      Command command;
      ParseCommandLine(text.c_str(), &command);
      code = RunCommand(nullptr, command);
    });
    return code;
  }

  std::unique_ptr<SimHost> host_;
  DWORD app_ = 0;
};

}  // namespace settings_test
