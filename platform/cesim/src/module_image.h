// What a registered device DLL's file becomes in memory: a shared object
// (dlopen'ed, its extern "C" DllMain) or a Windows CE PE image (mapped and
// bound by cesim, its entry point from its header), with its exports by name.
// Called without the state lock.
#pragma once

#include "platform/cesim/src/pe_map.h"

#include "cesim/ce.h"

#include <string>

namespace cesim::core {

using DllEntry = BOOL (*)(HANDLE, DWORD, LPVOID);

struct ModuleImage {
  std::string path;
  void* dl = nullptr;  // a shared object
  pe::Mapped pe;       // or a PE image
  DllEntry entry = nullptr;
  bool IsPe() const { return pe.base != nullptr; }
};

// Opens `path` as `dllName` (for messages). On failure returns false with the
// platform's error code, having said why on stderr. `realMode`: the scheduler
// runs threads in parallel, which a PE image cannot run under (kernel_page.h).
bool OpenImage(const std::string& dllName, const std::string& path, bool realMode, ModuleImage* image, DWORD* code);
// Unloads it; a shared object must really leave memory.
void CloseImage(ModuleImage& image);
// An export by name, or null.
FARPROC ImageExport(const ModuleImage& image, const std::string& name);

}  // namespace cesim::core
