#include "tools/tapmux-conf/compile_values.h"

#include "tools/scenario/nearest.h"
#include "tools/names/virtual_keys.h"

#include "platform/text/utf8.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace conf {

size_t ValueSet::Index(const WCHAR* row) const {
  for (size_t i = 0; i < rows_.size(); i++)
    if (std::u16string(rows_[i]->Name) == row) return i;
  // One past the last row stands for "no such row". Has checks for it; Claim, Default and Field
  // index given_ directly, so their row must belong to the set.
  return rows_.size();
}

bool ValueSet::Claim(const WCHAR* row, const std::string& field, Position at, Context& context) {
  Given& given = given_[Index(row)];
  // A value from Default does not count as given, so a field may still replace it.
  if (given.set && !given.byDefault) {
    std::string name = text::Narrow(row);
    // The earlier field is named only when it differs from the row. If a remap field set KeyMode,
    // a later raw KeyMode is told which field that was.
    std::string by = given.field == name ? "" : " (by " + given.field + ")";
    context.Fail(at,
                 field + " gives " + name + ", which line " + std::to_string(given.at.line) + " gives already" + by);
    return false;
  }
  // Resets number and text together; Set or SetText then fills in the one its row needs.
  given = Given{true, false, 0, u"", field, at};
  return true;
}

bool ValueSet::Set(const WCHAR* row, DWORD number, const std::string& field, Position at, Context& context) {
  if (!Claim(row, field, at, context)) return false;
  given_[Index(row)].number = number;
  return true;
}

bool ValueSet::SetText(const WCHAR* row, const std::u16string& text, const std::string& field, Position at,
                       Context& context) {
  if (!Claim(row, field, at, context)) return false;
  given_[Index(row)].text = text;
  return true;
}

void ValueSet::Default(const WCHAR* row, DWORD number) {
  Given& given = given_[Index(row)];
  // Leaves a given value alone, so it can be called after the fields are read without checking Has
  // first.
  if (!given.set) given = Given{true, true, number, u"", "", Position()};
}

bool ValueSet::Has(const WCHAR* row) const {
  size_t i = Index(row);
  return i < rows_.size() && given_[i].set;
}

DWORD ValueSet::Number(const WCHAR* row) const { return Has(row) ? given_[Index(row)].number : 0; }

const std::string& ValueSet::Field(const WCHAR* row) const { return given_[Index(row)].field; }

void ValueSet::Write(RegKey& key, bool everyRow) const {
  for (size_t i = 0; i < rows_.size(); i++) {
    const ValueDef& row = *rows_[i];
    const Given& given = given_[i];
    // With three rows of which one is given, everyRow false writes one value and true writes
    // three: a missing number takes the table's default and a missing text is written empty.
    if (!given.set && !everyRow) continue;
    bool text = row.Kind == StringKind || row.Kind == EscapedKind;
    if (text)
      key.SetText(row.Name, given.text, given.at);
    else
      key.SetNumber(row.Name, given.set ? given.number : (DWORD)row.Default, given.at);
  }
}

bool ReadText(const Node& node, size_t maxUnits, std::u16string* text, Context& context) {
  if (node.kind == Node::String) {
    *text = text::Widen(node.text);
  } else if (node.kind == Node::Array) {
    text->clear();
    // Units are taken as they are, so an array can hold text that a TOML string cannot, such as
    // half of a surrogate pair.
    for (const Node& unit : node.items) {
      int64_t value = 0;
      if (!ReadInteger(unit, 1, 0xFFFF, &value, context)) return false;
      *text += (char16_t)value;
    }
  } else {
    context.Fail(node.at, std::string("needs a text (a string), not ") + node.TypeName());
    return false;
  }
  // An array cannot bring in a NUL, as its units start at 1, but a string can through an escape.
  if (text->find(u'\0') != std::u16string::npos) {
    context.Fail(node.at, "a text cannot hold NUL (\\u0000): the module reads a text up to its first one");
    return false;
  }
  // The length counts UTF-16 units, not characters: one outside the basic plane counts as two. A
  // text of exactly maxUnits passes.
  if (text->size() > maxUnits) {
    context.Fail(node.at, "a text of " + std::to_string(text->size()) + " UTF-16 units: the module reads at most " +
                              std::to_string(maxUnits));
    return false;
  }
  return true;
}

