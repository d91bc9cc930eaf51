// A test that runs on a freshly booted simulated device.
#pragma once

#include "cesim/device.h"
#include <gtest/gtest.h>

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { cesim::Boot(Options()); }
  void TearDown() override { cesim::Shutdown(); }
  // Tests that need other options override this.
  virtual cesim::Options Options() { return cesim::Options(); }
};

// A `Fixture` whose device runs in real mode: OS threads on the monotonic
// clock, for the stress tests and ThreadSanitizer.
template <class Fixture>
class RealTime : public Fixture {
 protected:
  cesim::Options Options() override {
    cesim::Options o;
    o.real = true;
    return o;
  }
};

// Lines of the trace from the first one containing `from` on (all when empty).
std::vector<std::string> TraceFrom(const std::string& from = "");
