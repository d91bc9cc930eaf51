// The .reg reader on any bytes, as a whole file and as one edit (a key line
// and a value line). Checking and importing agree on every input, nothing is
// applied from a text that does not parse, a text imports exactly when
// Windows would skip none of its lines and then applies what Windows applies,
// and a tree that imported exports to a .reg file that imports back to the
// same tree.
#include "fuzz/fuzz_check.h"

#include "cesim/device.h"
#include "cesim/registry.h"

#include <string>
#include <vector>

namespace {

std::string ExportAll() {
  return cesim::reg::ExportFile(HKEY_LOCAL_MACHINE, u"") + cesim::reg::ExportFile(HKEY_CURRENT_USER, u"");
}

void Reboot() {
  cesim::Shutdown();
  cesim::Boot();
}

void FuzzFile(const std::string& bytes) {
  const std::string empty = ExportAll();
  size_t line = 0;
  std::string error;
  bool valid = cesim::reg::CheckText(bytes, &line, &error);
  bool imported = cesim::reg::ImportText(bytes, "fuzz.reg", &error);
  FUZZ_CHECK(valid == imported, "CheckText and ImportText agree");
  const std::string tree = ExportAll();
  if (!imported) {
    FUZZ_CHECK(tree == empty, "a text that does not parse changes nothing");
    FUZZ_CHECK(error.rfind("fuzz.reg:" + std::to_string(line) + ": ", 0) == 0,
               "the error names the file and line");
  }
  Reboot();
  std::vector<std::string> skipped;
  bool header = cesim::reg::ImportAsWindows(bytes, &skipped);
  FUZZ_CHECK(imported == (header && skipped.empty()), "a text imports exactly when Windows skips none of it");
  if (!imported) return;
  FUZZ_CHECK(ExportAll() == tree, "an import applies what Windows applies");

  const std::string machine = cesim::reg::ExportFile(HKEY_LOCAL_MACHINE, u"");
  const std::string user = cesim::reg::ExportFile(HKEY_CURRENT_USER, u"");
  Reboot();
  for (const std::string* text : {&machine, &user}) {
    bool reimported = cesim::reg::ImportText(*text, "export.reg", &error);
    if (!reimported) std::fprintf(stderr, "%s\n", error.c_str());
    FUZZ_CHECK(reimported, "an export imports");
  }
  FUZZ_CHECK(ExportAll() == machine + user, "an export imports back to the same tree");
}

void FuzzEdit(const std::string& bytes) {
  size_t newline = bytes.find('\n');
  std::string keyLine = bytes.substr(0, newline);
  std::string valueLine = newline == std::string::npos ? "" : bytes.substr(newline + 1);
  const std::string before = ExportAll();
  std::string error;
  bool valid = cesim::reg::CheckEdit(keyLine, valueLine, &error);
  bool applied = cesim::reg::ApplyEdit(keyLine, valueLine, &error);
  FUZZ_CHECK(valid == applied, "CheckEdit and ApplyEdit agree");
  if (!applied) FUZZ_CHECK(ExportAll() == before, "an edit that does not parse changes nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes((const char*)data, size);
  cesim::Boot();
  FuzzFile(bytes);
  Reboot();
  FuzzEdit(bytes);
  cesim::Shutdown();
  return 0;
}
