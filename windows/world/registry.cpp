// A script's registry edit, as the other program that makes it: one line
// of .reg text for the key ([KEY] creates it, [-KEY] deletes it with its
// subtree) and at most one value line ("name"=DATA or @=DATA, =- deletes
// the value). The data: "text" (\\ and \" escaped), dword:, hex: and
// hex(N): bytes; the bytes of hex(1), hex(2) and hex(7) are UTF-16, a NUL
// added when they do not end in one. The line was checked by cesim's reader
// (the stage runs every scenario there first); what this cannot read is
// answered with the fault.
#include "windows/world/world.h"

#include "windows/host/text.h"

#include <cstdlib>

namespace {

struct Edit {
  HKEY root = NULL;
  std::wstring path;
  bool deleteKey = false;
  bool hasValue = false, deleteValue = false;
  std::wstring name;
  DWORD type = REG_SZ;
  std::string bytes;
};

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = strlen(prefix);
  return text.size() >= n && _strnicmp(text.c_str(), prefix, n) == 0;
}

bool ReadKey(const std::string& line, Edit* edit) {
  if (line.size() < 3 || line[0] != '[' || line.back() != ']') return false;
  std::string key = line.substr(1, line.size() - 2);
  if ((edit->deleteKey = key[0] == '-')) key.erase(0, 1);
  size_t slash = key.find('\\');
  std::string root = key.substr(0, slash);
  if (!_stricmp(root.c_str(), "HKEY_LOCAL_MACHINE") || !_stricmp(root.c_str(), "HKLM")) edit->root = HKEY_LOCAL_MACHINE;
  if (!_stricmp(root.c_str(), "HKEY_CURRENT_USER") || !_stricmp(root.c_str(), "HKCU")) edit->root = HKEY_CURRENT_USER;
  edit->path = Widen(slash == std::string::npos ? "" : key.substr(slash + 1));
  return edit->root != NULL;
}

// "text" with its escapes, from `at` (just after the opening quote); the
// index after the closing quote, or npos.
size_t ReadQuoted(const std::string& line, size_t at, std::string* text) {
  for (; at < line.size(); at++) {
    if (line[at] == '"') return at + 1;
    if (line[at] == '\\' && at + 1 < line.size()) at++;
    *text += line[at];
  }
  return std::string::npos;
}

bool ReadHex(const std::string& data, std::string* bytes) {
  size_t at = 0;
  while (at < data.size()) {
    char* end = NULL;
    unsigned long byte = std::strtoul(data.c_str() + at, &end, 16);
    if (end == data.c_str() + at || byte > 0xFF) return false;
    *bytes += (char)byte;
    at = end - data.c_str();
    while (at < data.size() && (data[at] == ',' || data[at] == ' ')) at++;
  }
  return true;
}

bool ReadData(const std::string& data, Edit* edit) {
  if (data == "-") return edit->deleteValue = true;
  if (!data.empty() && data[0] == '"') {
    std::string text;
    if (ReadQuoted(data, 1, &text) != data.size()) return false;
    std::wstring wide = Widen(text);
    edit->bytes.assign((const char*)wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    return true;
  }
  if (StartsWithNoCase(data, "dword:")) {
    DWORD value = (DWORD)std::strtoul(data.c_str() + 6, NULL, 16);
    edit->type = REG_DWORD;
    edit->bytes.assign((const char*)&value, sizeof value);
    return true;
  }
  size_t colon = data.find(':');
  if (colon == std::string::npos || data.compare(0, 3, "hex") != 0) return false;
  edit->type = colon == 3 ? REG_BINARY : (DWORD)std::strtoul(data.c_str() + 4, NULL, 16);
  if (!ReadHex(data.substr(colon + 1), &edit->bytes)) return false;
  bool isText = edit->type == REG_SZ || edit->type == REG_EXPAND_SZ || edit->type == REG_MULTI_SZ;
  if (isText && (edit->bytes.size() < 2 || edit->bytes.compare(edit->bytes.size() - 2, 2, std::string(2, '\0'))))
    edit->bytes.append(2, '\0');
  return true;
}

bool ReadValue(const std::string& line, Edit* edit) {
  if (line.empty()) return true;
  edit->hasValue = true;
  size_t at;
  if (line[0] == '@') {
    at = 1;
  } else {
    std::string name;
    if (line[0] != '"' || (at = ReadQuoted(line, 1, &name)) == std::string::npos) return false;
    edit->name = Widen(name);
  }
  while (at < line.size() && line[at] == ' ') at++;
  if (at >= line.size() || line[at] != '=') return false;
  std::string data = line.substr(at + 1);
  while (!data.empty() && data[0] == ' ') data.erase(0, 1);
  return ReadData(data, edit);
}

LONG Apply(const Edit& edit) {
  if (edit.deleteKey) {
    LONG result = RegDeleteTreeW(edit.root, edit.path.c_str());
    if (result == ERROR_SUCCESS) result = RegDeleteKeyW(edit.root, edit.path.c_str());
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
  }
  HKEY key;
  LONG result = RegCreateKeyExW(edit.root, edit.path.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
  if (result != ERROR_SUCCESS || !edit.hasValue) return result;
  if (edit.deleteValue) {
    result = RegDeleteValueW(key, edit.name.c_str());
    if (result == ERROR_FILE_NOT_FOUND) result = ERROR_SUCCESS;
  } else {
    result = RegSetValueExW(key, edit.name.c_str(), 0, edit.type, (const BYTE*)edit.bytes.data(), (DWORD)edit.bytes.size());
  }
  RegCloseKey(key);
  return result;
}

}  // namespace

namespace world {

std::string ApplyRegistryEdit(const std::string& keyLine, const std::string& valueLine) {
  Edit edit;
  if (!ReadKey(keyLine, &edit)) return "cannot read the key line " + keyLine;
  if (edit.deleteKey && !valueLine.empty()) return "a deleted key takes no value line";
  if (!ReadValue(valueLine, &edit)) return "cannot read the value line " + valueLine;
  LONG result = Apply(edit);
  return result == ERROR_SUCCESS ? "ok" : "the edit failed with error " + std::to_string(result);
}

}  // namespace world
