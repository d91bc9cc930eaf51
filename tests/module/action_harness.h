// Running one configured action end to end on the simulated device.
//
// The device loads "tapmux.dll", a simulated host binds it, and a test
// configures key 5 in the registry: a fallback rule ("*") whose Click action
// has the given values (in .reg syntax), announced to the module as the
// configuration application does. A click of key 5 (down, up) then runs the
// action on the gesture thread; what the trace shows after the host's
// key-up is the action's own lines.
#pragma once

#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

#include "cesim/registry.h"
#include "cesim/services.h"
#include "cesim/wm.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef std::vector<std::string> Lines;

class ActionTest : public ModuleTest {
 protected:
  static const INT Key = 5;

  void SetUp() override {
    ModuleTest::SetUp();
    app_.reset(new ConfigApp());
    Load();
  }
  void TearDown() override {
    host_.reset();
    ModuleTest::TearDown();
  }

  // Binds a host, or one whose Init names no address (nothing is bound).
  void BindHost(bool bound = true) {
    host_.reset(new SimHost(SimHost::KeyNames(8, std::u16string(u"Key"))));
    SimHost::InitArgs args = host_->Args();
    if (!bound) args.addressInsideHost = 0;
    host_->Init(args);
  }

  // Replaces the configuration by key 5 with `clickValues` as its Click
  // action and has the module reload it.
  void Configure(const std::string& clickValues) {
    ImportRegistry(RegFile(Deleted(ConfigurationRoot) + ClickKey("5", clickValues)));
    app_->SettingsChanged();
  }

  // Clicks key 5 and returns the trace lines made after the host's key-up.
  // `beforeAction` changes the world between the key-up and the action.
  Lines RunClick(const std::function<void()>& beforeAction = nullptr) {
    if (!host_) BindHost();
    cesim::ClearTrace();
    host_->Down(Key);
    host_->Up(Key);
    if (beforeAction) beforeAction();
    Sleep(100);  // the gesture thread's scans see the click and run it
    // Both events taken by the module: an action that does nothing is then
    // seen to do nothing, rather than not to have been reached.
    Lines lines = TraceFrom("KeyTrap(2, 5)");
    Lines down = TraceFrom("KeyTrap(1, 5) = 0");
    EXPECT_TRUE(!down.empty() && !lines.empty() && lines[0] == "KeyTrap(2, 5) = 0") << cesim::TraceDump();
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }

  Lines Run(const std::string& clickValues) {
    Configure(clickValues);
    return RunClick();
  }

  std::unique_ptr<ConfigApp> app_;
  std::unique_ptr<SimHost> host_;
};

inline std::string Type(DWORD actionType) { return Dword("ActionType", actionType); }

// A silent key press and release as the trace shows them.
inline std::string Down(int vk) { return "keybd_event(" + std::to_string(vk) + ", 0, 0x4, 0)"; }
inline std::string Up(int vk) { return "keybd_event(" + std::to_string(vk) + ", 0, 0x6, 0)"; }

inline Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
