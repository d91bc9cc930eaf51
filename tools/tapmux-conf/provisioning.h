// Provisioning documents: the registry tree as the XML that the device's
// configuration manager applies (a wap-provisioningdoc of the Registry
// configuration service provider), for a .cpf file or RapiConfig. cesim
// applies one as the device does (cesim/provisioning.h).
#pragma once

#include "tools/tapmux-conf/document.h"
#include "tools/tapmux-conf/reg_tree.h"

#include <string>
#include <vector>

namespace conf {

// The document that does what the .reg text `reg` does, line for line
// (its records, cesim::reg::ReadLines): a key deleted is a nocharacteristic,
// a key created a characteristic with its whole path, holding a parm for
// each value set (every one with its datatype, "integer" for a REG_DWORD
// and "string" for a REG_SZ) and a noparm for each value deleted. A number
// of 2^31 or more is written as the negative number with the same bits, a
// text in UTF-8 with XML's escapes, and a tab, line feed or carriage
// return as a character reference, which an XML reader keeps (it reads a
// literal one in an attribute as a space). False with an error at the line
// of each record the document cannot carry: a character XML cannot hold
// (a control character but those three, a UTF-16 unit out of its pair,
// U+FFFE, U+FFFF), a value of another type, a string with a NUL inside,
// the default value.
bool ProvisioningOfReg(const std::string& reg, std::string* document, std::vector<Error>* errors);

// The document of `tree` (its name the path under HKEY_LOCAL_MACHINE),
// that of its .reg file (RegFile): the whole tree deleted first, then each
// key with its values. False with an error at the place of each key or
// value the document cannot carry, in the file's order. Boots a scratch
// device for the .reg file.
bool Provisioning(const RegKey& tree, std::string* document, std::vector<Error>* errors);

// The document that deletes the key `path` under HKEY_LOCAL_MACHINE with
// its subtree, and does nothing else.
std::string RemovalDocument(const std::u16string& path);

}  // namespace conf
