// The application's .reg import and export: import agrees with cesim's own
// import (the shared reader) on every text of the differential test, moved
// under the configuration root; a file with a line Windows would skip, or
// one that writes outside the root, is refused whole; export then import
// gives the same tree.
#include "tests/settings/settings_fixture.h"

#include "tests/reg_differential/cases.h"
#include "settings/memory.h"
#include "settings/reg_file.h"
#include "settings/registry_tree.h"
#include "support/source_file.h"

#include <sstream>

namespace settings_test {
namespace {

// Gives the same .reg bytes to two importers, cesim's ImportText and the application's
// PrepareImport with ReplaceRegistryTree, and compares the trees they leave. ImportWithApp reads
// the current tree, plans against it, writes only if the plan is ready, and returns the resulting
// tree as text. In the differential test cesim is shut down and booted before each importer, so
// neither sees the other's writes. The texts first have their keys moved under the configuration
// root, and a check of the parsed records tells which of them still write elsewhere.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Little-endian UTF-16 without a byte order mark: "A" becomes the bytes 41 00. This holds for
// ASCII only, since each character simply gets a zero byte after it.
std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string(1, c) + '\0';
  return out;
}

// A case of the differential test with its keys moved under the
// configuration root: both roots' case keys become
// HKEY_LOCAL_MACHINE\Software\Quorvane\RegDiff, in either encoding.
std::string Moved(const std::string& bytes) {
  const std::string to = "HKEY_LOCAL_MACHINE\\Software\\Quorvane\\RegDiff";
  // The bytes FF FE at the start are the UTF-16 little-endian byte order mark; a text without them
  // is searched as single bytes.
  bool unicode = bytes.rfind("\xFF\xFE", 0) == 0;
  std::string out = bytes;
  // The moved key has Quorvane before RegDiff, so no later pass matches what an earlier one wrote.
  // The match is exact in case: a key spelled differently stays where it was.
  for (const char* from : {"HKEY_CURRENT_USER\\Software\\RegDiff", "HKEY_LOCAL_MACHINE\\Software\\RegDiff",
                           "HKLM\\Software\\RegDiff"})
    out = unicode ? Replaced(out, Utf16(from), Utf16(to)) : Replaced(out, from, to);
  return out;
}

// True for a line whose key is neither the configuration root nor below it.
bool Outside(const cesim::reg::LineRecord& r) {
  std::u16string path;
  for (const std::u16string& part : r.path) path += (path.empty() ? u"" : u"\\") + part;
  // Registry names ignore case, so the path is folded before comparing. The backslash in the
  // prefix keeps a sibling such as SOFTWARE\QUORVANEX outside.
  std::u16string folded = text::AsciiUpper(path);
  return r.root != HKEY_LOCAL_MACHINE ||
         !(folded == u"SOFTWARE\\QUORVANE" || folded.rfind(u"SOFTWARE\\QUORVANE\\", 0) == 0);
}

// The plan has already been freed when this is returned: read its Result and Line, not its Tree.
struct AppImport {
  ImportPlan plan;
  std::string tree;
};

// The application's import on the registry as it is.
AppImport ImportWithApp(const std::string& bytes) {
  AppImport result;
  TreeKey* current = nullptr;
  EXPECT_TRUE(ReadRegistryTree(HKEY_LOCAL_MACHINE, Root, &current));
  PrepareImport((const BYTE*)bytes.data(), bytes.size(), current, &result.plan);
  // The plan's tree is still used below, so it must not depend on the tree freed here.
  FreeKey(current);
  if (result.plan.Result == ImportReady) {
    EXPECT_TRUE(ReplaceRegistryTree(HKEY_LOCAL_MACHINE, Root, result.plan.Tree));
  }
  FreeImportPlan(result.plan);
  result.tree = Tree();
  return result;
}

class RegFileTest : public SettingsTest {};

TEST_F(RegFileTest, ImportAgreesWithTheSharedReadersImportOnEveryDifferentialText) {
  std::vector<regdiff::Case> cases = regdiff::TableCases();
  std::vector<regdiff::Case> generated = regdiff::GeneratedCases(
      SourceFile("fuzz/reg_reader.dict"), 17, 200, [](const regdiff::Case&) { return true; });
  cases.insert(cases.end(), generated.begin(), generated.end());
  size_t agreed = 0, refusedAlike = 0, outside = 0;
  for (const regdiff::Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Moved(c.bytes);
    std::vector<cesim::reg::LineRecord> records;
    std::vector<std::string> skipped;
    // Whether the text has a .reg header decides below which refusal is expected: ImportNotRegFile
    // without one, ImportSkippedLine with one.
    bool header = cesim::reg::ReadLines(bytes, &records, &skipped);
    bool leaves = false;
    for (const auto& r : records) leaves = leaves || Outside(r);

    cesim::Shutdown();
    cesim::Boot();
    size_t line = 0;
    std::string error;
    bool imported = cesim::reg::ImportText(bytes, "case.reg", &error);
    // Run for the line it names, which the application's plan must name too.
    cesim::reg::CheckText(bytes, &line, &error);
    const std::string cesimTree = Tree();
    cesim::Shutdown();
    cesim::Boot();
    AppImport app = ImportWithApp(bytes);

    // Asked before anything else, because cesim may well import such a text while the application
    // must refuse it. Any refusal will do, since the same text can also hold a line that is
    // skipped.
    if (leaves) {
      outside++;
      EXPECT_NE(app.plan.Result, ImportReady) << "a file that writes outside the root is refused";
      EXPECT_EQ(app.tree, "") << "and nothing is written";
    } else if (imported) {
      agreed++;
      EXPECT_EQ(app.plan.Result, ImportReady);
      EXPECT_EQ(app.tree, cesimTree);
    } else {
      refusedAlike++;
      EXPECT_EQ(app.plan.Result, header ? ImportSkippedLine : ImportNotRegFile);
      EXPECT_EQ(app.plan.Line, line) << "the same line named";
      EXPECT_EQ(app.tree, "");
    }
  }
  // Floors that keep the test from passing with one of these branches hardly ever taken.
  EXPECT_GT(agreed, 50u);
  EXPECT_GT(refusedAlike, 20u);
  RecordProperty("agreed", (int)agreed);
  RecordProperty("refused", (int)refusedAlike);
  RecordProperty("outside", (int)outside);
}

TEST_F(RegFileTest, ExportThenImportGivesTheSameTree) {
  const std::string files[] = {"examples/tapmux.reg",
                               "tests/module/fixtures/values.reg",
                               "tests/tools/checker/lint/values.reg",
                               "tests/tools/checker/lint/keys.reg",
                               "tests/tools/checker/lint/rules.reg",
                               "tests/tools/checker/lint/actions.reg"};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    cesim::Shutdown();
    cesim::Boot();
    std::string error;
    ASSERT_TRUE(cesim::reg::ImportText(SourceFile(file), file, &error)) << error;
    const std::string before = Tree();
    TreeKey* tree = nullptr;
    ASSERT_TRUE(ReadRegistryTree(HKEY_LOCAL_MACHINE, Root, &tree));
    RegBuffer bytes;
    RegBufferInit(bytes, AppMemory);
    KeyNames none = {nullptr, 0};
    ASSERT_TRUE(ExportTree(tree, none, bytes));
    FreeKey(tree);
    // Copied with its explicit size, so a zero byte does not end the string early, and before the
    // buffer is freed.
    std::string exported((const char*)bytes.Data, bytes.Size);
    RegBufferFree(bytes);
    // Into a registry holding a different tree: the export replaces it whole.
    ImportRegistry(RegFile(Section(KeyPath("99"), Dword("Active", 1)) +
                           Section(std::string(ConfigurationRoot) + "\\Stray", "")));
    AppImport app = ImportWithApp(exported);
    EXPECT_EQ(app.plan.Result, ImportReady);
    EXPECT_EQ(app.tree, before);
    EXPECT_TRUE(cesim::reg::ImportText(exported, "exported.reg", &error)) << error << ": cesim reads it too";
  }
}

