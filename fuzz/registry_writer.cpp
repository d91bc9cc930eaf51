/*
 * Writes registry keys and values under HKEY_LOCAL_MACHINE and turns fuzzer bytes into the names,
 * types and data to write. SetNumber and SetText pack their argument into bytes and go through
 * SetValue. The Pick functions draw from one shared FuzzedDataProvider, so the order of calls
 * decides what each later pick yields, and a type has to be picked before the data that suits it.
 */
#include "fuzz/registry_writer.h"
#include "platform/text/utf8.h"

#include "platform/platform.h"

#include <cstring>

const std::vector<std::string> LoaderValueNames = {
    "KeyPressTimeout", "DoubleClickTimeout", "VibrateOnKeyPress", "VibrateOnAction",
    "ProcessOnLock",   "Active",             "ProcessKey",        "MatchType",
    "WindowText",      "KeyMode",            "KeyMapCode",        "KeyRepeatInterval",
    "RepeatKey",       "ActionType",         "Path",              "Argument",
    "KeyCode",         "Target",             "Ctrl",              "Shift",
    "Alt",             "Win",                "RWin",              "Text",
    "Method",          "Class",              "Minimize",          "Discoverable",
    "PowerType",       "RotationType",       "RotationAngle"};

namespace {

// The caller closes the key it gets. NULL stands for any failure, so a missing key and a refused
// open look alike to SubkeyCount and HasSubkey.
HKEY Open(const WString& path) {
  HKEY key = NULL;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) return NULL;
  return key;
}

}  // namespace

bool CreateKey(const WString& path) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, NULL, 0, 0, NULL, &key, NULL) !=
      ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

// Creates the key when it is missing, so setting a value on a deleted path brings the path back. A
// refusal is dropped silently.
void SetValue(const WString& path, const WString& name, DWORD type, const std::vector<BYTE>& data) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, NULL, 0, 0, NULL, &key, NULL) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExW(key, name.c_str(), 0, type, data.empty() ? NULL : data.data(), (DWORD)data.size());
  RegCloseKey(key);
}

void SetNumber(const WString& path, const WString& name, DWORD value) {
  std::vector<BYTE> data(4);
  std::memcpy(data.data(), &value, 4);
  SetValue(path, name, REG_DWORD, data);
}

void SetText(const WString& path, const WString& name, const WString& text) {
  // The extra unit stores the NUL too: "w" becomes 4 bytes.
  std::vector<BYTE> data((text.size() + 1) * sizeof(WCHAR));
  std::memcpy(data.data(), text.c_str(), data.size());
  SetValue(path, name, REG_SZ, data);
}

void DeleteTree(const WString& path) { RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str()); }

long SubkeyCount(const WString& path) {
  HKEY key = Open(path);
  if (!key) return -1;
  long count = 0;
  for (;; count++) {
    WCHAR name[256];
    // Set anew each round because the call overwrites it with the length of the name returned; 256
    // units hold a 255-unit name and its NUL.
    DWORD length = 256;
    if (RegEnumKeyExW(key, (DWORD)count, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  return count;
}

bool HasSubkey(const WString& path, const WString& name) {
  HKEY key = Open(path + u"\\" + name);
  if (key) RegCloseKey(key);
  return key != NULL;
}


WString PickText(FuzzedDataProvider& in, const std::vector<std::string>& words, size_t maxUnits) {
  // Words win three times in four. With the input used up the draw gives 0, so the loop below adds
  // nothing and the result is "x".
  if (!words.empty() && in.ConsumeIntegralInRange<int>(0, 3) != 0)
    return text::Widen(words[in.ConsumeIntegralInRange<size_t>(0, words.size() - 1)]);
  size_t units = in.ConsumeIntegralInRange<size_t>(1, maxUnits);
  WString text;
  for (size_t i = 0; i < units && in.remaining_bytes() > 0; i++) {
    WCHAR c = in.ConsumeIntegral<uint16_t>();
    text += c == 0 ? WCHAR('x') : c;
  }
  if (text.empty()) text = u"x";
  return text;
}

DWORD PickNumber(FuzzedDataProvider& in) {
  static const DWORD Interesting[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xFFFFFFFF,
                                      0x7FFFFFFF, 0x80000000, 65, 115, 300, 100000};
  if (in.ConsumeBool()) return Interesting[in.ConsumeIntegralInRange<size_t>(0, std::size(Interesting) - 1)];
  return in.ConsumeIntegral<DWORD>();
}

DWORD PickType(FuzzedDataProvider& in) {
  static const DWORD Types[] = {REG_DWORD, REG_SZ, REG_BINARY, REG_MULTI_SZ, REG_NONE, REG_EXPAND_SZ};
  if (in.ConsumeIntegralInRange<int>(0, 7) == 0) return in.ConsumeIntegral<DWORD>();
  return Types[in.ConsumeIntegralInRange<size_t>(0, std::size(Types) - 1)];
}

// Strings of the lengths around the loader's 2048-byte buffer come up often.
std::vector<BYTE> PickData(FuzzedDataProvider& in, DWORD type) {
  static const size_t Sizes[] = {0, 1, 2, 3, 5, 8, 2046, 2047, 2048, 2049, 2050, 4096};
  if (type == REG_DWORD && in.ConsumeBool()) {
    DWORD value = PickNumber(in);
    std::vector<BYTE> data(4);
    std::memcpy(data.data(), &value, 4);
    return data;
  }
  // A REG_DWORD that lost the draw above also lands here, so numbers of the wrong size come up
  // too.
  size_t size = in.ConsumeBool() ? Sizes[in.ConsumeIntegralInRange<size_t>(0, std::size(Sizes) - 1)]
                                 : in.ConsumeIntegralInRange<size_t>(0, 64);
  std::vector<BYTE> data(size, 0);
  BYTE fill = in.ConsumeIntegral<BYTE>();
  // One input byte fills any size: even bytes count up from it and wrap, odd bytes repeat it. A
  // fill of 0x41 gives 41 41 42 41 43 41.
  for (size_t i = 0; i < size; i++) data[i] = (BYTE)(fill + (i % 2 ? 0 : i / 2));
  // The size test keeps size - 2 from wrapping below zero.
  if ((type == REG_SZ || type == REG_EXPAND_SZ) && size >= 2 && in.ConsumeBool())
    data[size - 1] = data[size - 2] = 0;  // terminated
  return data;
}
