#include "support/module_fixture.h"

#include "cesim/registry.h"
#include "cesim/services.h"
#include "cesim/wm.h"

#include <cstdlib>

std::string ModulePath() {
  const char* path = std::getenv("TAPMUX_TEST_MODULE");
  return path && *path ? path : TAPMUX_MODULE_PATH;
}

void ImportRegistry(const std::string& regText) {
  std::string error;
  ASSERT_TRUE(cesim::reg::ImportText(regText, "test.reg", &error)) << error;
}

void ModuleTest::SetUp() {
  DeviceTest::SetUp();
  cesim::loader::Register(u"tapmux.dll", ModulePath());
  handlesBefore_ = cesim::OpenHandles();
}

void ModuleTest::TearDown() {
  if (module_) Unload();
  DeviceTest::TearDown();
}

void ModuleTest::Load(bool settle) {
  module_ = LoadLibraryW(u"tapmux.dll");
  ASSERT_NE(module_, nullptr);
  if (!settle) return;
  Sleep(2000);  // the control window's start-up timer finds the shell ready...
  Sleep(1);     // ...and its tick has loaded the configuration
  cesim::SetTraceOrigin(cesim::Now());
  cesim::ClearTrace();
}

void ModuleTest::Unload() {
  ASSERT_TRUE(FreeLibrary(module_));
  module_ = nullptr;
  // The workers' own exits pass through the loader once it is free: at once
  // in virtual time, within moments on the real clock.
  for (int i = 0; i < 2000 && cesim::LiveThreadsOf(cesim::HostProcess()) != 0; i++) Sleep(1);
  EXPECT_EQ(cesim::LiveThreadsOf(cesim::HostProcess()), 0u) << "a module thread was left";
  EXPECT_EQ(cesim::OpenHandles(), handlesBefore_) << "a handle was left open";
}