// What an import will replace is known before anything is written.
TEST_F(RegFileTest, TheChangesOfAnImportAreListedBeforeAnythingIsWritten) {
  ImportRegistry(RegFile(Section(ConfigurationRoot, Dword("KeyPressTimeout", 500) + Dword("ProcessOnLock", 1)) +
                         Section(KeyPath("3"), Dword("Active", 1)) + Section(KeyPath("4"), Dword("Active", 1))));
  const std::string before = Tree();
  // One file with all five kinds of change: KeyPressTimeout goes from 500 to 600, ProcessOnLock is
  // deleted, VibrateOnAction is new, Keys\4 goes and Keys\5 comes. Keys\3 is not mentioned and
  // must yield no change, since the plan starts from the current tree.
  const std::string file = RegFile("[-" + KeyPath("4") + "]\n" +
                                   Section(ConfigurationRoot, Dword("KeyPressTimeout", 600) + DeletedValue("ProcessOnLock") +
                                                                  Dword("VibrateOnAction", 1)) +
                                   Section(KeyPath("5") + "\\*", ""));
  TreeKey* current = nullptr;
  ASSERT_TRUE(ReadRegistryTree(HKEY_LOCAL_MACHINE, Root, &current));
  ImportPlan plan;
  PrepareImport((const BYTE*)file.data(), file.size(), current, &plan);
  ASSERT_EQ(plan.Result, ImportReady);
  std::vector<std::string> changes;
  auto visit = [](void* context, ChangeKind kind, const WCHAR* path, const WCHAR* name) {
    // Indexed by ChangeKind, so the order must match that enum.
    const char* kinds[] = {"key added", "key removed", "value added", "value changed", "value removed"};
    static_cast<std::vector<std::string>*>(context)->push_back(
        std::string(kinds[kind]) + " " + text::Narrow(path) + (name ? " " + text::Narrow(name) : ""));
  };
  ASSERT_TRUE(ListChanges(current, plan.Tree, visit, &changes));
  // An added key stands for everything below it: Keys\5\* gets no entry of its own. Values of the
  // root have an empty path, which leaves two spaces.
  EXPECT_EQ(changes, (std::vector<std::string>{"value changed  KeyPressTimeout", "value removed  ProcessOnLock",
                                               "value added  VibrateOnAction", "key removed Keys\\4",
                                               "key added Keys\\5"}));
  EXPECT_EQ(Tree(), before) << "nothing written yet";
  FreeKey(current);
  FreeImportPlan(plan);
}

}  // namespace
}  // namespace settings_test
