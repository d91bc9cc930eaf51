// One key-down of an unbound key through KeyTrap, between two markers, for
// counting its instructions in qemu's execution log (scripts/bench
// --instructions on ARM). Prints where the markers and the executable
// segments of the loaded objects are:
//   marker begin|end ADDRESS
//   object PATH BASE START END      (hex; START..END executable, BASE the load bias)
// Earlier events of the same key have bound the module's imports.
#include "bench/configurations.h"
#include "bench/device.h"

#include <link.h>

#include <cinttypes>
#include <cstdio>

extern "C" {
// Their addresses are what the log is searched for.
__attribute__((noinline)) void TraceBegin() { asm volatile(""); }
__attribute__((noinline)) void TraceEnd() { asm volatile(""); }
}

namespace {

int PrintObject(dl_phdr_info* info, size_t, void*) {
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
    uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    std::printf("object %s %" PRIxPTR " %" PRIxPTR " %" PRIxPTR "\n",
                info->dlpi_name[0] ? info->dlpi_name : "-", (uintptr_t)info->dlpi_addr, start,
                start + segment.p_memsz);
  }
  return 0;
}

}  // namespace

int main() {
  bench::Start(false);
  bench::Configure(bench::KeyPathConfiguration());
  bench::KeyTrapProc keyTrap = bench::KeyTrap();
  for (int i = 0; i < 4; ++i) {
    keyTrap(1, bench::UnboundKey);
    keyTrap(2, bench::UnboundKey);
  }
  TraceBegin();
  INT result = keyTrap(1, bench::UnboundKey);
  TraceEnd();
  keyTrap(2, bench::UnboundKey);
  std::printf("marker begin %" PRIxPTR "\nmarker end %" PRIxPTR "\n", (uintptr_t)&TraceBegin,
              (uintptr_t)&TraceEnd);
  dl_iterate_phdr(PrintObject, nullptr);
  bench::Stop();
  return result == 1 ? 0 : 1;
}
