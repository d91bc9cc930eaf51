// What the compiler shares between its parts: the findings so far, the key
// table, the values one registry key is given, and the readers of a TOML
// value of each kind, which report what is wrong where the value stands.
#pragma once

#include "tools/tapmux-conf/document.h"
#include "tools/tapmux-conf/format.h"
#include "tools/names/key_table.h"
#include "tools/tapmux-conf/reg_tree.h"

#include <cstdint>
#include <string>
#include <vector>

namespace conf {

struct Context {
  std::vector<Error>* errors;
  KeyTable keys;
  void Fail(Position at, const std::string& what) { errors->push_back(Error{at, what}); }
};

// The values one registry key is given, a row of the table each: by a
// readable field or by the registry name, never both. Writing gives every
// row, in the table's order, the value given, else a default of the
// format's, else the table's (settings only as given: an absent setting
// keeps the value in force).
class ValueSet {
 public:
  explicit ValueSet(std::vector<const ValueDef*> rows) : rows_(std::move(rows)), given_(rows_.size()) {}

  // Gives the row its value from `field` at `at`; false, with an error,
  // when a field gave it already.
  bool Set(const WCHAR* row, DWORD number, const std::string& field, Position at, Context& context);
  bool SetText(const WCHAR* row, const std::u16string& text, const std::string& field, Position at,
               Context& context);
  // The row's value unless one is given.
  void Default(const WCHAR* row, DWORD number);

  bool Has(const WCHAR* row) const;
  DWORD Number(const WCHAR* row) const;  // the value given, else 0
  const std::string& Field(const WCHAR* row) const;

  // Writes into `key`; `everyRow` false writes only the rows given.
  void Write(RegKey& key, bool everyRow) const;

  const std::vector<const ValueDef*>& Rows() const { return rows_; }

 private:
  struct Given {
    bool set = false, byDefault = false;
    DWORD number = 0;
    std::u16string text;
    std::string field;
    Position at;
  };
  size_t Index(const WCHAR* row) const;
  bool Claim(const WCHAR* row, const std::string& field, Position at, Context& context);

  std::vector<const ValueDef*> rows_;
  std::vector<Given> given_;
};

// Readers: true with the value, or false with an error at the value.
// A text is a string, or an array of UTF-16 units (1 to 0xFFFF), of at most
// `maxUnits` units and without NUL.
bool ReadText(const Node& node, size_t maxUnits, std::u16string* text, Context& context);
bool ReadBool(const Node& node, bool* value, Context& context);
bool ReadInteger(const Node& node, int64_t low, int64_t high, int64_t* value, Context& context);
// A whole number of milliseconds; "700ms" and 0.7 are refused with the fix "write 700".
bool ReadMilliseconds(const Node& node, int64_t low, int64_t high, int64_t* value, Context& context);
bool ReadNumber(const Node& node, int64_t low, int64_t high, bool milliseconds, int64_t* value, Context& context);
bool ReadWord(const Node& node, const std::vector<Word>& words, LONG* number, Context& context);
// A virtual key: an integer, or a string with its name or "0x" code.
bool ReadVirtualKey(const Node& node, int64_t low, int64_t high, int64_t* code, Context& context);
// Whether `node` is a table; else an error: `what` needs a table.
bool IsTable(const Node& node, const std::string& what, Context& context);

// A raw field: `entry` names a row of `set` by its registry name and gives
// it as the registry holds it (any 32-bit number, a flag as 0 or 1, a text).
// False when it names no row of the set.
bool RawField(const Entry& entry, ValueSet& set, Context& context);

// Reports a field no part of the format knows, with the nearest of `known`
// (or, when none is near, the readable ones).
void UnknownField(const Entry& entry, const std::string& where, std::vector<std::string> known, Context& context);
// What is wrong with a virtual key of no known name, with the nearest names.
std::string UnknownVirtualKey(const std::string& word, const Context& context);
// The registry names of `set`'s rows (the raw fields).
std::vector<std::string> RawNames(const ValueSet& set);

// The most UTF-16 units of a string value and of a value name the module
// reads (1023 and 511), and of a key name (255).
const size_t kTextUnits = 1023;
const size_t kValueNameUnits = 511;
const size_t kKeyNameUnits = 255;

}  // namespace conf
