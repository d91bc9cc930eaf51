// A Windows CE PE image as its file describes it: the headers, sections,
// imports, exports and base relocations the loader needs, read with every
// offset and size checked against the file. Reading executes nothing, so it
// works on every build; only the ARM build runs what it maps (pe_map.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cesim::pe {

constexpr uint16_t kMachineArm = 0x1c0;  // IMAGE_FILE_MACHINE_ARM
constexpr uint16_t kMachineThumb = 0x1c2;

struct Section {
  std::string name;
  uint32_t rva = 0;
  uint32_t virtualSize = 0;
  uint32_t fileOffset = 0;
  uint32_t fileSize = 0;  // bytes of the file copied to the section; the rest is zero
  bool executable = false, writable = false;
};

// One imported function: by name, or by ordinal when the name is empty;
// `slot` is the RVA of its word in the import address table.
struct Import {
  std::string name;
  uint16_t ordinal = 0;
  uint32_t slot = 0;
};
struct ImportedDll {
  std::string dll;  // as the file spells it
  std::vector<Import> functions;
};

struct Image {
  uint16_t machine = 0;
  bool dll = false;
  uint32_t imageBase = 0;
  uint32_t sizeOfImage = 0;
  uint32_t sizeOfHeaders = 0;
  uint32_t entryRva = 0;  // 0: none
  std::vector<Section> sections;
  std::vector<ImportedDll> imports;
  std::map<std::string, uint32_t> exports;  // by name, to the function's RVA
  // The base relocations: the RVA of each 32-bit word (IMAGE_REL_BASED_HIGHLOW)
  // that holds an address in the image.
  std::vector<uint32_t> relocations;
  bool hasTls = false;
};

// Whether the file starts as a PE image does ("MZ"): a device DLL rather than
// a shared object.
bool LooksLikePe(const std::vector<uint8_t>& file);

// Reads `file`; on a malformed or unsupported file returns false with the
// reason in `error`.
bool Read(const std::vector<uint8_t>& file, Image* image, std::string* error);

}  // namespace cesim::pe
