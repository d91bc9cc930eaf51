// Key events through KeyTrap, each between two markers, for counting their
// instructions in qemu's execution log (scripts/bench --instructions on ARM):
// an unbound key's key-down and key-up, a remapped key's and a gesture key's.
// Prints the events in the order they were marked, then where the markers
// and the executable segments of the loaded objects are:
//   event LABEL
//   marker begin|end ADDRESS
//   object PATH BASE START END      (hex; START..END executable, BASE the load bias)
// Earlier events of the same keys have bound the module's imports. Each
// gesture press is ended by an unbound key-down, not marked.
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

struct Event {
  const char* label;
  INT type;
  INT key;
  INT result;
};
const Event Events[] = {
    {"unbound key-down", 1, bench::UnboundKey, 1}, {"unbound key-up", 2, bench::UnboundKey, 1},
    {"remap key-down", 1, bench::RemapKey, 0},     {"remap key-up", 2, bench::RemapKey, 0},
    {"gesture key-down", 1, bench::GestureKey, 0}, {"gesture key-up", 2, bench::GestureKey, 0},
};

// Every event once; with `marked`, each between the markers. False when an
// event does not take its path.
bool Run(bench::KeyTrapProc keyTrap, bool marked) {
  bool ok = true;
  for (const Event& event : Events) {
    if (marked) TraceBegin();
    INT result = keyTrap(event.type, event.key);
    if (marked) TraceEnd();
    ok = ok && result == event.result;
    if (event.key == bench::GestureKey && event.type == 2) {
      keyTrap(1, bench::UnboundKey);
      keyTrap(2, bench::UnboundKey);
    }
  }
  return ok;
}

}  // namespace

int main() {
  bench::Start(false);
  bench::Configure(bench::KeyPathConfiguration());
  bench::KeyTrapProc keyTrap = bench::KeyTrap();
  for (int i = 0; i < 4; ++i) Run(keyTrap, false);
  bool ok = Run(keyTrap, true);
  for (const Event& event : Events) std::printf("event %s\n", event.label);
  std::printf("marker begin %" PRIxPTR "\nmarker end %" PRIxPTR "\n", (uintptr_t)&TraceBegin,
              (uintptr_t)&TraceEnd);
  dl_iterate_phdr(PrintObject, nullptr);
  bench::Stop();
  return ok ? 0 : 1;
}
