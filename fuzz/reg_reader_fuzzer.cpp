// The .reg reader on any bytes, as a whole file and as one edit (a key line
// and a value line). Checking and importing agree on every input, nothing is
// applied from a text that does not parse, a text imports exactly when
// Windows would skip none of its lines and then applies what Windows applies,
// and a tree that imported exports to a .reg file that imports back to the
// same tree. The shared reader itself, with its memory running out at any
// of its allocations, says so and gives every block back.
#include "fuzz/fuzz_check.h"

#include "cesim/device.h"
#include "cesim/registry.h"
#include "platform/regfile/reg_reader.h"

#include <cstdlib>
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

// Memory that runs out at the `failAt`-th allocation (0: never), counting
// the blocks it has out.
struct Counted {
  size_t allocations = 0, failAt = 0, live = 0;
};

void* CountedAllocate(void* context, size_t bytes) {
  Counted& c = *static_cast<Counted*>(context);
  if (++c.allocations == c.failAt) return nullptr;
  c.live++;
  return std::malloc(bytes);
}

void CountedFree(void* context, void* block) {
  static_cast<Counted*>(context)->live--;
  std::free(block);
}

bool Ignore(void*, const RegOp&) { return true; }
bool IgnoreSkip(void*, size_t, RegProblem, const RegChar*, size_t) { return true; }

void FuzzMemory(const std::string& bytes) {
  Counted counted;
  RegMemory memory = {CountedAllocate, CountedFree, &counted};
  RegSink sink = {Ignore, IgnoreSkip, nullptr};
  RegOutcome whole = RegReadFile((const RegByte*)bytes.data(), bytes.size(), memory, sink);
  FUZZ_CHECK(whole.Result != RegNoMemory && counted.live == 0, "a read with memory gives every block back");
  for (size_t failAt = 1; failAt <= counted.allocations && failAt <= 64; failAt++) {
    Counted failing;
    failing.failAt = failAt;
    RegMemory short_ = {CountedAllocate, CountedFree, &failing};
    RegOutcome outcome = RegReadFile((const RegByte*)bytes.data(), bytes.size(), short_, sink);
    FUZZ_CHECK(outcome.Result == RegNoMemory, "memory running out is said");
    FUZZ_CHECK(failing.live == 0, "and every block goes back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes((const char*)data, size);
  FuzzMemory(bytes);
  cesim::Boot();
  FuzzFile(bytes);
  Reboot();
  FuzzEdit(bytes);
  cesim::Shutdown();
  return 0;
}
