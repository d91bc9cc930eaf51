// What a Windows CE DLL's imports are bound to: every function the device's
// import lists (platform/wince/*.def) name is one cesim implements, under the
// DLL the list is for. Every build checks it; only the ARM build loads a DLL.
#include "cesim/services.h"
#include "support/source_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ImportList {
  std::string dll;
  std::vector<std::string> names;
};

// A .def list: "LIBRARY name", then after "EXPORTS" a name a line; ';' starts a comment.
ImportList Read(const std::string& path) {
  std::istringstream in(TestFile(path));
  ImportList list;
  bool exports = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line.substr(0, line.find(';')));
    std::string first, second;
    if (!(words >> first)) continue;
    if (first == "LIBRARY" && words >> second) list.dll = second;
    if (exports) list.names.push_back(first);
    if (first == "EXPORTS") exports = true;
  }
  return list;
}

TEST(PeBindings, EveryNameOfTheDevicesImportListsIsBoundToCesim) {
  for (const char* file : {"coredll.def", "toolhelp.def"}) {
    ImportList list = Read(std::string(CESIM_DEVICE_IMPORT_LISTS) + "/" + file);
    ASSERT_FALSE(list.names.empty()) << file;
    std::vector<std::string> bound = cesim::loader::PeImports(list.dll);
    for (const std::string& name : list.names)
      EXPECT_TRUE(std::binary_search(bound.begin(), bound.end(), name)) << name << " of " << list.dll;
  }
}

}  // namespace
