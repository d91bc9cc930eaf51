// Checking .reg text and edits before the device runs: the line of a fault,
// and nothing applied either way.
#include "cesim/registry.h"

#include "support/device_fixture.h"

namespace {

bool Exists(const char16_t* path) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

class RegistryCheckTest : public DeviceTest {};

TEST_F(RegistryCheckTest, CheckingParsesWithoutApplying) {
  size_t line = 0;
  std::string error;
  EXPECT_TRUE(cesim::reg::CheckText("REGEDIT4\n[HKLM\\Checked]\n\"A\"=dword:1\n", &line, &error));
  EXPECT_FALSE(Exists(u"Checked"));
  EXPECT_FALSE(cesim::reg::CheckText("REGEDIT4\n[HKLM\\Checked]\n\n\"A\"=dword:xyz\n", &line, &error));
  EXPECT_EQ(line, 4u);
  EXPECT_EQ(error, "dword: needs 1 to 8 hex digits");
  EXPECT_TRUE(cesim::reg::CheckEdit("[HKLM\\Checked]", "\"A\"=-", &error));
  EXPECT_FALSE(cesim::reg::CheckEdit("[HKLM\\Checked]", "\"A\"", &error));
  EXPECT_EQ(error, "expected = after the value name");
  EXPECT_FALSE(Exists(u"Checked"));
}

}  // namespace
