// The .reg reader on any bytes, as a whole file and as one edit (a key line
// and a value line). Checking and importing agree on every input, nothing is
// applied from a text that does not parse, and a tree that imported exports
// to .reg text that imports back to the same tree.
#include "fuzz_check.h"

#include <cesim/device.h>
#include <cesim/registry.h>

#include <string>

namespace {

std::string ExportAll() {
  return cesim::reg::Export(HKEY_LOCAL_MACHINE, u"") + cesim::reg::Export(HKEY_CURRENT_USER, u"");
}

// A UTF-16 file may name a key or value with a surrogate out of its pair,
// which no UTF-8 export can carry.
bool HasLoneSurrogate(const std::string& bytes) {
  if (bytes.compare(0, 2, "\xFF\xFE") != 0) return false;
  bool high = false;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    unsigned unit = (unsigned char)bytes[i] | (unsigned char)bytes[i + 1] << 8;
    bool isHigh = unit >= 0xD800 && unit < 0xDC00, isLow = unit >= 0xDC00 && unit < 0xE000;
    if ((high && !isLow) || (!high && isLow)) return true;
    high = isHigh;
  }
  return high;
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
  if (!imported) {
    FUZZ_CHECK(ExportAll() == empty, "a text that does not parse changes nothing");
    FUZZ_CHECK(error.rfind("fuzz.reg:", 0) == 0, "the error names the file and line");
    return;
  }
  const std::string machine = cesim::reg::Export(HKEY_LOCAL_MACHINE, u"");
  const std::string user = cesim::reg::Export(HKEY_CURRENT_USER, u"");
  Reboot();
  for (const std::string* text : {&machine, &user}) {
    bool reimported = cesim::reg::ImportText(*text, "export.reg", &error);
    if (!reimported && HasLoneSurrogate(bytes) && error.find("invalid UTF-8") != std::string::npos)
      return;
    if (!reimported) std::fprintf(stderr, "%s\n%s", error.c_str(), text->c_str());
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
