/*
 * Reads a key's values twice over, as the raw bytes stored and as the configuration loader's own
 * functions read them, and tells where the two disagree. The StoredRows constructor does all the
 * reading for a table of rows; the other methods work on that copy. RawFields passes over rows
 * marked used, so they must be marked before it is called.
 */
#include "tools/tapmux-conf/stored_rows.h"

#include "tools/tapmux-conf/toml_text.h"

#include "config/loader.h"
#include "config/registry_values.h"

#include "platform/text/ascii_case.h"
#include "platform/text/utf8.h"

#include <cstdio>

namespace conf {
namespace {

bool IsText(const ValueDef& def) { return def.Kind == StringKind || def.Kind == EscapedKind; }

std::string TypeName(DWORD type) {
  static const char* const names[] = {"REG_NONE", "REG_SZ", "REG_EXPAND_SZ", "REG_BINARY", "REG_DWORD",
                                      "REG_DWORD_BIG_ENDIAN", "REG_LINK", "REG_MULTI_SZ"};
  return type < 8 ? names[type] : "type " + std::to_string(type);
}

// An odd last byte is dropped, so callers that care test the size of the data themselves.
std::u16string Units(const std::vector<BYTE>& data) {
  std::u16string units;
  for (size_t i = 0; i + 1 < data.size(); i += 2) units += (char16_t)(data[i] | data[i + 1] << 8);
  return units;
}

// Shows the content only of a 4-byte REG_DWORD (10 00 00 00 gives "REG_DWORD 0x10") or of a
// well-formed REG_SZ of at most 64 units with its NUL. Other data gets its type and size, which
// keeps a comment short.
std::string Describe(DWORD type, const std::vector<BYTE>& data) {
  char number[16];
  if (type == REG_DWORD && data.size() == 4) {
    std::snprintf(number, sizeof number, "0x%X",
                  (unsigned)(data[0] | data[1] << 8 | data[2] << 16 | (DWORD)data[3] << 24));
    return "REG_DWORD " + std::string(number);
  }
  std::u16string units = Units(data);
  if (type == REG_SZ && data.size() % 2 == 0 && !units.empty() && units.find(u'\0') == units.size() - 1 &&
      units.size() <= 64)
    return "REG_SZ " + TomlText(units.substr(0, units.size() - 1));
  return TypeName(type) + " of " + std::to_string(data.size()) + " bytes";
}

// Asks for the size first, then for the data. On false the value could not be read and *data is
// untouched.
bool Query(HKEY key, const std::u16string& name, DWORD* type, std::vector<BYTE>* data) {
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), NULL, type, NULL, &size) != ERROR_SUCCESS) return false;
  data->assign(size, 0);
  RegQueryValueExW(key, name.c_str(), NULL, type, data->data(), &size);
  return true;
}

std::vector<std::u16string> Names(HKEY key, bool subkeys) {
  std::vector<std::u16string> names;
  for (DWORD index = 0;; index++) {
    WCHAR name[16384];
    // Set again on each round, because the call replaces the buffer's size with the length of the
    // name.
    DWORD length = 16384;
    LONG result = subkeys ? RegEnumKeyExW(key, index, name, &length, NULL, NULL, NULL, NULL)
                          : RegEnumValueW(key, index, name, &length, NULL, NULL, NULL, NULL);
    // Any error ends the list, the one for no more entries included.
    if (result != ERROR_SUCCESS) return names;
    names.push_back(std::u16string(name, length));
  }
}

}  // namespace

OpenedKey::OpenedKey(const std::u16string& path) {
  // A NULL handle marks a key that did not open, and the destructor then closes nothing.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key_) != ERROR_SUCCESS) key_ = NULL;
}

OpenedKey::~OpenedKey() {
  if (key_) RegCloseKey(key_);
}

// Numbers compare by their 32 bits, so a default of -1 equals a stored 0xFFFFFFFF.
bool StoredRow::IsDefault() const { return IsText(*def) ? text.empty() : number == (DWORD)def->Default; }

bool StoredRow::Read() const { return present && data.size() <= 4; }

