// cesim's provisioning documents on any bytes: reading and importing agree,
// a document that is refused changes nothing and names its file and line,
// and the tree a document made, written as a document again by tapmux-conf
// (from its .reg export, where that reads back: a key name with a line
// break has no .reg form), imports back to the same tree.
#include "fuzz/fuzz_check.h"
#include "tools/tapmux-conf/provisioning.h"

#include "cesim/device.h"
#include "cesim/provisioning.h"
#include "cesim/registry.h"

#include <string>
#include <vector>

namespace {

std::string ExportAll() {
  return cesim::reg::ExportFile(HKEY_LOCAL_MACHINE, u"") + cesim::reg::ExportFile(HKEY_CURRENT_USER, u"");
}

void Fuzz(const std::string& bytes) {
  const std::string empty = ExportAll();
  std::vector<cesim::reg::LineRecord> records;
  size_t line = 0;
  std::string error;
  bool valid = cesim::prov::ReadRecords(bytes, &records, &line, &error);
  bool imported = cesim::prov::Import(bytes, "fuzz.xml", &error);
  FUZZ_CHECK(valid == imported, "ReadRecords and Import agree");
  if (!imported) {
    FUZZ_CHECK(ExportAll() == empty, "a refused document changes nothing");
    FUZZ_CHECK(error.rfind("fuzz.xml:" + std::to_string(line) + ": ", 0) == 0, "the error names the file and line");
    return;
  }
  FUZZ_CHECK(cesim::prov::IsDocument(bytes), "what imports has a document's form");
  const std::string tree = ExportAll();
  std::vector<std::string> documents;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    std::string document, reg = cesim::reg::ExportFile(root, u"");
    std::vector<conf::Error> refused;
    if (!cesim::reg::CheckText(reg, &line, &error)) return;
    bool written = conf::ProvisioningOfReg(reg, &document, &refused);
    if (!written) std::fprintf(stderr, "%d: %s\n", refused[0].at.line, refused[0].what.c_str());
    FUZZ_CHECK(written, "the tree a document made is one a document carries");
    documents.push_back(document);
  }
  cesim::Shutdown();
  cesim::Boot();
  for (const std::string& document : documents) {
    bool again = cesim::prov::Import(document, "written.xml", &error);
    if (!again) std::fprintf(stderr, "%s\n%s", error.c_str(), document.c_str());
    FUZZ_CHECK(again, "a written document imports");
  }
  FUZZ_CHECK(ExportAll() == tree, "and gives the same tree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cesim::Boot();
  Fuzz(std::string((const char*)data, size));
  cesim::Shutdown();
  return 0;
}
