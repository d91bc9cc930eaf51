// A test that runs on a freshly booted device: on Windows, the process the
// test runs in, which is fresh for each test.
#pragma once

#include "cesim/device.h"
#include <gtest/gtest.h>

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { cesim::Boot(Options()); }
  void TearDown() override { cesim::Shutdown(); }
  virtual cesim::Options Options() { return cesim::Options(); }
};

// Lines of the trace from the first one containing `from` on: none on Windows.
std::vector<std::string> TraceFrom(const std::string& from = "");
