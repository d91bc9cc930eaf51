// cesim's provisioning documents for tests and tools: a wap-provisioningdoc
// of the Registry configuration service provider (the XML a .cpf file
// carries as _setup.xml), applied as the device's configuration manager
// applies it:
//
//   <wap-provisioningdoc>
//     <characteristic type="Registry">
//       <nocharacteristic type="HKLM\Software\Quorvane"/>      the key with its subtree deleted
//       <characteristic type="HKLM\Software\Quorvane\Keys\6">  the key created
//         <parm name="Active" value="1" datatype="integer"/>   a value set: integer or string
//         <noparm name="Old"/>                                 a value deleted
//       </characteristic>
//     </characteristic>
//   </wap-provisioningdoc>
//
// in the document's order. An integer is a signed 32-bit number in decimal,
// stored as REG_DWORD with the same bits; a string is stored as REG_SZ.
// Roots: HKLM and HKCU. Anything else a document may hold (other service
// providers, other data types, other elements or attributes) is refused
// with its line, and so is a document that is not well-formed XML in UTF-8:
// the whole document is read before anything is applied.
#pragma once

#include "cesim/registry.h"

#include <string>
#include <vector>

namespace cesim::prov {

// Whether `bytes` has the form of an XML document: "<" first, after a byte
// order mark and white space (no .reg file and no TOML file begins so).
bool IsDocument(const std::string& bytes);

// What the document does, element by element: each key created or deleted
// and each value set or deleted, with the line of its element. False with
// the line and what is wrong when the configuration manager would refuse it.
bool ReadRecords(const std::string& bytes, std::vector<reg::LineRecord>* records, size_t* line,
                 std::string* error);

// Applies the document; on a refusal nothing is changed and *error is
// "FILE:LINE: what is wrong" with `fileName`. Changes signal change
// notifications as the platform calls do.
bool Import(const std::string& bytes, const std::string& fileName, std::string* error);

}  // namespace cesim::prov
