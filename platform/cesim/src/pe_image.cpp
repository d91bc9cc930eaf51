// Reading a PE image: the DOS stub's pointer to the PE header, the COFF
// header, the PE32 optional header with its data directories, the section
// table, then the import, export and base relocation directories through
// their RVAs. Every read is bounds-checked; a malformed file is refused.
#include "platform/cesim/src/pe_image.h"

#include <cstring>

namespace cesim::pe {
namespace {

constexpr uint16_t kOptionalPe32 = 0x10b;
constexpr uint16_t kCharacteristicDll = 0x2000;
constexpr uint32_t kScnExecute = 0x20000000;
constexpr uint32_t kScnWrite = 0x80000000;
constexpr uint32_t kOrdinalFlag = 0x80000000;
enum Directory { kExports = 0, kImports = 1, kRelocations = 5, kTls = 9 };
enum RelocationType { kAbsolute = 0, kHighLow = 3 };

// Reads the file's bytes by offset and by RVA, failing on anything outside it.
class Reader {
 public:
  Reader(const std::vector<uint8_t>& file, Image& image) : file_(file), image_(image) {}

  bool U16(uint32_t offset, uint16_t* v) const { return Copy(offset, v, 2); }
  bool U32(uint32_t offset, uint32_t* v) const { return Copy(offset, v, 4); }

  // The file offset of `size` bytes at `rva`, when one section (or the
  // headers) holds them in the file.
  bool Offset(uint32_t rva, uint32_t size, uint32_t* offset) const {
    if (rva < image_.sizeOfHeaders && size <= image_.sizeOfHeaders - rva) {
      *offset = rva;
      return true;
    }
    for (const Section& s : image_.sections)
      if (rva >= s.rva && rva - s.rva < s.fileSize && size <= s.fileSize - (rva - s.rva)) {
        *offset = s.fileOffset + (rva - s.rva);
        return true;
      }
    return false;
  }
  bool U16At(uint32_t rva, uint16_t* v) const {
    uint32_t offset = 0;
    return Offset(rva, 2, &offset) && U16(offset, v);
  }
  bool U32At(uint32_t rva, uint32_t* v) const {
    uint32_t offset = 0;
    return Offset(rva, 4, &offset) && U32(offset, v);
  }
  // A zero-terminated name at `rva`, at most 255 characters.
  bool NameAt(uint32_t rva, std::string* name) const {
    name->clear();
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t offset = 0;
      if (!Offset(rva + i, 1, &offset) || offset >= file_.size()) return false;
      char c = (char)file_[offset];
      if (c == 0) return !name->empty();
      name->push_back(c);
    }
    return false;
  }

 private:
  bool Copy(uint32_t offset, void* v, size_t size) const {
    if (offset > file_.size() || size > file_.size() - offset) return false;
    std::memcpy(v, file_.data() + offset, size);  // the file is little-endian, as ARM and x86 are
    return true;
  }