std::string StoredRow::Oddity() const {
  if (!present) return "";
  if (IsText(*def)) {
    std::u16string units = Units(data);
    // At most 2048 bytes, which is 1024 units with the NUL, and the only NUL must be the last
    // unit.
    bool plain = type == REG_SZ && data.size() % 2 == 0 && data.size() <= 2048 && !units.empty() &&
                 units.find(u'\0') == units.size() - 1;
    return plain ? "" : Describe(type, data);
  }
  return type == REG_DWORD && data.size() == 4 ? "" : Describe(type, data);
}

std::string StoredRow::Name() const { return text::Narrow(def->Name); }

StoredRows::StoredRows(HKEY key, const std::vector<const ValueDef*>& rows) {
  for (const ValueDef* def : rows) {
    StoredRow row;
    // Keeps the pointer, so the definitions must outlive the rows.
    row.def = def;
    row.present = Query(key, def->Name, &row.type, &row.data);
    if (IsText(*def)) {
      WCHAR text[StringValueChars];
      DWORD length = ReadStringValue(key, def->Name, text);
      // Must be copied before ConvertTextEscapes, which changes the buffer in place. `stored`
      // keeps the escapes as written and `text` has them converted.
      row.stored.assign(text, length);
      if (def->Kind == EscapedKind) ConvertTextEscapes(text, &length);
      row.text.assign(text, length);
    } else {
      row.number = ReadNumber(key, def->Name, (DWORD)def->Default);
      // Any nonzero flag becomes 1, so a stored 5 equals a default of 1.
      if (def->Kind == FlagKind) row.number = row.number != 0;
    }
    rows_.push_back(row);
  }
}

StoredRow& StoredRows::operator[](const WCHAR* name) {
  // Wraps one name in a string so that the characters are compared and not the pointers.
  for (StoredRow& row : rows_)
    if (std::u16string(row.def->Name) == name) return row;
  return rows_.front();  // every caller names a row of its own level
}

std::vector<std::string> StoredRows::RawFields(bool settings) const {
  std::vector<std::string> fields;
  for (const StoredRow& row : rows_) {
    // With `settings` a row is kept even at its default, as long as Read holds; without it, a row
    // at its default is dropped even if it is stored.
    if (row.used || (settings ? !row.Read() : row.IsDefault())) continue;
    std::string value;
    if (IsText(*row.def)) {
      // Writes the text with its escapes unconverted, so that a later reading converts them once.
      value = TomlText(row.stored);
    } else if (row.def->Kind == FlagKind) {
      value = row.number ? "true" : "false";
    } else {
      // The same bits print by the row's sign: 0xFFFFFFFF is 4294967295 when unsigned and -1
      // otherwise.
      value = row.def->Unsigned ? std::to_string(row.number) : std::to_string((LONG)row.number);
    }
    fields.push_back(row.Name() + " = " + value);
  }
  return fields;
}

std::vector<std::string> StoredRows::Oddities() const {
  std::vector<std::string> comments;
  for (const StoredRow& row : rows_) {
    std::string oddity = row.Oddity();
    if (oddity.empty()) continue;
    // For a number row holding 8 bytes of REG_BINARY, Read is false, and the comment says it is
    // stored as "REG_BINARY of 8 bytes" and read as if it were absent.
    std::string read = IsText(*row.def) ? "reads " + TomlText(row.text)
                       : !row.Read()     ? "reads it as if it were absent"
                                         : "reads " + std::to_string((LONG)row.number);
    comments.push_back(row.Name() + " is stored as " + oddity + ": the module " + read);
  }
  return comments;
}

std::vector<std::u16string> ValueNames(HKEY key) { return Names(key, false); }
std::vector<std::u16string> SubkeyNames(HKEY key) { return Names(key, true); }

std::string DescribeValue(HKEY key, const std::u16string& name) {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  // A value that cannot be queried gives an empty string.
  return Query(key, name, &type, &data) ? Describe(type, data) : "";
}

// Folds ASCII letters only; other characters must match exactly.
bool SameName(const std::u16string& a, const std::u16string& b) {
  return text::AsciiUpper(a) == text::AsciiUpper(b);
}

}  // namespace conf
