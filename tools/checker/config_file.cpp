/*
 * Turns a configuration file of any accepted form into registry text, has it linted, and reports
 * the findings where the user wrote the cause. ReadConfig compiles a readable file and keeps the
 * compiled tree beside the .reg text it yields. LintConfigs imports the files without compile
 * errors together, then sorts the findings back to their files by name. For a readable file each
 * finding's .reg line leads through the re-read records and the tree to a line and column of the
 * source. The key table in force comes from HostKeyTable, and tables that disagree with it become
 * warnings.
 */
#include "tools/checker/config_file.h"

#include "tools/checker/reg_text.h"
#include "tools/tapmux-conf/compile.h"

#include "cesim/provisioning.h"
#include "cesim/registry.h"
#include "platform/text/ascii_case.h"

#include <algorithm>

namespace sim {
namespace {

// Where in the readable file the key or value of `record` came from.
conf::Position PlaceOf(const conf::RegKey& tree, const cesim::reg::LineRecord& record) {
  // Only a line that sets a value has a value name to look up; for other records the null asks for
  // the place of the key itself.
  return conf::PlaceIn(tree, record.path, record.kind == cesim::reg::LineRecord::SetValue ? &record.name : nullptr);
}

// The checker's fixes that name registry values where the readable format
// has a field of its own; the others read alike in both forms (a process's
// file name) or name a value the file gave by its registry name.
const std::pair<const char*, const char*> kReadableFixes[] = {
    {"add \"Path\"=\"\\\\Windows\\\\...\"", "give the program: { run = '\\Windows\\...' }"},
    {"add \"ProcessKey\"=dword:00000001", "leave out pass = true, which gives ProcessKey 0"},
    {"paste the text (Method 0)", "paste it: method = \"paste\""},
    {"for the Enter key, send it: a SendKey of VK_RETURN", "for the Enter key, send it: { send = \"Enter\" }"},
    {"write the virtual key, 1 to 254, or -1 to send nothing", "give the key to send: { send = \"F4\" }"},
};

// Whole fixes are matched first, then two by their beginning because their ends vary. A fix that
// matches nothing is returned as it came.
std::string ReadableFix(const std::string& fix) {
  for (auto& [registry, readable] : kReadableFixes)
    if (fix == registry) return readable;
  const std::string backslash = "write \\\\ for a backslash: \\n and \\r in a string are";
  if (fix.compare(0, backslash.size(), backslash) == 0)
    return "in a string in double quotes \\n, \\t and \\r are a line feed, a tab and a carriage return: write it in "
           "single quotes, which keep every backslash";
  const std::string windowText = "write \"WindowText\"=";
  // Keeps what follows the equals sign: write "WindowText"="phone.exe" becomes write process =
  // "phone.exe".
  if (fix.compare(0, windowText.size(), windowText) == 0) return "write process = " + fix.substr(windowText.size());
  return fix;
}

// A readable file's findings at its places, in their order.
std::vector<Finding> AtReadablePlaces(const ConfigFile& file, const std::vector<Finding>& findings) {
  std::vector<cesim::reg::LineRecord> records;
  std::vector<std::string> skipped;
  // Reads the same compiled text that was linted, so the records' line numbers agree with the
  // findings'.
  cesim::reg::ReadLines(file.reg.bytes, &records, &skipped);
  std::vector<Finding> placed;
  for (Finding finding : findings) {
    if (finding.notation) continue;  // the compiler wrote the number from the file's own
    if (finding.line != 0) {
      auto record = std::find_if(records.begin(), records.end(),
                                 [&](const cesim::reg::LineRecord& r) { return r.line == finding.line; });
      conf::Position at = record == records.end() ? file.tree.at : PlaceOf(file.tree, *record);
      finding.line = (size_t)at.line;
      finding.column = (size_t)at.column;
    }
    finding.fix = ReadableFix(finding.fix);
    placed.push_back(finding);
  }
  // The sort must be stable, so that findings at one place keep the order the lint gave them.
  std::stable_sort(placed.begin(), placed.end(), [](const Finding& a, const Finding& b) {
    return std::make_pair(a.line, a.column) < std::make_pair(b.line, b.column);
  });
  return placed;
}

// An unnamed key becomes nullopt instead of being dropped, because a name's position is the key's
// index.
KeyNames Names(const conf::KeyTable& table) {
  KeyNames names;
  for (const std::string& name : table.names)
    names.push_back(name.empty() ? std::nullopt : std::optional<std::string>(name));
  return names;
}

// A line or column of 0 means unknown and is shown as 1, so f.toml with neither reads f.toml:1:1.
std::string Place(const std::string& file, size_t line, size_t column) {
  return file + ":" + std::to_string(line ? line : 1) + ":" + std::to_string(column ? column : 1);
}

// The readable files whose key table differs from the one the check goes
// by: at the given keys line when there is one (those findings have its
// file), else at each such file's table.
std::vector<Finding> KeyTableFindings(const std::vector<ConfigFile>& files, const GivenKeys& keys,
                                      const KeyNames& table) {
  std::vector<Finding> out;
  const ConfigFile* first = nullptr;
  for (const ConfigFile& file : files) {
    if (!file.errors.empty() || file.keys.empty()) continue;
    // With no keys given, the first file that has a table is the reference and is not compared
    // with itself. Later files reach the text below only after first is set, which is what makes
    // its use there valid.
    if (keys.names.empty() && first == nullptr) {
      first = &file;
      continue;
    }
    Finding f;
    f.severity = Severity::Warning;
    f.fix = "make the two the same";
    if (!keys.file.empty()) {
      std::string difference = KeyTableDifference(keys.names, file.keys);
      if (difference.empty()) continue;
      f.file = keys.file;
      f.line = keys.line;
      f.reason = "this keys line differs from the key table of " + Place(file.reg.name, file.keysLine, file.keysColumn) +
                 ": " + difference + "; the run's host has this one";
    } else {
      std::string difference = KeyTableDifference(file.keys, table);
      if (difference.empty()) continue;
      f.file = file.reg.name;
      f.line = file.keysLine;
      f.column = file.keysColumn;
      f.reason = "this key table differs from " +
                 (keys.names.empty() ? "the one of " + Place(first->reg.name, first->keysLine, first->keysColumn)
                                     : std::string("--keys")) +
                 ": " + difference + "; the check goes by that one";
    }
    out.push_back(f);
  }
  return out;
}

}  // namespace

bool IsReadable(const std::string& name, const std::string& bytes) {
  if (cesim::prov::IsDocument(bytes)) return false;
  std::string text = bytes;
  // FF FE is the byte order mark of UTF-16 text, which the readable format does not use.
  if (text.size() >= 2 && (unsigned char)text[0] == 0xFF && (unsigned char)text[1] == 0xFE) return false;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  size_t start = text.find_first_not_of(" \t\r\n");
  std::string first = start == std::string::npos ? "" : text.substr(start, text.find_first_of("\r\n", start) - start);
  // For a blank line find_last_not_of gives npos, and npos + 1 is 0, so the whole string is erased
  // as wanted.
  first.erase(first.find_last_not_of(" \t") + 1);
  if (first == "REGEDIT4" || first == "Windows Registry Editor Version 5.00") return false;
  std::u16string end = u".REG";
  std::u16string folded = text::AsciiUpper(std::u16string(name.begin(), name.end()));
  return !(folded.size() >= end.size() && folded.compare(folded.size() - end.size(), end.size(), end) == 0);
}

ConfigFile ReadConfig(const std::string& name, const std::string& bytes, bool readable) {
  ConfigFile file;
  file.reg = {name, bytes};
  file.readable = readable;
  conf::KeyTable keys;
  if (!file.readable) {
    if (conf::KeyTableInReg(bytes, &keys)) {
      file.keys = Names(keys);
      bool unicode = false;
      std::vector<std::u16string> lines = RegTextLines(bytes, &unicode);
      // Stops at the first match and counts lines from 1, so 0 still means that no line was found.
      // The 20 is the length of the prefix compared.
      for (size_t i = 0; i < lines.size() && file.keysLine == 0; i++)
        if (lines[i].compare(0, 20, u"; tapmux key table: ") == 0) file.keysLine = i + 1;
    }
    return file;
  }
  std::vector<conf::Error> errors;
  if (conf::Compile(bytes, &file.tree, &keys, &errors)) {
    // The bytes become the compiled text while the name stays the source's, which is how findings
    // in the .reg text find their way back to this file.
    file.reg.bytes = conf::RegFile(file.tree);
    file.keys = Names(keys);
    file.keysLine = (size_t)keys.line;
    file.keysColumn = (size_t)keys.column;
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

// A .reg file that gives a table in its comment counts here too, not only a readable one. An empty
// result means that nobody gave a table.
KeyNames HostKeyTable(const std::vector<ConfigFile>& files, const GivenKeys& keys) {
  if (!keys.names.empty()) return keys.names;
  for (const ConfigFile& file : files)
    if (file.errors.empty() && !file.keys.empty()) return file.keys;
  return {};
}

std::vector<Finding> LintConfigs(const std::vector<ConfigFile>& files, const GivenKeys& keys,
                                 const std::string& modulePath) {
  std::vector<RegistryFile> imported;
  for (const ConfigFile& file : files)
    if (file.errors.empty()) imported.push_back(file.reg);
  KeyNames table = HostKeyTable(files, keys);
  std::vector<Finding> found = Lint(imported, table, modulePath);
  std::vector<Finding> tables = KeyTableFindings(files, keys, table), out;
  // Findings at a script's keys line belong to none of the configuration files, so they are taken
  // out here and put first.
  std::copy_if(tables.begin(), tables.end(), std::back_inserter(out),
               [&](const Finding& f) { return !keys.file.empty() && f.file == keys.file; });
  std::vector<std::string> done;
  for (const ConfigFile& file : files) {
    // Findings are matched by name, so a second pass over the same name would print them all
    // again.
    if (std::find(done.begin(), done.end(), file.reg.name) != done.end()) continue;  // given twice
    done.push_back(file.reg.name);
    out.insert(out.end(), file.errors.begin(), file.errors.end());
    std::vector<Finding> own;
    std::copy_if(found.begin(), found.end(), std::back_inserter(own),
                 [&](const Finding& f) { return f.file == file.reg.name; });
    if (file.readable) own = AtReadablePlaces(file, own);
    // Added after AtReadablePlaces because these lines are already the source's; moving them again
    // would take them for .reg lines.
    for (const Finding& f : tables)
      if (f.file == file.reg.name) own.insert(own.begin(), f);
    out.insert(out.end(), own.begin(), own.end());
  }
  return out;
}

}  // namespace sim