bool ReadBool(const Node& node, bool* value, Context& context) {
  if (node.kind != Node::Boolean) {
    context.Fail(node.at, std::string("needs true or false, not ") + node.TypeName());
    return false;
  }
  *value = node.boolean;
  return true;
}

namespace {

// The number a string or a fraction was likely meant as, in words for a
// fix: "700" for "700", "700ms" or 0.7 (seconds) of milliseconds; "" for none.
std::string MeantNumber(const Node& node, bool milliseconds) {
  double number = 0;
  std::string unit;
  if (node.kind == Node::Float) {
    number = node.number;
    unit = milliseconds && number < 10 ? "s" : "";
  } else if (node.kind == Node::String) {
    char* end = nullptr;
    number = std::strtod(node.text.c_str(), &end);
    if (end == node.text.c_str()) return "";
    while (*end == ' ') end++;
    unit = end;
    for (char& c : unit) c = (char)std::tolower((unsigned char)c);
  } else {
    return "";
  }
  if (milliseconds && (unit == "s" || unit == "sec" || unit == "second" || unit == "seconds")) number *= 1000;
  else if (!(unit.empty() || (milliseconds && (unit == "ms" || unit == "msec" || unit == "milliseconds"))))
    return "";
  if (number < -2147483648.0 || number > 4294967295.0) return "";
  return std::to_string((long long)(number < 0 ? number - 0.5 : number + 0.5));
}

}  // namespace

bool ReadInteger(const Node& node, int64_t low, int64_t high, int64_t* value, Context& context) {
  return ReadNumber(node, low, high, false, value, context);
}

bool ReadMilliseconds(const Node& node, int64_t low, int64_t high, int64_t* value, Context& context) {
  return ReadNumber(node, low, high, true, value, context);
}

bool ReadNumber(const Node& node, int64_t low, int64_t high, bool milliseconds, int64_t* value, Context& context) {
  if (node.kind != Node::Integer) {
    std::string meant = MeantNumber(node, milliseconds);
    char fraction[32];
    std::snprintf(fraction, sizeof fraction, "%g", node.number);
    std::string what = node.kind == Node::String ? "the string \"" + node.text + "\""
                       : node.kind == Node::Float ? std::string(fraction)
                                                  : node.TypeName();
    context.Fail(node.at, std::string(milliseconds ? "needs a whole number of milliseconds, not " : "needs a whole number, not ") +
                              (meant.empty() && node.kind != Node::Float ? node.TypeName() : what) +
                              (meant.empty() ? "" : " (write " + meant + (milliseconds ? ", in milliseconds)" : ", without quotes)")));
    return false;
  }
  if (node.integer < low || node.integer > high) {
    context.Fail(node.at, std::to_string(node.integer) + " is out of range: " + std::to_string(low) + " to " +
                              std::to_string(high));
    return false;
  }
  *value = node.integer;
  return true;
}

bool ReadWord(const Node& node, const std::vector<Word>& words, LONG* number, Context& context) {
  std::vector<std::string> all;
  for (const Word& word : words) {
    // Words must match exactly, letter case included. Without a match the loop has gathered all of
    // them for the error text.
    if (node.kind == Node::String && node.text == word.word) {
      *number = word.number;
      return true;
    }
    all.push_back(word.word);
  }
  std::string list;
  for (const std::string& word : all) list += (list.empty() ? "" : ", ") + ("\"" + word + "\"");
  if (node.kind != Node::String) {
    context.Fail(node.at, std::string("needs one of ") + list + ", not " + node.TypeName());
    return false;
  }
  std::string near = sim::Suggestion(node.text, all);
  context.Fail(node.at, "\"" + node.text + "\" is not one of " + list +
                            (near.empty() ? "" : " (did you mean \"" + near + "\"?)"));
  return false;
}