  const std::vector<uint8_t>& file_;
  const Image& image_;
};

struct DataDirectory {
  uint32_t rva = 0, size = 0;
};

// Whether a 32-bit word at `rva` lies inside the image.
bool WordInside(const Image& image, uint32_t rva) { return image.sizeOfImage >= 4 && rva <= image.sizeOfImage - 4; }

bool Fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

bool ReadSections(const Reader& r, uint32_t table, uint16_t count, const std::vector<uint8_t>& file,
                  Image* image, std::string* error) {
  for (uint16_t i = 0; i < count; i++) {
    uint32_t at = table + 40u * i;
    if (at + 40 > file.size()) return Fail(error, "the section table runs past the end of the file");
    Section s;
    const char* name = reinterpret_cast<const char*>(file.data() + at);
    s.name.assign(name, strnlen(name, 8));
    uint32_t rawSize = 0, characteristics = 0;
    r.U32(at + 8, &s.virtualSize);
    r.U32(at + 12, &s.rva);
    r.U32(at + 16, &rawSize);
    r.U32(at + 20, &s.fileOffset);
    r.U32(at + 36, &characteristics);
    if (s.virtualSize == 0) s.virtualSize = rawSize;
    s.fileSize = rawSize < s.virtualSize ? rawSize : s.virtualSize;
    if (s.fileSize && (s.fileOffset > file.size() || s.fileSize > file.size() - s.fileOffset))
      return Fail(error, "section " + s.name + " lies outside the file");
    if (s.rva < image->sizeOfHeaders || s.rva > image->sizeOfImage || s.virtualSize > image->sizeOfImage - s.rva)
      return Fail(error, "section " + s.name + " lies outside the image");
    s.executable = characteristics & kScnExecute;
    s.writable = characteristics & kScnWrite;
    image->sections.push_back(s);
  }
  return true;
}

bool ReadImports(const Reader& r, DataDirectory dir, Image* image, std::string* error) {
  if (dir.rva == 0) return true;
  for (uint32_t at = dir.rva;; at += 20) {
    uint32_t lookup = 0, nameRva = 0, slots = 0;
    if (!r.U32At(at, &lookup) || !r.U32At(at + 12, &nameRva) || !r.U32At(at + 16, &slots))
      return Fail(error, "the import directory lies outside the file");
    if (nameRva == 0 && slots == 0) return true;
    ImportedDll dll;
    if (!r.NameAt(nameRva, &dll.dll)) return Fail(error, "an imported DLL's name lies outside the file");
    if (lookup == 0) lookup = slots;  // no separate lookup table: the address table holds the names
    for (uint32_t i = 0;; i++) {
      uint32_t entry = 0;
      if (!r.U32At(lookup + 4 * i, &entry)) return Fail(error, "the imports of " + dll.dll + " lie outside the file");
      if (entry == 0) break;
      Import f;
      f.slot = slots + 4 * i;
      if (!WordInside(*image, f.slot)) return Fail(error, "an import of " + dll.dll + " lies outside the image");
      if (entry & kOrdinalFlag)
        f.ordinal = (uint16_t)entry;
      else if (!r.NameAt(entry + 2, &f.name))  // after the two-byte hint
        return Fail(error, "an import name of " + dll.dll + " lies outside the file");
      dll.functions.push_back(f);
    }
    image->imports.push_back(dll);
  }
}

bool ReadExports(const Reader& r, DataDirectory dir, Image* image, std::string* error) {
  if (dir.rva == 0) return true;
  uint32_t functionCount = 0, nameCount = 0, functions = 0, names = 0, ordinals = 0;
  if (!r.U32At(dir.rva + 20, &functionCount) || !r.U32At(dir.rva + 24, &nameCount) ||
      !r.U32At(dir.rva + 28, &functions) || !r.U32At(dir.rva + 32, &names) || !r.U32At(dir.rva + 36, &ordinals))
    return Fail(error, "the export directory lies outside the file");
  for (uint32_t i = 0; i < nameCount; i++) {
    uint32_t nameRva = 0, rva = 0;
    uint16_t index = 0;
    std::string name;
    if (!r.U32At(names + 4 * i, &nameRva) || !r.NameAt(nameRva, &name) || !r.U16At(ordinals + 2 * i, &index) ||
        index >= functionCount || !r.U32At(functions + 4 * index, &rva))
      return Fail(error, "an export lies outside the file");
    if (rva >= dir.rva && rva - dir.rva < dir.size) return Fail(error, "export " + name + " is forwarded to another DLL");
    if (rva >= image->sizeOfImage) return Fail(error, "export " + name + " lies outside the image");
    image->exports[name] = rva;
  }
  return true;
}

bool ReadRelocations(const Reader& r, DataDirectory dir, Image* image, std::string* error) {
  for (uint32_t at = dir.rva; dir.rva && at - dir.rva + 8 <= dir.size;) {
    uint32_t page = 0, blockSize = 0;
    if (!r.U32At(at, &page) || !r.U32At(at + 4, &blockSize) || blockSize < 8 || blockSize > dir.size - (at - dir.rva))
      return Fail(error, "the base relocations lie outside the file");
    for (uint32_t e = 8; e + 2 <= blockSize; e += 2) {
      uint16_t entry = 0;
      if (!r.U16At(at + e, &entry)) return Fail(error, "the base relocations lie outside the file");
      uint32_t type = entry >> 12, rva = page + (entry & 0xFFF);
      if (type == kAbsolute) continue;
      if (type != kHighLow) return Fail(error, "base relocation of type " + std::to_string(type) + " is not supported");
      if (!WordInside(*image, rva)) return Fail(error, "a base relocation lies outside the image");
      image->relocations.push_back(rva);
    }
    at += blockSize;
  }
  return true;
}

}  // namespace

bool LooksLikePe(const std::vector<uint8_t>& file) { return file.size() >= 2 && file[0] == 'M' && file[1] == 'Z'; }

bool Read(const std::vector<uint8_t>& file, Image* image, std::string* error) {
  *image = Image();
  Reader r(file, *image);
  uint32_t pe = 0, signature = 0;
  if (!LooksLikePe(file) || !r.U32(0x3C, &pe) || !r.U32(pe, &signature) || signature != 0x4550)
    return Fail(error, "not a PE image");
  uint16_t sections = 0, optionalSize = 0, characteristics = 0, magic = 0;
  uint32_t coff = pe + 4, optional = pe + 24, directories = 0;
  if (!r.U16(coff, &image->machine) || !r.U16(coff + 2, &sections) || !r.U16(coff + 16, &optionalSize) ||
      !r.U16(coff + 18, &characteristics) || !r.U16(optional, &magic))
    return Fail(error, "the PE header runs past the end of the file");
  if (magic != kOptionalPe32) return Fail(error, "not a 32-bit (PE32) image");
  image->dll = characteristics & kCharacteristicDll;
  if (!r.U32(optional + 16, &image->entryRva) || !r.U32(optional + 28, &image->imageBase) ||
      !r.U32(optional + 56, &image->sizeOfImage) || !r.U32(optional + 60, &image->sizeOfHeaders) ||
      !r.U32(optional + 92, &directories))
    return Fail(error, "the optional header runs past the end of the file");
  if (image->sizeOfHeaders > image->sizeOfImage || image->sizeOfHeaders > file.size())
    return Fail(error, "the headers are larger than the image or the file");
  if (image->entryRva >= image->sizeOfImage) return Fail(error, "the entry point lies outside the image");
  DataDirectory dir[16];
  for (uint32_t i = 0; i < 16 && i < directories; i++)
    if (96 + 8 * i + 8 <= optionalSize) {
      r.U32(optional + 96 + 8 * i, &dir[i].rva);
      r.U32(optional + 100 + 8 * i, &dir[i].size);
    }
  image->hasTls = dir[kTls].rva != 0;
  return ReadSections(r, optional + optionalSize, sections, file, image, error) &&
         ReadImports(r, dir[kImports], image, error) && ReadExports(r, dir[kExports], image, error) &&
         ReadRelocations(r, dir[kRelocations], image, error);
}

}  // namespace cesim::pe
