#include "tools/names/key_table.h"

#include "tools/scenario/nearest.h"

#include "platform/regfile/reg_decode.h"
#include "platform/text/utf8.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace conf {
namespace {

const std::string kFn = "FN+";

// The indices whose name is `name`.
std::vector<LONG> Named(const KeyTable& table, const std::string& name) {
  std::vector<LONG> found;
  for (size_t i = 0; i < table.names.size(); i++)
    if (!name.empty() && table.names[i] == name) found.push_back((LONG)i);
  return found;
}

std::string Listing(const KeyTable& table) {
  std::string out;
  for (size_t i = 0; i < table.names.size(); i++)
    out += (i ? ", " : "") + std::to_string(i) + " " + (table.names[i].empty() ? "-" : table.names[i]);
  return out;
}

bool ParseIndex(const std::string& digits, LONG* index) {
  if (digits.empty() || !(std::isdigit((unsigned char)digits[0]) || digits[0] == '-')) return false;
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(digits.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || value < -2147483647LL - 1 || value > 2147483647LL) return false;
  *index = (LONG)value;
  return true;
}

bool ParseName(const KeyTable& table, const std::string& name, LONG* index, std::string* error) {
  std::vector<LONG> found = Named(table, name);
  if (found.size() == 1) {
    *index = found[0];
    return true;
  }
  if (!table.given) {
    *error = "no key table (keys = [...]) names the key \"" + name + "\": write its index (\"#6\")";
  } else if (found.empty()) {
    std::string near = sim::Suggestion(name, table.names);
    *error = "unknown key name \"" + name + "\"" + (near.empty() ? "" : " (nearest: \"" + near + "\")") +
             "; the key table: " + Listing(table);
  } else {
    *error = "\"" + name + "\" names keys " + std::to_string(found[0]) + " and " + std::to_string(found[1]) +
             " of the key table: write \"#" + std::to_string(found[0]) + "\" or \"#" + std::to_string(found[1]) + "\"";
  }
  return false;
}

// A name the readable format can write a key by: its own, and not one that
// reads as an index or the FN layer.
bool Usable(const KeyTable& table, const std::string& name) {
  return Named(table, name).size() == 1 && name[0] != '#' && name.compare(0, kFn.size(), kFn) != 0;
}

void* Allocate(void*, size_t bytes) { return std::malloc(bytes); }
void Free(void*, void* block) { std::free(block); }
const RegMemory kMemory = {Allocate, Free, nullptr};

// The words of a key table comment's names; false on a missing closing quote.
bool Words(const std::u16string& text, std::vector<std::string>* names) {
  size_t i = 0;
  for (;;) {
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) i++;
    if (i == text.size()) return true;
    std::u16string word;
    bool quoted = false;
    while (i < text.size() && text[i] != u' ' && text[i] != u'\t') {
      if (text[i] != u'"') {
        word += text[i++];
        continue;
      }
      quoted = true;
      for (i++;; i++) {
        if (i == text.size()) return false;
        if (text[i] == u'"') break;
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'"' || text[i + 1] == u'\\')) i++;
        word += text[i];
      }
      i++;
    }
    names->push_back(!quoted && word == u"-" ? "" : text::Narrow(word));
  }
}

}  // namespace

bool KeyTableInReg(const std::string& bytes, KeyTable* table) {
  RegLines lines;
  if (!RegDecode((const RegByte*)bytes.data(), bytes.size(), kMemory, &lines)) return false;
  const std::u16string prefix = u"; tapmux key table: ";
  bool found = false;
  for (size_t i = 0; i < lines.Count && !found; i++) {
    std::u16string line(lines.Text + lines.Lines[i].Start, lines.Lines[i].Length);
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::vector<std::string> names;
    found = Words(line.substr(prefix.size()), &names);
    if (found) {
      table->given = true;
      table->names = names;
    }
  }
  RegFreeLines(lines, kMemory);
  return found;
}

bool ParseKey(const KeyTable& table, const std::string& word, KeyId* id, std::string* error) {
  bool fn = word.compare(0, kFn.size(), kFn) == 0;
  std::string key = fn ? word.substr(kFn.size()) : word;
  id->FnLayer = fn ? 1 : 0;
  if (key.compare(0, 1, "#") != 0) return ParseName(table, key, &id->KeyIndex, error);
  if (ParseIndex(key.substr(1), &id->KeyIndex)) return true;
  *error = "\"" + word + "\": after # comes a key index, a whole number";
  return false;
}

std::string KeyWord(const KeyTable& table, const KeyId& id) {
  std::string prefix = id.FnLayer ? kFn : "";
  bool inTable = id.KeyIndex >= 0 && (size_t)id.KeyIndex < table.names.size();
  if (inTable && Usable(table, table.names[id.KeyIndex])) return prefix + table.names[id.KeyIndex];
  return prefix + "#" + std::to_string(id.KeyIndex);
}

}  // namespace conf
