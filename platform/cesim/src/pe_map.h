// A PE image mapped as the device's loader maps it: the headers and every
// section at their RVAs, at the image's preferred base or, when that is
// taken, elsewhere with its base relocations applied; every import bound by
// name (pe_bindings.h); each section then given its own protection.
#pragma once

#include "platform/cesim/src/pe_image.h"

#include "cesim/ce.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cesim::pe {

struct Mapped {
  uint8_t* base = nullptr;
  size_t size = 0;
  uint32_t entryRva = 0;
  std::map<std::string, uint32_t> exports;
};

// Maps `image` (read from `file`); on failure returns false with the
// platform's error code and the reason, having mapped nothing.
bool Map(const Image& image, const std::vector<uint8_t>& file, Mapped* mapped, DWORD* code, std::string* error);
void Unmap(Mapped& mapped);

}  // namespace cesim::pe