bool ReadVirtualKey(const Node& node, int64_t low, int64_t high, int64_t* code, Context& context) {
  if (node.kind == Node::Integer) return ReadInteger(node, low, high, code, context);
  if (node.kind != Node::String) {
    context.Fail(node.at,
                 std::string("needs a virtual key (\"PageUp\", \"VK_PRIOR\" or 0x21), not ") + node.TypeName());
    return false;
  }
  std::string near;
  if (!ParseVirtualKey(node.text, code, &near)) {
    context.Fail(node.at, UnknownVirtualKey(node.text, context));
    return false;
  }
  if (*code < low || *code > high) {
    context.Fail(node.at, "virtual key " + node.text + " is out of range: " + std::to_string(low) + " to " +
                              std::to_string(high));
    return false;
  }
  return true;
}

bool IsTable(const Node& node, const std::string& what, Context& context) {
  if (node.kind == Node::Table) return true;
  context.Fail(node.at, what + " needs a table, not " + node.TypeName());
  return false;
}

bool RawField(const Entry& entry, ValueSet& set, Context& context) {
  const ValueDef* row = nullptr;
  for (const ValueDef* candidate : set.Rows())
    if (entry.key == text::Narrow(candidate->Name)) row = candidate;
  if (row == nullptr) return false;
  const Node& node = *entry.value;
  if (row->Kind == StringKind || row->Kind == EscapedKind) {
    std::u16string text;
    if (ReadText(node, kTextUnits, &text, context)) set.SetText(row->Name, text, entry.key, entry.keyAt, context);
    return true;
  }
  int64_t number = 0;
  std::u16string name = row->Name;
  bool milliseconds = name == u"KeyPressTimeout" || name == u"DoubleClickTimeout" || name == u"KeyRepeatInterval";
  if (row->Kind == FlagKind && node.kind == Node::Boolean)
    number = node.boolean;
  else if (!ReadNumber(node, -2147483648LL, 4294967295LL, milliseconds, &number, context))
    return true;
  if (row->Kind == FlagKind) number = number != 0;
  set.Set(row->Name, (DWORD)number, entry.key, entry.keyAt, context);
  return true;
}

std::vector<std::string> RawNames(const ValueSet& set) {
  std::vector<std::string> names;
  for (const ValueDef* row : set.Rows()) names.push_back(text::Narrow(row->Name));
  return names;
}

void UnknownField(const Entry& entry, const std::string& where, std::vector<std::string> known, Context& context) {
  std::string near = sim::Suggestion(entry.key, known);
  std::string fields;
  for (const std::string& name : known)
    if (!name.empty() && std::islower((unsigned char)name[0])) fields += (fields.empty() ? "" : ", ") + name;
  context.Fail(entry.keyAt, "unknown field \"" + entry.key + "\" " + where +
                                (!near.empty() ? " (did you mean " + near + "?)"
                                 : fields.empty() ? ""
                                                  : " (the fields " + where + ": " + fields + ")"));
}

std::string UnknownVirtualKey(const std::string& word, const Context& context) {
  std::string what = "unknown virtual key \"" + word + "\"";
  for (const std::string& name : context.keys.names)
    if (name == word)
      return what + ": \"" + word + "\" is a key of the device's key table, which sends no virtual key of its own " +
             "(a virtual key goes by its name, \"PageUp\", \"Enter\", \"A\", \"F4\", its VK_ name, \"VK_PRIOR\", or as 0x21)";
  std::string nearest;
  for (const std::string& name : sim::NearestNames(word, VirtualKeyNames(), 3))
    nearest += (nearest.empty() ? "\"" : ", \"") + name + "\"";
  return what + " (the nearest names: " + nearest +
         "; a virtual key goes by its name, its VK_ name or as 0x21: docs/configuration.md lists them)";
}

}  // namespace conf
