// The shared object a run loads as tapmux.dll (--module), checked before
// the run: cesim's loader stops the process when an object outlives its
// last FreeLibrary, which every library the tools themselves run on does.
#pragma once

#include <string>

namespace sim {

// The name dlopen takes for the module given as `path`: one without a
// folder is taken from the current folder, as a file named on a command
// line is, not looked up on the library path.
std::string ModuleFile(const std::string& path);

// Whether the object at `file` (ModuleFile's) is a tapmux module a run can
// load: a readable regular file, not loaded by this process already, that
// loads, exports Init and KeyTrap, and leaves memory when it is closed; or
// a Windows CE DLL, which cesim's loader checks as it loads it.
// False with *error, which names it as `given`.
bool CheckModule(const std::string& file, const std::string& given, std::string* error);

}  // namespace sim
