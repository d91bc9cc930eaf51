// A device with tapmux.dll loaded through the platform's loader, a registry
// configuration, and the configuration application as a peer of its own.
#pragma once

#include "platform/world/config_app.h"
#include "support/device_fixture.h"

#include "cesim/ce.h"

#include <string>
#include <vector>

// The file the tests load as "tapmux.dll": the build's retail shared object,
// or what TAPMUX_TEST_MODULE names (the ARM stage gives the device binary).
std::string ModulePath();

// Imports .reg text into the device's registry; a malformed text fails the test.
void ImportRegistry(const std::string& regText);

class ModuleTest : public DeviceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads "tapmux.dll". With `settle`, the device then runs until the
  // start-up timer has loaded the configuration, and the trace starts there.
  void Load(bool settle = true);
  // Unloads it and checks that it left no thread or handle behind.
  void Unload();
  bool Loaded() const { return module_ != nullptr; }

  HMODULE module_ = nullptr;
  size_t handlesBefore_ = 0;
};
