// The image a simulated host keyboard driver lives in: the loaded object that
// holds its entry points, from its base as the loader reports it to the end
// of its last segment. Registered with cesim's VirtualQuery, it makes every
// offset of the host's entry points and key table fit 32 bits.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

struct HostImage {
  uintptr_t base = 0, end = 0;
};

inline HostImage HostImageHolding(const void* address) {
  struct Search {
    uintptr_t inside, end;
  } search = {(uintptr_t)address, 0};
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void* data) {
        Search* s = (Search*)data;
        uintptr_t end = 0;
        bool holds = false;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD) continue;
          uintptr_t from = info->dlpi_addr + segment.p_vaddr;
          uintptr_t to = from + segment.p_memsz;
          end = std::max(end, to);
          holds = holds || (s->inside >= from && s->inside < to);
        }
        if (holds) s->end = end;
        return holds ? 1 : 0;
      },
      &search);
  Dl_info info;
  if (dladdr(address, &info) == 0 || search.end == 0)
    throw std::runtime_error("the host's image cannot be found");
  HostImage image;
  image.base = (uintptr_t)info.dli_fbase;
  image.end = search.end;
  return image;
}
