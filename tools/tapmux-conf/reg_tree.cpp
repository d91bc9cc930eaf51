/*
 * Builds a registry tree in memory, finds the source position of a key or value in it, and turns
 * it into .reg text. For the text, the tree is written into the registry of a scratch device,
 * exported from there, and given a section in front that deletes the old key. The device must stay
 * up until the export is done.
 */
#include "tools/tapmux-conf/reg_tree.h"

#include "cesim/device.h"
#include "cesim/registry.h"

#include "platform/text/ascii_case.h"
#include "platform/text/utf8.h"

#include <algorithm>

namespace conf {
namespace {

bool SameName(const std::u16string& a, const std::u16string& b) { return text::AsciiUpper(a) == text::AsciiUpper(b); }

}  // namespace

RegKey& RegKey::Subkey(const std::u16string& subkeyName) {
  // Matches the exact spelling, unlike PlaceIn, which ignores ASCII case. The reference returned
  // points into the vector, so adding another subkey to the same parent can invalidate it.
  for (RegKey& key : subkeys)
    if (key.name == subkeyName) return key;
  subkeys.push_back(RegKey{subkeyName, {}, {}, at});
  return subkeys.back();
}

void RegKey::SetNumber(const std::u16string& valueName, DWORD number, Position from) {
  values.push_back(RegValue{valueName, REG_DWORD,
                            {(BYTE)number, (BYTE)(number >> 8), (BYTE)(number >> 16), (BYTE)(number >> 24)},
                            from.line ? from : at});
}

void RegKey::SetText(const std::u16string& valueName, const std::u16string& text, Position from) {
  RegValue value{valueName, REG_SZ, {}, from.line ? from : at};
  for (char16_t c : text + u'\0') {
    value.data.push_back((BYTE)c);
    value.data.push_back((BYTE)(c >> 8));
  }
  values.push_back(value);
}

Position PlaceIn(const RegKey& tree, const std::vector<std::u16string>& path, const std::u16string* valueName) {
  std::vector<std::u16string> root;
  // Splits the tree's name at its backslashes: "A\B" gives "A", then "B" when no further backslash
  // is found, which ends the loop.
  for (size_t start = 0, slash = 0; slash != std::u16string::npos; start = slash + 1) {
    slash = tree.name.find(u'\\', start);
    root.push_back(tree.name.substr(start, slash == std::u16string::npos ? slash : slash - start));
  }
  // The size test must come first, since std::equal reads as many parts of `path` as the root has.
  if (path.size() < root.size() || !std::equal(root.begin(), root.end(), path.begin(), SameName)) return tree.at;
  const RegKey* key = &tree;
  for (size_t i = root.size(); i < path.size(); i++) {
    auto sub = std::find_if(key->subkeys.begin(), key->subkeys.end(),
                            [&](const RegKey& k) { return SameName(k.name, path[i]); });
    if (sub == key->subkeys.end()) break;
    key = &*sub;
  }
  if (valueName != nullptr)
    for (const RegValue& value : key->values)
      if (SameName(value.name, *valueName)) return value.at;
  return key->at;
}

ScratchDevice::ScratchDevice() { cesim::Boot(); }
ScratchDevice::~ScratchDevice() { cesim::Shutdown(); }

// A key that cannot be created is left out with its whole subtree, and no error is reported.
void WriteTree(HKEY parent, const RegKey& key) {
  HKEY handle = NULL;
  if (RegCreateKeyExW(parent, key.name.c_str(), 0, NULL, 0, 0, NULL, &handle, NULL) != ERROR_SUCCESS) return;
  for (const RegValue& value : key.values)
    RegSetValueExW(handle, value.name.c_str(), 0, value.type, value.data.data(), (DWORD)value.data.size());
  for (const RegKey& subkey : key.subkeys) WriteTree(handle, subkey);
  RegCloseKey(handle);
}

std::string RegFile(const RegKey& tree) {
  ScratchDevice device;
  WriteTree(HKEY_LOCAL_MACHINE, tree);
  std::string deletion = "\n[-HKEY_LOCAL_MACHINE\\" + text::Narrow(tree.name) + "]\n";
  std::string text = cesim::reg::Export(HKEY_LOCAL_MACHINE, tree.name);
  // Windows reads a file without a byte order mark in its ANSI code page,
  // and the hex(1) data of such a file as ANSI text too.
  bool ascii = text.find("hex(") == std::string::npos;
  for (char c : text) ascii = ascii && (unsigned char)c < 0x80;
  // Goes in after the export's first line, its header, and before the first exported key; after
  // them it would delete what the file had just set.
  if (ascii) return text.insert(text.find('\n') + 1, deletion);
  std::string wide = cesim::reg::ExportFile(HKEY_LOCAL_MACHINE, tree.name);
  std::string lines;
  // Each character gets a zero high byte and a line feed becomes CR LF, to match the UTF-16LE
  // export. The length 4 is needed because a plain C string would end at the first NUL.
  for (char c : deletion) lines += c == '\n' ? std::string("\r\0\n\0", 4) : std::string(1, c) + '\0';
  return wide.insert(wide.find(std::string("\r\0\n\0", 4)) + 4, lines);
}

}  // namespace conf
