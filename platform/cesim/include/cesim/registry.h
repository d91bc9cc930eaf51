// cesim's registry for tests and tools: importing .reg files and edits in
// .reg syntax, and exporting a subtree as .reg text. The module never includes
// this; it reaches the registry through the platform calls of ce.h.
#pragma once

#include "cesim/ce.h"

#include <string>
#include <vector>

namespace cesim::reg {

// Imports the text of a .reg file as Windows' import reads it ("REGEDIT4" or
// "Windows Registry Editor Version 5.00" on the first line; UTF-16LE with its
// byte order mark, or else code page 1252; CR LF, LF or CR). Where Windows
// would skip a line it cannot read and import the rest, this refuses the
// whole file: the text is parsed before anything is applied, and on such a
// line nothing is changed and *error is "FILE:LINE: what is wrong" with
// `fileName`. Roots: HKEY_LOCAL_MACHINE (HKLM) and HKEY_CURRENT_USER (HKCU).
// Changes made by an import signal change notifications as the platform
// calls do.
bool ImportText(const std::string& bytes, const std::string& fileName, std::string* error);
bool ImportFile(const std::string& path, std::string* error);

// What Windows' import applies from the same text: the lines it skips are
// skipped, and listed in *skipped as "LINE: what is wrong". False when it
// imports nothing at all (no header). For comparing cesim with Windows.
bool ImportAsWindows(const std::string& bytes, std::vector<std::string>* skipped);

// What a .reg text does line by line, as Windows' import reads it, for a
// tool that points at the line that made a key or set a value: each key
// created or deleted and each value set or deleted, in file order, with the
// line it was read from (a value's first line). The lines Windows skips are
// in *skipped ("LINE: what is wrong"). False when Windows imports nothing.
struct LineRecord {
  size_t line;
  enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
  HKEY root;
  std::vector<std::u16string> path;  // below the root
  std::u16string name;               // of the value; empty for the default value
  DWORD type;
  std::vector<BYTE> data;
};
bool ReadLines(const std::string& bytes, std::vector<LineRecord>* records, std::vector<std::string>* skipped);

// One edit in .reg syntax as another program would make it: a key line
// "[KEY]" or "[-KEY]" alone, or a key line and one value line ("Name"=...,
// "Name"=-), e.g. for a simulator script command. No header; the lines are
// UTF-8, read as lines of a UTF-16 file (hex(2) bytes are UTF-16). On
// failure nothing is changed and *error says what is wrong (no file or line).
bool ApplyEdit(const std::string& keyLine, const std::string& valueLine, std::string* error);

// The same parsing as ImportText and ApplyEdit, with nothing applied (a tool
// checks its input before it boots the device). CheckText gives the line of
// the text, counted from 1, in *line and what is wrong in *error.
bool CheckText(const std::string& bytes, size_t* line, std::string* error);
bool CheckEdit(const std::string& keyLine, const std::string& valueLine, std::string* error);

// The key `path` under `root` and its subtree as "Windows Registry Editor
// Version 5.00" text, in enumeration order; empty when the key does not
// exist. Export gives it in UTF-8 with LF line ends, for reading; ExportFile
// as Windows' registry editor writes a .reg file (UTF-16LE with its byte
// order mark, CR LF), which ImportText reads back to the same tree.
std::string Export(HKEY root, const std::u16string& path);
std::string ExportFile(HKEY root, const std::u16string& path);

}  // namespace cesim::reg
