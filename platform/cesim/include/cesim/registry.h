// cesim's registry for tests and tools: importing .reg files and edits in
// .reg syntax, and exporting a subtree as .reg text. The module never includes
// this; it reaches the registry through the platform calls of ce.h.
#pragma once

#include <cesim/ce.h>

#include <string>

namespace cesim::reg {

// Imports the text of a .reg file ("REGEDIT4" or "Windows Registry Editor
// Version 5.00"; UTF-8 with or without BOM, or UTF-16LE with BOM; CRLF or LF).
// The whole text is parsed before anything is applied: on a malformed line
// nothing is changed and *error is "FILE:LINE: what is wrong" with `fileName`.
// Roots: HKEY_LOCAL_MACHINE (HKLM) and HKEY_CURRENT_USER (HKCU). Changes made
// by an import signal change notifications as the platform calls do.
bool ImportText(const std::string& bytes, const std::string& fileName, std::string* error);
bool ImportFile(const std::string& path, std::string* error);

// One edit in .reg syntax as another program would make it: a key line
// "[KEY]" or "[-KEY]" alone, or a key line and one value line ("Name"=...,
// "Name"=-), e.g. for a simulator script command. No header. On failure
// nothing is changed and *error says what is wrong (no file or line).
bool ApplyEdit(const std::string& keyLine, const std::string& valueLine, std::string* error);

// The same parsing as ImportText and ApplyEdit, with nothing applied (a tool
// checks its input before it boots the device). CheckText gives the line of
// the text, counted from 1, in *line and what is wrong in *error.
bool CheckText(const std::string& bytes, size_t* line, std::string* error);
bool CheckEdit(const std::string& keyLine, const std::string& valueLine, std::string* error);

// The .reg text ("Windows Registry Editor Version 5.00", LF line ends) of the
// key `path` under `root` and its subtree, in enumeration order; empty when
// the key does not exist. For debugging; ImportText reads it back.
std::string Export(HKEY root, const std::u16string& path);

}  // namespace cesim::reg
