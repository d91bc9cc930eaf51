// A .cpf file: the CAB that carries a provisioning document to the device,
// holding only _setup.xml, uncompressed (as older devices need), made by
// Debian's gcab (scripts/ensure-packages build installs it).
#pragma once

#include <string>

namespace conf {

// Writes `document` packed as the .cpf file `path`; false with *error
// ("PATH: ..." or what gcab said) when it cannot be made.
bool WriteCpf(const std::string& document, const std::string& path, std::string* error);

}  // namespace conf
