// What a registry key of the configuration holds, as the decompiler reads
// it: the table's rows through the module's own readers (so each is what
// the loader takes), how each is stored, and every value and subkey name,
// for what the module leaves unread.
#pragma once

#include "config/values.h"

#include "cesim/ce.h"

#include <string>
#include <vector>

namespace conf {

// An open key, closed when it goes; null when it cannot be opened.
class OpenedKey {
 public:
  explicit OpenedKey(const std::u16string& path);  // under HKEY_LOCAL_MACHINE
  ~OpenedKey();
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;
  HKEY get() const { return key_; }
  explicit operator bool() const { return key_ != NULL; }

 private:
  HKEY key_ = NULL;
};

struct StoredRow {
  const ValueDef* def = nullptr;
  bool present = false;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  DWORD number = 0;     // as the module reads it (absent: the table's default); a flag as 0 or 1
  std::u16string text;    // as the module reads it, a TypeText's escapes converted
  std::u16string stored;  // as the module reads it before that conversion
  bool used = false;    // a readable field stands for it

  bool IsDefault() const;  // reads as an absent value does
  // A number the module read from data of 4 bytes or fewer (more give the
  // preset: the setting keeps the value in force).
  bool Read() const;
  // How it is stored, when that is not how the compiler stores it ("" when
  // it is): "REG_SZ "6"", "REG_BINARY of 2 bytes".
  std::string Oddity() const;
  std::string Name() const;
};

class StoredRows {
 public:
  StoredRows(HKEY key, const std::vector<const ValueDef*>& rows);
  StoredRow& operator[](const WCHAR* name);
  std::vector<StoredRow>& All() { return rows_; }

  // "Name = value" for each row no readable field stands for, as the
  // registry holds it (a text as stored): with `settings`, each that is
  // read; otherwise each that does not read as the default.
  std::vector<std::string> RawFields(bool settings) const;
  // A comment for each row stored otherwise than the compiler stores it.
  std::vector<std::string> Oddities() const;

 private:
  std::vector<StoredRow> rows_;
};

// The names of the values or subkeys of `key`, of any length, in the order
// the registry enumerates them.
std::vector<std::u16string> ValueNames(HKEY key);
std::vector<std::u16string> SubkeyNames(HKEY key);
// What the value `name` holds, for a comment: "REG_DWORD 0x1", "REG_SZ "x"".
std::string DescribeValue(HKEY key, const std::u16string& name);
// Names compare as the registry compares them: ASCII letters folded.
bool SameName(const std::u16string& a, const std::u16string& b);

}  // namespace conf
