/*
 * Walks a registry subtree depth first and turns it into text lines. DumpTree opens a key, appends
 * its K line, lets DumpValues append the V lines, then gathers the subkey names and calls itself
 * for each by a longer path from the same root. Lines are added behind what the vector already
 * holds, so several trees can share one list.
 */
#include "tests/reg_differential/tree_dump.h"

#include <cstdio>

namespace regdiff {

namespace {

#if defined(_WIN32)
const REGSAM kRead = KEY_READ | KEY_WOW64_32KEY;  // the view of the 32-bit reg.exe, whatever this build
#else
const REGSAM kRead = KEY_READ;
#endif

const WCHAR* AsWchar(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
std::u16string Units(const WCHAR* s, DWORD n) {
  return std::u16string(reinterpret_cast<const char16_t*>(s), n);
}

std::string Hex(const BYTE* data, DWORD size) {
  std::string out;
  char buf[4];
  for (DWORD k = 0; k < size; k++) {
    std::snprintf(buf, sizeof buf, "%02x", data[k]);
    out += buf;
  }
  return size ? out : "-";
}

void DumpValues(HKEY key, const std::string& label, std::vector<std::string>* lines) {
  std::vector<WCHAR> name(16384);
  std::vector<BYTE> data(4096);
  for (DWORD i = 0;;) {
    DWORD nameSize = (DWORD)name.size(), size = (DWORD)data.size(), type = 0;
    LONG r = RegEnumValueW(key, i, name.data(), &nameSize, nullptr, &type, data.data(), &size);
    if (r == ERROR_MORE_DATA) {
      // On this result size holds the bytes the value needs. i stays put, so the same value is
      // read again into the larger buffer.
      data.resize(size + 1);
      continue;
    }
    if (r != ERROR_SUCCESS) return;
    char typeText[16];
    std::snprintf(typeText, sizeof typeText, "%lx", (unsigned long)type);
    lines->push_back("V " + label + " " + Escape(Units(name.data(), nameSize)) + " " + typeText + " " +
                     Hex(data.data(), size));
    i++;
  }
}

}  // namespace

std::string Escape(const std::u16string& name) {
  if (name.empty()) return "\\e";
  std::string out;
  for (char16_t c : name) {
    char buf[8];
    if (c == u'\\') {
      out += "\\\\";
    } else if (c > 0x20 && c < 0x7F) {
      out += (char)c;
    } else {
      std::snprintf(buf, sizeof buf, "\\u%04x", (unsigned)c);
      out += buf;
    }
  }
  return out;
}

bool DumpTree(HKEY root, const std::u16string& path, const std::string& label,
              std::vector<std::string>* lines) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, AsWchar(path), 0, kRead, &key) != ERROR_SUCCESS) return false;
  lines->push_back("K " + label);
  DumpValues(key, label, lines);
  std::vector<std::u16string> subkeys;
  WCHAR name[1024];  // Windows creates key names longer than the 255 characters it documents
  for (DWORD i = 0;; i++) {
    DWORD size = 1024;
    if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.push_back(Units(name, size));
  }
  // Closed before the recursion, so a deep tree holds one open handle at a time. A subkey that
  // cannot be opened adds no lines and does not stop its siblings.
  RegCloseKey(key);
  for (const std::u16string& sub : subkeys)
    DumpTree(root, path.empty() ? sub : path + u"\\" + sub, label + "\\" + Escape(sub), lines);
  return true;
}

}  // namespace regdiff
