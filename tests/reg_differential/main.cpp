// The differential .reg test's cesim side; scripts/wine/run-wine-tests runs it
// around Windows' own import:
//   reg_differential write DIR DICTIONARY COUNT
//     writes the table's cases and COUNT generated from the dictionary as
//     DIR/NAME.reg, and their names, one a line, to DIR/cases.txt
//   reg_differential compare DIR WINDOWS_TREE EXPECTED
//     reads each case into cesim as Windows reads it and compares what it
//     applied with WINDOWS_TREE (regdump's lines after `reg import` of every
//     case); a difference not listed in EXPECTED fails
// Exit code 0: no unlisted difference; 1: some; 2: bad use.
#include "tests/reg_differential/cases.h"
#include "tests/reg_differential/tree_dump.h"
#include "tools/files/read_file.h"

#include "cesim/device.h"
#include "cesim/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

using Lines = std::vector<std::string>;

// EXPECTED lists cases by name, and a generated name stands for the same text only while this
// seed, the dictionary and the generator stay as they are.
const uint64_t kSeed = 17;
const char* const kRoots[] = {"HKCU", "HKLM"};

HKEY RootOf(const std::string& label) { return label == "HKCU" ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

// The most this test reads of a file: Windows' tree of every case, which
// grows with the count of generated cases, well past what a tool reads.
const size_t kMostBytes = 256u << 20;

std::string ReadFile(const std::string& path) {
  std::string bytes, error;
  if (!files::ReadFile(path, &bytes, &error, kMostBytes)) {
    std::fprintf(stderr, "reg_differential: %s\n", error.c_str());
    std::exit(2);
  }
  return bytes;
}

// The path a dump line is about: its second word.
std::string PathOf(const std::string& line) {
  // Skips the kind letter and its space. Escape leaves no space in a path, so the next space ends
  // it; a K line has none, and the path runs to the end.
  size_t end = line.find(' ', 2);
  return line.substr(2, end == std::string::npos ? end : end - 2);
}

// The cases' trees, below their common key, sorted.
Lines CasesTree() {
  Lines lines;
  for (const char* root : kRoots) {
    regdiff::DumpTree(RootOf(root), regdiff::kCasesKey, root, &lines);
    // This line is the common key itself, which belongs to no case; ByCase drops it from Windows'
    // dump too, so the two sides stay comparable.
    lines.erase(std::remove(lines.begin(), lines.end(), std::string("K ") + root), lines.end());
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Whether what Windows would apply from the case (as cesim reads it) stays
// below the case's key, and deletes nothing above it.
bool KeepsToItsKey(const regdiff::Case& c) {
  cesim::Boot();
  // A text that deletes Software\RegDiff or a key above it takes the sentinel along, even if it
  // creates those keys anew afterwards. The missing line then shows in the count below.
  const std::u16string sentinel = std::u16string(regdiff::kCasesKey) + u"\\~sentinel";
  for (const char* root : kRoots) {
    HKEY key = nullptr;
    RegCreateKeyExW(RootOf(root), sentinel.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr);
    RegCloseKey(key);
  }
  cesim::reg::ImportAsWindows(c.bytes, nullptr);
  bool keeps = true;
  for (const char* root : kRoots) {
    Lines lines;
    regdiff::DumpTree(RootOf(root), u"", root, &lines);
    const std::string cases = std::string(root) + "\\Software\\RegDiff";
    // Whole lines are compared, so a value set on one of these shared keys is a V line that
    // matches none of them and fails the case.
    const Lines above = {"K " + std::string(root), "K " + std::string(root) + "\\Software", "K " + cases,
                         "K " + cases + "\\~sentinel"};
    size_t found = 0;
    for (const std::string& line : lines) {
      std::string path = PathOf(line);
      // The backslash after the name keeps a key such as generated-0012 from passing as part of
      // generated-001.
      bool own = path == cases + "\\" + c.name || path.rfind(cases + "\\" + c.name + "\\", 0) == 0;
      bool isAbove = std::find(above.begin(), above.end(), line) != above.end();
      found += isAbove;
      keeps = keeps && (own || isAbove);
    }
    // All four lines must be there under each root, or something shared was deleted.
    keeps = keeps && found == above.size();
  }
  cesim::Shutdown();
  return keeps;
}

int Write(const std::string& dir, const std::string& dictionary, size_t count) {
  std::vector<regdiff::Case> cases = regdiff::TableCases();
  for (const regdiff::Case& c : cases) {
    // A table case that strays stops the run before anything is written, while a generated one is
    // just replaced by the next.
    if (!KeepsToItsKey(c)) {
      std::fprintf(stderr, "reg_differential: the table's case %s writes outside its key\n", c.name.c_str());
      return 2;
    }
  }
  std::vector<regdiff::Case> generated =
      regdiff::GeneratedCases(ReadFile(dictionary), kSeed, count, KeepsToItsKey);
  cases.insert(cases.end(), generated.begin(), generated.end());
  std::ofstream list(dir + "/cases.txt", std::ios::binary);
  for (const regdiff::Case& c : cases) {
    std::ofstream(dir + "/" + c.name + ".reg", std::ios::binary) << c.bytes;
    list << c.name << "\n";
  }
  return list ? 0 : 2;
}

// ------------------------------------------------------------- compare

struct CesimReading {
  Lines asWindows;  // what ImportAsWindows applied
  Lines skipped;
  bool imported = false;  // ImportText took the file
  std::string error;
  Lines importedTree;
};

CesimReading ReadWithCesim(const std::string& bytes) {
  CesimReading r;
  cesim::Boot();
  cesim::reg::ImportAsWindows(bytes, &r.skipped);
  r.asWindows = CasesTree();
  cesim::Shutdown();
  // The second reading needs a registry without the first one's keys, or what only ImportAsWindows
  // applied would show up as ImportText's.
  cesim::Boot();
  r.imported = cesim::reg::ImportText(bytes, "", &r.error);
  r.importedTree = CasesTree();
  cesim::Shutdown();
  return r;
}

// Windows' tree, by case: the second part of each line's path.
std::map<std::string, Lines> ByCase(const std::string& dump) {
  std::map<std::string, Lines> out;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string path = PathOf(line);
    size_t slash = path.find('\\');
    if (slash == std::string::npos) continue;  // the cases' common key
    out[path.substr(slash + 1, path.find('\\', slash + 1) - slash - 1)].push_back(line);
  }
  // CasesTree sorts as well; the equality test and Minus depend on both lists being in the same
  // order.
  for (auto& [name, lines] : out) std::sort(lines.begin(), lines.end());
  return out;
}

std::map<std::string, std::string> Expected(const std::string& text) {
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t space = line.find(' ');
    out[line.substr(0, space)] =
        space == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', space));
  }
  return out;
}

Lines Minus(const Lines& a, const Lines& b) {
  Lines out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

void Show(const char* title, const Lines& lines) {
  for (const std::string& line : lines) std::printf("      %s %s\n", title, line.c_str());
}

int Compare(const std::string& dir, const std::string& windowsTree, const std::string& expectedFile) {
  std::map<std::string, Lines> windows = ByCase(ReadFile(windowsTree));
  std::map<std::string, std::string> expected = Expected(ReadFile(expectedFile));
  std::istringstream names(ReadFile(dir + "/cases.txt"));
  size_t total = 0, generated = 0, agree = 0, known = 0, failed = 0, refused = 0;
  for (std::string name; std::getline(names, name);) {
    total++;
    generated += name.rfind("generated-", 0) == 0;
    CesimReading cesim = ReadWithCesim(ReadFile(dir + "/" + name + ".reg"));
    refused += !cesim.imported;
    // Where Windows applied nothing, operator[] gives an empty list, which equals a cesim tree
    // that is empty too. The entry is then erased, so that what is left in the map after the loop
    // belongs to no case.
    const Lines win = windows[name];
    windows.erase(name);
    bool same = cesim.asWindows == win;
    // ImportText may refuse a file, but once it takes one it must leave the same tree as
    // ImportAsWindows. A listing in EXPECTED excuses a difference from Windows, not this one.
    bool importAgrees = !cesim.imported || cesim.importedTree == cesim.asWindows;
    auto reason = expected.find(name);
    if (same && importAgrees) {
      agree++;
      // A listing that is no longer needed is only noted and does not fail the run.
      if (reason != expected.end())
        std::printf("   NOTE %s agrees now; listed as: %s\n", name.c_str(), reason->second.c_str());
    } else if (reason != expected.end() && importAgrees) {
      known++;
      std::printf("   known %s: %s\n", name.c_str(), reason->second.c_str());
    } else {
      failed++;
      std::printf("FAIL %s\n", name.c_str());
      Show("only on Windows:", Minus(win, cesim.asWindows));
      Show("only on cesim:  ", Minus(cesim.asWindows, win));
      if (!importAgrees) Show("ImportText applied otherwise:", cesim.importedTree);
      Show("cesim skips line", cesim.skipped);
    }
    // What remains after the loop names no case.
    if (reason != expected.end()) expected.erase(reason);
  }
  for (auto& [name, lines] : windows) {
    failed++;
    std::printf("FAIL keys of no case on Windows: %s\n", name.c_str());
    Show("", lines);
  }
  for (auto& [name, reason] : expected) {
    failed++;
    std::printf("FAIL %s is listed as an expected difference, but there is no such case\n", name.c_str());
  }
  // Leftover keys and listings count as failed but not as cases, so the agreeing, expected and
  // unlisted numbers can add up to more than the total.
  std::printf(
      "== reg differential: %zu cases (%zu from the table, %zu generated): %zu agree, %zu expected "
      "differences, %zu unlisted; cesim's import refuses %zu of them, naming the line\n",
      total, total - generated, generated, agree, known, failed, refused);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "write" && argc == 5) return Write(argv[2], argv[3], std::stoul(argv[4]));
  if (command == "compare" && argc == 5) return Compare(argv[2], argv[3], argv[4]);
  std::fprintf(stderr,
               "usage: reg_differential write DIR DICTIONARY COUNT\n"
               "       reg_differential compare DIR WINDOWS_TREE EXPECTED\n");
  return 2;
}
