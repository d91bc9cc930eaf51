// What a PE module's imports are bound to: the platform functions cesim
// implements, by the DLL that exports them on the device and their name,
// each at a gate (module_calls.h) to cesim's own implementation. The
// wide-string routines are cesim's 2-byte ones; the C library's own
// memcpy, memmove, memset and memcmp serve as coredll's. No binding goes by
// symbol lookup, so no cesim function needs a C name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cesim::pe {

// The address an import of `name` from `dll` (any case) is bound to; 0 when
// cesim does not implement it.
uintptr_t Binding(const std::string& dll, const std::string& name);
// Whether cesim provides `dll` (any case) to PE modules at all.
bool ProvidesDll(const std::string& dll);
// Every name a PE module may import from `dll`, in alphabetical order.
std::vector<std::string> BoundNames(const std::string& dll);

}  // namespace cesim::pe
