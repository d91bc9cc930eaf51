#include "tools/tapmux-conf/decompile.h"

#include "tools/tapmux-conf/decompile_parts.h"
#include "tools/tapmux-conf/fields.h"
#include "tools/tapmux-conf/format.h"
#include "tools/scenario/nearest.h"
#include "tools/tapmux-conf/reg_tree.h"
#include "tools/tapmux-conf/stored_rows.h"
#include "tools/tapmux-conf/toml_text.h"

#include "config/key_names.h"
#include "config/registry_values.h"

#include "cesim/registry.h"

#include "platform/text/utf8.h"

#include <algorithm>
#include <cstdio>

namespace conf {
namespace {

struct Output {
  std::vector<std::string> lines;
  // Adds no blank line at the start of the text or after another blank one, so sections can call
  // it freely.
  void Blank() {
    if (!lines.empty() && !lines.back().empty()) lines.push_back("");
  }
  void Write(const Lines& part) {
    // Comments come before the fields, directly under the section's header when there is one.
    for (const std::string& comment : part.comments) lines.push_back("# " + comment);
    lines.insert(lines.end(), part.fields.begin(), part.fields.end());
  }
};

// Comments hold valid UTF-8 without control characters, as TOML wants.
std::string Printable(const std::string& comment) {
  std::u16string out;
  for (char16_t c : text::Widen(comment)) {
    // Room for a backslash, "u", four hex digits and the final NUL, which is 7 characters; a
    // UTF-16 unit never needs more digits.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", (unsigned)c);
    out += c < 0x20 || c == 0x7F ? text::Widen(escape) : std::u16string(1, c);
  }
  return text::Narrow(out);
}

// The names the module enumerates (EnumerateNames: 511 units at most).
std::vector<std::u16string> ModuleNames(HKEY key, bool subkeys) {
  std::vector<std::u16string> names;
  EnumerateNames(
      key, subkeys,
      [](void* list, const WCHAR* name, DWORD length) {
        // The callback captures nothing and gets the vector through its void pointer. The name is
        // copied with its given length.
        static_cast<std::vector<std::u16string>*>(list)->push_back(std::u16string(name, length));
      },
      &names);
  return names;
}

// Cuts off the root path and the backslash after it, so `path` must lie below RootPath. With the
// root Software\Quorvane, 17 characters, the path Software\Quorvane\Keys is cut at 18 and gives
// Keys.
std::u16string Below(const WCHAR* path) { return std::u16string(path).substr(std::u16string(RootPath).size() + 1); }

void Settings(HKEY root, Output* out) {
  std::vector<const ValueDef*> settingRows = RowsOf(SettingsLevel, 0);
  StoredRows rows(root, settingRows);
  Lines part;
  for (const std::string& oddity : rows.Oddities()) part.Comment("setting", oddity);
  for (const Field& field : SettingFields()) {
    // A setting that is not read gets no line, since writing a default would change what the file
    // means: an absent setting keeps the value in force.
    if (!rows[field.row].Read()) continue;
    std::string value = DecompileField(field, rows);
    if (!value.empty()) part.fields.push_back(std::string(field.name) + " = " + value);
  }
  // Registry names come after the readable fields, for rows those do not express.
  for (const std::string& raw : rows.RawFields(true)) part.fields.push_back(raw);
  if (part.fields.empty() && part.comments.empty()) return;
  out->Blank();
  out->lines.push_back("[settings]");
  out->Write(part);
}

void Exceptions(Output* out) {
  Lines part;
  for (int i = 0; i < 3; i++) {
    OpenedKey key(ExceptionPaths[i]);
    // A missing key gives no field, while an existing but empty one gives an empty list, so the
    // two stay distinct.
    if (!key) continue;
    std::string where = text::Narrow(Below(ExceptionPaths[i]));
    for (const std::u16string& name : ValueNames(key.get()))
      if (name.size() >= NameChars)
        part.Comment(where, "ignored: a name of " + std::to_string(name.size()) +
                                " UTF-16 units: the module reads names of at most " + std::to_string(NameChars - 1));
    for (const std::u16string& name : SubkeyNames(key.get()))
      part.Comment(where, "ignored: key " + Quoted(name) + ": entries are the names of the values");
    std::vector<std::string> items;
    for (const std::u16string& name : ModuleNames(key.get(), false)) items.push_back(TomlText(name));
    std::string list;
    for (const std::string& item : items) list += (list.empty() ? "" : ", ") + item;
    part.fields.push_back(std::string(kExceptionFields[i]) + " = [" + list + "]");
  }
  // Each key that exists adds a field, so no fields means that no list exists and no comment is
  // lost by returning.
  if (part.fields.empty()) return;
  out->Blank();
  out->lines.push_back("[exceptions]");
  out->Write(part);
}

// Comments for what the root and WindowExceptions hold besides what the
// module reads.
Lines Unread(HKEY root) {
  Lines part;
  std::vector<const ValueDef*> settingRows = RowsOf(SettingsLevel, 0);
  std::vector<std::string> names;
  for (const ValueDef* row : settingRows) names.push_back(RowName(*row));
  for (const std::u16string& name : ValueNames(root)) {
    bool read = false;
    for (const ValueDef* row : settingRows) read = read || SameName(name, row->Name);
    if (read) continue;
    std::string near = sim::Suggestion(text::Narrow(name), names);
    part.Comment("Software\\Quorvane", "ignored: value " + Quoted(name) + " (" + DescribeValue(root, name) +
                                           "): not a setting" + (near.empty() ? "" : " (did you mean " + near + "?)"));
  }
  std::u16string exceptions = Below(ExceptionPaths[0]);
  // Keeps the part before the first backslash, the parent key of the first list. The code below
  // relies on all three lists having that same parent.
  exceptions = exceptions.substr(0, exceptions.find(u'\\'));
  for (const std::u16string& name : SubkeyNames(root))
    if (!SameName(name, Below(KeysPath)) && !SameName(name, exceptions))
      part.Comment("Software\\Quorvane", "ignored: key " + Quoted(name) + ": the module reads Keys and " +
                                             text::Narrow(exceptions) + " only");
  OpenedKey windowExceptions(std::u16string(RootPath) + u"\\" + exceptions);
  if (!windowExceptions) return part;
  for (const std::u16string& name : ValueNames(windowExceptions.get()))
    part.Comment(text::Narrow(exceptions), "ignored: value " + Quoted(name) + ": the lists are its keys");
  for (const std::u16string& name : SubkeyNames(windowExceptions.get())) {
    bool list = false;
    // Compares the path with its parent in front, because Below gives the lists' paths relative to
    // the root.
    for (int i = 0; i < 3; i++) list = list || SameName(exceptions + u"\\" + name, Below(ExceptionPaths[i]));
    if (!list)
      part.Comment(text::Narrow(exceptions),
                   "ignored: key " + Quoted(name) + ": the lists are Class, Text and Process");
  }
  return part;
}

std::u16string CanonicalName(const KeyId& id) {
  WCHAR name[16];
  return std::u16string(name, CanonicalKeyName(id, name));
}

// The bindings' keys as the loader finds them: each subkey name parsed,
// each key once, read through its canonical name; comments for the rest.
std::vector<KeyId> BoundKeys(HKEY keys, Lines* part) {
  std::vector<KeyId> ids;
  for (const std::u16string& name : ModuleNames(keys, true)) {
    std::string where = "Keys\\" + text::Narrow(name);
    KeyId id;
    if (!ParseKeyId(name.c_str(), &id)) {
      part->Comment(where, "ignored: a binding's key is named by a key index, or FN+ and one");
      continue;
    }
    std::u16string canonical = CanonicalName(id);
    // The key is opened by its canonical name, not by the name found, since that is where the
    // module looks. A binding stored only under another spelling gets a comment and no section.
    OpenedKey binding(std::u16string(KeysPath) + u"\\" + canonical);
    if (!SameName(name, canonical))
      part->Comment(where, "ignored: the module reads key " + text::Narrow(canonical) + " for it" +
                               (binding ? "" : ", which does not exist"));
    // Two subkey names can parse to the same key, and without the search it would get two
    // sections.
    if (binding && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  for (const std::u16string& name : ValueNames(keys))
    part->Comment("Keys", "ignored: value " + Quoted(name) + ": the module reads no values here");
  // Sorting makes the output independent of the order in which the registry lists the keys.
  std::sort(ids.begin(), ids.end());
  return ids;
}

void Binding(const KeyId& id, const KeyTable& table, Output* out) {
  std::u16string path = std::u16string(KeysPath) + u"\\" + CanonicalName(id);
  std::string where = "Keys\\" + text::Narrow(CanonicalName(id));
  std::string header = "key." + TomlKey(KeyWord(table, id));
  OpenedKey key(path);
  std::vector<const ValueDef*> bindingRows = RowsOf(BindingLevel, 0);
  StoredRows rows(key.get(), bindingRows);
  Lines own;
  for (const std::string& oddity : rows.Oddities()) own.Comment(where, oddity);
  for (const std::u16string& name : ValueNames(key.get()))
    if (!SameName(name, bindingRows.front()->Name))
      own.Comment(where, "ignored: value " + Quoted(name) + " (" + DescribeValue(key.get(), name) +
                             "): a binding reads Active only");
  StoredRow& active = rows[TEXT("Active")];
  active.used = true;
  if (!active.present) own.Comment(where, "no Active value: the binding is off");
  if (!active.number) own.fields.push_back(std::string(kActiveField) + " = false");
  if (table.given && (id.KeyIndex < 0 || (size_t)id.KeyIndex >= table.names.size()))
    own.Comment(where, "key " + std::to_string(id.KeyIndex) + " is not in the key table of " +
                           std::to_string(table.names.size()) + " keys");
  std::vector<std::u16string> rules = ModuleNames(key.get(), true);
  auto fallback = std::find(rules.begin(), rules.end(), std::u16string(FallbackRuleName));
  Matches matches;
  if (fallback != rules.end()) {
    Lines rule = DecompileRule(path + u"\\" + FallbackRuleName, where + "\\*", false, &matches);
    if (rule.fields.empty()) rule.fields.push_back(std::string(kPassField) + " = false");
    own.comments.insert(own.comments.end(), rule.comments.begin(), rule.comments.end());
    own.fields.insert(own.fields.end(), rule.fields.begin(), rule.fields.end());
    rules.erase(fallback);
  }
  out->Blank();
  out->lines.push_back("[" + header + "]");
  out->Write(own);
  for (size_t i = 0; i < rules.size(); i++) {
    Lines rule = DecompileRule(path + u"\\" + rules[i], where + "\\" + text::Narrow(rules[i]), true, &matches);
    std::u16string label = RuleLabel(rules[i], i, rules.size());
    label = label.substr(0, MaxLabelUnits(i, rules.size()));
    if (!label.empty()) rule.fields.insert(rule.fields.begin(), std::string(kNameField) + " = " + TomlText(label));
    out->Blank();
    out->lines.push_back("[[" + header + "." + kWhenField + "]]");
    out->Write(rule);
  }
}

void Bindings(const KeyTable& table, Output* out) {
  OpenedKey keys(KeysPath);
  if (!keys) return;
  Lines part;
  std::vector<KeyId> ids = BoundKeys(keys.get(), &part);
  out->Blank();
  out->Write(part);
  // An existing Keys key without usable bindings still leaves an empty table, unlike a missing
  // one, which writes nothing.
  if (ids.empty()) out->lines.push_back("[key]");
  for (const KeyId& id : ids) Binding(id, table, out);
}

std::string KeyTableLine(const KeyTable& table) {
  std::string list;
  for (const std::string& name : table.names) list += (list.empty() ? "" : ", ") + TomlString(name);
  return "keys = [" + list + "]";
}

}  // namespace

std::string Decompile(const KeyTable& keys, const std::string& source) {
  Output out;
  out.lines.push_back("# The tapmux configuration of " + source + ", decompiled by tapmux-conf.");
  // Must stand above the first section header, as a later line would belong to that section's
  // table.
  if (keys.given) out.lines.push_back(KeyTableLine(keys));
  OpenedKey root(RootPath);
  if (!root) {
    out.lines.push_back("# HKEY_LOCAL_MACHINE\\" + text::Narrow(RootPath) +
                        " does not exist: the module loads nothing, and keeps what it has");
  } else {
    out.Write(Unread(root.get()));
    Settings(root.get(), &out);
    Exceptions(&out);
    Bindings(keys, &out);
  }
  std::string toml;
  // Only comment lines go through Printable. The header comment is among them, so control
  // characters in `source` are escaped too.
  for (const std::string& line : out.lines) toml += (line.compare(0, 1, "#") == 0 ? Printable(line) : line) + "\n";
  return toml;
}

bool DecompileFile(const std::string& bytes, const std::string& fileName, const KeyTable& keys, std::string* toml,
                   std::string* error) {
  ScratchDevice device;
  if (!cesim::reg::ImportText(bytes, fileName, error)) return false;
  *toml = Decompile(keys, fileName);
  return true;
}

}  // namespace conf
