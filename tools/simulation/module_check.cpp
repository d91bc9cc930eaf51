/*
 * Tests by a trial load whether a file can serve as a module. CheckModule runs its tests in a
 * fixed order, since the residency tests before and after the load mean different things. Failures
 * are worded with the path as given.
 */
#include "tools/simulation/module_check.h"

#include "tools/files/read_file.h"

#include <dlfcn.h>

namespace sim {
namespace {

// A Windows CE DLL ("MZ" and a PE image behind it), which cesim's own loader
// maps on the 32-bit ARM build and refuses, saying why, elsewhere.
bool IsPortableExecutable(const std::string& file) {
  std::string bytes, error;
  return files::ReadFile(file, &bytes, &error) && bytes.compare(0, 2, "MZ") == 0;
}

bool Resident(const std::string& file) {
  // RTLD_NOLOAD loads nothing, but a hit still adds a reference that must be closed.
  void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

}  // namespace

std::string ModuleFile(const std::string& path) {
  // dlopen searches the library path for a name without a slash.
  return path.find('/') == std::string::npos ? "./" + path : path;
}

bool CheckModule(const std::string& file, const std::string& given, std::string* error) {
  if (!files::IsReadableFile(file, error)) {
    if (file != given && error->compare(0, file.size(), file) == 0) *error = given + error->substr(file.size());
    return false;
  }
  if (IsPortableExecutable(file)) return true;
  // Must precede the load below, which would make the file resident itself.
  if (Resident(file)) {
    *error = given + ": a library tapmux-sim itself runs on, not a tapmux module";
    return false;
  }
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror clears its message when read, so it is called once.
    const char* why = dlerror();
    *error = given + ": cannot be loaded as a tapmux module (" + (why ? why : "no reason given") + ")";
    return false;
  }
  bool exports = dlsym(handle, "Init") != nullptr && dlsym(handle, "KeyTrap") != nullptr;
  dlclose(handle);
  if (!exports) {
    *error = given + ": exports no Init and KeyTrap, so it is no tapmux module";
    return false;
  }
  if (Resident(file)) {
    *error = given + ": stays in memory after it is unloaded (a unique or thread-local symbol), so a run could not "
                     "load it afresh";
    return false;
  }
  return true;
}

}  // namespace sim
