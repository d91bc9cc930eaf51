/*
 * Turns a configuration file's bytes into the .reg text the checker reads, and carries the
 * checker's findings back to the text the user wrote. ReadConfig compiles a readable file and
 * keeps its tree, key table and errors beside the compiled text. LintConfigs checks all importable
 * files in one call, then hands the findings out by file name. For a readable file they pass
 * through AtReadablePlaces, which reads the compiled text again, finds the record on a finding's
 * line and follows its path down the tree to a source position.
 */
#include "tools/tapmux-sim/config_file.h"

#include "tools/tapmux-conf/compile.h"

#include "cesim/registry.h"
#include "platform/text/ascii_case.h"

#include <algorithm>

namespace sim {
namespace {

bool SameName(const std::u16string& a, const std::u16string& b) { return text::AsciiUpper(a) == text::AsciiUpper(b); }

// The key of `tree` (its name the root's path) at `path`, below
// HKEY_LOCAL_MACHINE; the deepest key on the way that exists.
const conf::RegKey& KeyAt(const conf::RegKey& tree, const std::vector<std::u16string>& path) {
  // The root's name holds several keys joined by backslashes: a name A\B gives {A, B}, so for the
  // path A\B\C the descent below starts at index 2, with C.
  std::vector<std::u16string> root;
  for (size_t start = 0, slash = 0; slash != std::u16string::npos; start = slash + 1) {
    slash = tree.name.find(u'\\', start);
    root.push_back(tree.name.substr(start, slash == std::u16string::npos ? slash : slash - start));
  }
  // The size test has to come first, since std::equal reads root.size() elements of path. A path
  // outside the root gets the root itself.
  if (path.size() < root.size() || !std::equal(root.begin(), root.end(), path.begin(), SameName)) return tree;
  const conf::RegKey* key = &tree;
  for (size_t i = root.size(); i < path.size(); i++) {
    auto sub = std::find_if(key->subkeys.begin(), key->subkeys.end(),
                            [&](const conf::RegKey& k) { return SameName(k.name, path[i]); });
    // A missing subkey ends the descent, so the result is its nearest existing parent and there is
    // always a position to report.
    if (sub == key->subkeys.end()) break;
    key = &*sub;
  }
  return *key;
}

// Where in the readable file the key or value of `record` came from.
conf::Position PlaceOf(const conf::RegKey& tree, const cesim::reg::LineRecord& record) {
  const conf::RegKey& key = KeyAt(tree, record.path);
  // A SetValue record whose value is not in the tree falls back to the position of its key.
  if (record.kind == cesim::reg::LineRecord::SetValue)
    for (const conf::RegValue& value : key.values)
      if (SameName(value.name, record.name)) return value.at;
  return key.at;
}

// The checker's fixes that name registry values where the readable format
// has a field of its own; the others read alike in both forms (a process's
// file name) or name a value the file gave by its registry name.
const std::pair<const char*, const char*> kReadableFixes[] = {
    {"add \"Path\"=\"\\\\Windows\\\\...\"", "give the program: { run = '\\Windows\\...' }"},
    {"add \"ProcessKey\"=dword:00000001", "leave out pass = true, which gives ProcessKey 0"},
};

// Only a fix equal to the whole registry wording is replaced; any other text passes through
// unchanged.
std::string ReadableFix(const std::string& fix) {
  for (auto& [registry, readable] : kReadableFixes)
    if (fix == registry) return readable;
  return fix;
}

// A readable file's findings at its places, in their order.
std::vector<Finding> AtReadablePlaces(const ConfigFile& file, const std::vector<Finding>& findings) {
  std::vector<cesim::reg::LineRecord> records;
  std::vector<std::string> skipped;
  // Line numbers in the findings count lines of this compiled text, so the records must come from
  // the same bytes that were linted.
  cesim::reg::ReadLines(file.reg.bytes, &records, &skipped);
  std::vector<Finding> placed;
  for (Finding finding : findings) {
    if (finding.notation) continue;  // the compiler wrote the number from the file's own
    if (finding.line != 0) {
      auto record = std::find_if(records.begin(), records.end(),
                                 [&](const cesim::reg::LineRecord& r) { return r.line == finding.line; });
      // A line without a record is placed at the root of the tree.
      conf::Position at = record == records.end() ? file.tree.at : PlaceOf(file.tree, *record);
      finding.line = (size_t)at.line;
      finding.column = (size_t)at.column;
    }
    finding.fix = ReadableFix(finding.fix);
    placed.push_back(finding);
  }
  // The sort is stable because several .reg lines can come from one source position; their
  // findings stay in the checker's order.
  std::stable_sort(placed.begin(), placed.end(), [](const Finding& a, const Finding& b) {
    return std::make_pair(a.line, a.column) < std::make_pair(b.line, b.column);
  });
  return placed;
}

// An unnamed key becomes nullopt instead of being dropped, so every later name keeps its index.
KeyNames Names(const conf::KeyTable& table) {
  KeyNames names;
  for (const std::string& name : table.names)
    names.push_back(name.empty() ? std::nullopt : std::optional<std::string>(name));
  return names;
}

}  // namespace

bool IsReadable(const std::string& name) {
  std::u16string end = u".TOML";
  // Widening char by char is enough here, as only the ASCII ending is compared: "a.Toml" folds to
  // "A.TOML" and matches from index 1.
  std::u16string folded = text::AsciiUpper(std::u16string(name.begin(), name.end()));
  return folded.size() >= end.size() && folded.compare(folded.size() - end.size(), end.size(), end) == 0;
}

ConfigFile ReadConfig(const std::string& name, const std::string& bytes, bool readable) {
  ConfigFile file;
  file.reg = {name, bytes};
  file.readable = readable;
  if (!file.readable) return file;
  conf::KeyTable keys;
  std::vector<conf::Error> errors;
  // When compilation fails, reg.bytes still holds the readable source, not .reg text, so check
  // errors before importing the file.
  if (conf::Compile(bytes, &file.tree, &keys, &errors)) {
    file.reg.bytes = conf::RegFile(file.tree);
    file.keys = Names(keys);
  }
  for (const conf::Error& error : errors) {
    Finding finding;
    finding.file = name;
    finding.line = (size_t)error.at.line;
    finding.column = (size_t)error.at.column;
    finding.reason = error.what;
    file.errors.push_back(finding);
  }
  return file;
}

std::vector<Finding> LintConfigs(const std::vector<ConfigFile>& files, const KeyNames& keys,
                                 const std::string& modulePath) {
  std::vector<RegistryFile> imported;
  KeyNames table = keys;
  for (const ConfigFile& file : files) {
    if (!file.errors.empty()) continue;
    imported.push_back(file.reg);
    // The first non-empty table wins, the caller's before any file's; a file with compile errors
    // never supplies one.
    if (table.empty()) table = file.keys;
  }
  // One call takes all the files, in order, because they are imported into the same registry and a
  // later file can change what an earlier one set.
  std::vector<Finding> found = Lint(imported, table, modulePath);
  std::vector<Finding> out;
  std::vector<std::string> done;
  for (const ConfigFile& file : files) {
    // Findings are matched by name alone, so a second pass over the same name would list them all
    // again.
    if (std::find(done.begin(), done.end(), file.reg.name) != done.end()) continue;  // given twice
    done.push_back(file.reg.name);
    out.insert(out.end(), file.errors.begin(), file.errors.end());
    std::vector<Finding> own;
    std::copy_if(found.begin(), found.end(), std::back_inserter(own),
                 [&](const Finding& f) { return f.file == file.reg.name; });
    if (file.readable) own = AtReadablePlaces(file, own);
    out.insert(out.end(), own.begin(), own.end());
  }
  return out;
}

}  // namespace sim
