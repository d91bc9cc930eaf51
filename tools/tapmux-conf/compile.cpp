#include "tools/tapmux-conf/compile.h"

#include "tools/tapmux-conf/compile_parts.h"
#include "tools/tapmux-conf/fields.h"
#include "tools/tapmux-conf/stored_rows.h"

#include "tools/scenario/diagnostic.h"

#include "platform/text/utf8.h"

#include <algorithm>

namespace conf {
namespace {

const char kKeys[] = "keys";
const char kSettings[] = "settings";
const char kExceptions[] = "exceptions";
const char kKey[] = "key";

void ReadKeyTable(const Entry& entry, KeyTable* keys, Context& context) {
  const Node& node = *entry.value;
  if (node.kind != Node::Array) {
    context.Fail(node.at, "keys is the device's key table, an array of names; bindings are [key.NAME]");
    return;
  }
  keys->given = true;
  keys->line = entry.keyAt.line;
  keys->column = entry.keyAt.column;
  for (const Node& item : node.items) {
    if (item.kind != Node::String) {
      context.Fail(item.at, std::string("a key name is a string (\"\" for a key without one), not ") + item.TypeName());
      continue;
    }
    keys->names.push_back(item.text);
  }
}

void CompileSettings(const Node& table, RegKey* root, Context& context) {
  if (!IsTable(table, kSettings, context)) return;
  // The values are gathered in this set and written once, after the loop. Readable names are tried
  // before raw ones, and an unknown field is reported with both kinds as the known names.
  ValueSet set(RowsOf(SettingsLevel, 0));
  for (const Entry& entry : table.entries) {
    const Field* field = nullptr;
    for (const Field& candidate : SettingFields())
      if (entry.key == candidate.name) field = &candidate;
    if (field) {
      CompileField(*field, *entry.value, entry.key, entry.keyAt, set, context);
    } else if (!RawField(entry, set, context)) {
      std::vector<std::string> known = RawNames(set);
      for (const Field& candidate : SettingFields()) known.push_back(candidate.name);
      UnknownField(entry, "in [settings]", known, context);
    }
  }
  set.Write(*root, false);
}

// An exception list: the value names of its key, each once (the registry
// folds their case).
void CompileList(const Entry& entry, RegKey* key, Context& context) {
  if (entry.value->kind != Node::Array) {
    context.Fail(entry.value->at, entry.key + " needs an array of texts, not " + entry.value->TypeName());
    return;
  }
  std::vector<std::pair<std::u16string, int>> seen;
  for (const Node& item : entry.value->items) {
    std::u16string name;
    if (!ReadText(item, kValueNameUnits, &name, context)) continue;
    auto same = std::find_if(seen.begin(), seen.end(), [&](auto& s) { return SameName(s.first, name); });
    if (same != seen.end()) {
      context.Fail(item.at, "listed already, at line " + std::to_string(same->second) +
                                " (the registry compares these names without regard to case)");
      continue;
    }
    seen.push_back({name, item.at.line});
    key->SetText(name, u"", item.at);
  }
}

void CompileExceptions(const Node& table, RegKey* root, Context& context) {
  if (!IsTable(table, kExceptions, context)) return;
  std::vector<std::string> known(kExceptionFields, kExceptionFields + 3);
  for (const Entry& entry : table.entries) {
    auto which = std::find(known.begin(), known.end(), entry.key);
    if (which == known.end()) {
      UnknownField(entry, "in [exceptions]", known, context);
      continue;
    }
    std::u16string path = ExceptionPaths[which - known.begin()];
    RegKey* key = root;
    for (size_t start = std::u16string(RootPath).size() + 1; start <= path.size();) {
      size_t slash = std::min(path.find(u'\\', start), path.size());
      key = &key->Subkey(path.substr(start, slash - start));
      key->at = table.at;
      start = slash + 1;
    }
    key->at = entry.keyAt;  // the list's key: its field
    CompileList(entry, key, context);
  }
}

void CompileKeys(const Node& table, RegKey* root, Context& context) {
  if (!IsTable(table, kKey, context)) return;
  RegKey& keys = root->Subkey(std::u16string(KeysPath).substr(std::u16string(RootPath).size() + 1));
  keys.at = table.at;
  std::vector<std::pair<KeyId, const Entry*>> bound;
  for (const Entry& entry : table.entries) {
    KeyId id;
    std::string error;
    if (!ParseKey(context.keys, entry.key, &id, &error)) {
      context.Fail(entry.keyAt, error);
      continue;
    }
    auto same = std::find_if(bound.begin(), bound.end(), [&](auto& b) { return b.first == id; });
    if (same != bound.end()) {
      context.Fail(entry.keyAt, "\"" + entry.key + "\" is bound already, at line " +
                                    std::to_string(same->second->keyAt.line) + " (as \"" + same->second->key + "\")");
      continue;
    }
    bound.push_back({id, &entry});
    if (!IsTable(*entry.value, "a key's binding", context)) continue;
    RegKey binding;
    binding.at = entry.value->at;
    CompileBinding(id, *entry.value, &binding, context);
    keys.subkeys.push_back(binding);
  }
}

}  // namespace

bool Compile(const std::string& toml, RegKey* tree, KeyTable* keys, std::vector<Error>* errors) {
  errors->clear();
  Node document;
  Error syntax;
  if (!ParseDocument(toml, &document, &syntax)) {
    errors->push_back(syntax);
    return false;
  }
  Context context{errors, KeyTable()};
  *tree = RegKey{RootPath, {}, {}, document.at};
  for (const Entry& entry : document.entries)
    if (entry.key == kKeys) ReadKeyTable(entry, &context.keys, context);
  for (const Entry& entry : document.entries) {
    if (entry.key == kSettings)
      CompileSettings(*entry.value, tree, context);
    else if (entry.key == kExceptions)
      CompileExceptions(*entry.value, tree, context);
    else if (entry.key == kKey)
      CompileKeys(*entry.value, tree, context);
    else if (entry.key != kKeys)
      UnknownField(entry, "at the top of the file", {kKeys, kSettings, kExceptions, kKey}, context);
  }
  std::stable_sort(errors->begin(), errors->end(), [](const Error& a, const Error& b) { return a.at < b.at; });
  if (keys) *keys = context.keys;
  return errors->empty();
}

std::string Describe(const std::string& file, const std::vector<Error>& errors) {
  std::string out;
  for (const Error& error : errors)
    out += sim::DiagnosticText({file, (size_t)error.at.line, (size_t)error.at.column, sim::Severity::Error, error.what}) +
           "\n";
  return out;
}

}  // namespace conf
