#include "platform/cesim/src/module_image.h"

#include "platform/cesim/src/kernel_page.h"
#include "platform/cesim/src/pe_image.h"
#include "platform/cesim/src/trace_format.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace cesim::core {
namespace {

constexpr DWORD kErrorBadExeFormat = 193;  // ERROR_BAD_EXE_FORMAT
constexpr DWORD kErrorNotSupported = 50;   // ERROR_NOT_SUPPORTED

bool Refuse(const std::string& dllName, const std::string& path, const std::string& why, DWORD error,
            DWORD* code) {
  std::fprintf(stderr, "cesim: cannot load %s from %s: %s\n", dllName.c_str(), path.c_str(), why.c_str());
  *code = error;
  return false;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool OpenSharedObject(const std::string& path, ModuleImage* image, DWORD* code) {
  image->dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!image->dl) {
    std::fprintf(stderr, "cesim: cannot load %s: %s\n", path.c_str(), dlerror());
    *code = ERROR_MOD_NOT_FOUND;
    return false;
  }
  image->entry = reinterpret_cast<DllEntry>(dlsym(image->dl, "DllMain"));
  return true;
}

// A Windows CE ARM image runs only where its code can: on the 32-bit ARM
// build, in virtual mode.
bool OpenPe(const std::string& dllName, const std::vector<uint8_t>& file, bool realMode, ModuleImage* image,
            DWORD* code) {
  const std::string& path = image->path;
  pe::Image pe;
  std::string why;
  if (!pe::Read(file, &pe, &why)) return Refuse(dllName, path, why, kErrorBadExeFormat, code);
  if (pe.machine != pe::kMachineArm && pe.machine != pe::kMachineThumb)
    return Refuse(dllName, path, "a PE image for machine " + Hex(pe.machine) + ", not ARM", kErrorBadExeFormat, code);
#if !defined(__arm__)
  return Refuse(dllName, path,
                "a Windows CE ARM image runs only on cesim's 32-bit ARM build (scripts/arm/run-arm-tests, under "
                "qemu-arm)",
                kErrorBadExeFormat, code);
#endif
  if (!pe.dll) return Refuse(dllName, path, "a PE image that is not a DLL", kErrorBadExeFormat, code);
  if (pe.hasTls) return Refuse(dllName, path, "it has a TLS directory, which cesim does not set up", kErrorNotSupported, code);
  if (realMode)
    return Refuse(dllName, path,
                  "real mode runs threads in parallel, and a PE module reads its thread's id from the one "
                  "kernel data page: PE modules run in virtual mode only",
                  kErrorNotSupported, code);
  if (!MapKernelPage(&why)) return Refuse(dllName, path, why, kErrorNotSupported, code);
  if (!pe::Map(pe, file, &image->pe, code, &why)) return Refuse(dllName, path, why, *code, code);
  if (image->pe.entryRva) image->entry = reinterpret_cast<DllEntry>(image->pe.base + image->pe.entryRva);
  return true;
}

}  // namespace

bool OpenImage(const std::string& dllName, const std::string& path, bool realMode, ModuleImage* image, DWORD* code) {
  *image = ModuleImage();
  image->path = path;
  std::vector<uint8_t> file;
  if (ReadFile(path, &file) && pe::LooksLikePe(file)) return OpenPe(dllName, file, realMode, image, code);
  return OpenSharedObject(path, image, code);
}

// A shared object must really leave memory: a unique or thread-local symbol
// would keep it resident, and the next load would see the previous load's
// state instead of zeroed memory.
void CloseImage(ModuleImage& image) {
  if (image.IsPe()) {
    pe::Unmap(image.pe);
  } else if (image.dl) {
    dlclose(image.dl);
    if (dlopen(image.path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
      std::fprintf(stderr,
                   "cesim: %s is still in memory after its last FreeLibrary; a reload would not "
                   "start from zeroed module state (look for unique or thread-local symbols)\n",
                   image.path.c_str());
      std::abort();
    }
  }
  image = ModuleImage();
}

FARPROC ImageExport(const ModuleImage& image, const std::string& name) {
  if (!image.IsPe()) return image.dl ? reinterpret_cast<FARPROC>(dlsym(image.dl, name.c_str())) : nullptr;
  auto it = image.pe.exports.find(name);
  return it == image.pe.exports.end() ? nullptr : reinterpret_cast<FARPROC>(image.pe.base + it->second);
}

}  // namespace cesim::core
