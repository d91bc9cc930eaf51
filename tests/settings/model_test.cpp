// The settings model against the module's loader: every configuration the
// project ships, loaded into the model and applied to an empty registry,
// loads to the same configuration; edits write only what the table of
// values lets them; what the model cannot show is reported and kept.
#include "tests/settings/settings_fixture.h"

#include "tools/scenario/script.h"
#include "settings/model.h"
#include "settings/registry_tree.h"
#include "support/loaded_configuration.h"
#include "support/source_file.h"

#include <filesystem>
#include <sstream>

namespace settings_test {
namespace {

// Puts registry texts through the settings model and compares what comes out with what went in.
// The shipped texts make a full round trip: import, LoadModel, delete the tree, ApplyModel, then a
// comparison of the exported tree and of what the module's loader makes of it. The other tests get
// Node handles from a loaded model, pick a value with FindRow, edit it, and look at the edit
// result, the traced registry calls or the tree. ApplyModel needs a Protocol that RegisterProtocol
// has filled, and a model's nodes are used only until FreeModel.
struct Shipped {
  std::string name;
  std::string reg;
};

// The examples, the module's and the checker's .reg fixtures, and the
// registry blocks the scenarios import before boot.
std::vector<Shipped> ShippedConfigurations() {
  namespace fs = std::filesystem;
  const std::string root = TAPMUX_SOURCE_DIR;
  std::vector<Shipped> out;
  // These folders are read without descending, while the scenarios below are walked recursively.
  // Either iterator throws when its directory does not exist, so a renamed folder stops the test
  // instead of quietly shortening the list.
  for (const char* dir : {"/examples", "/tests/module/fixtures", "/tests/tools/checker/lint"})
    for (const auto& entry : fs::directory_iterator(root + dir))
      if (entry.path().extension() == ".reg") out.push_back({entry.path().string(), TestFile(entry.path().string())});
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::recursive_directory_iterator(root + "/tests/scenarios"))
    if (entry.path().extension() == ".sim") scripts.push_back(entry.path());
  // The tour lies outside tests/scenarios, so the walk above does not reach it.
  scripts.push_back(root + "/examples/tour.sim");
  for (const fs::path& path : scripts) {
    sim::Script script;
    std::string error;
    // A script that does not parse is passed over without a word; only the count checks of the
    // test that uses this list would notice many of them dropping out.
    if (!sim::ParseScript(TestFile(path.string()), path.string(), &script, &error)) continue;
    // Only blocks marked beforeBoot count. The name carries the script's path and the block's
    // line, so a failure's trace leads to the block itself.
    for (const sim::RegistryText& block : script.registry)
      if (block.beforeBoot) out.push_back({path.string() + ":" + std::to_string(block.line), block.text});
  }
  return out;
}

class ModelTest : public SettingsTest {};

// Load, then Apply to a registry without the tree: the module loads it alike.
TEST_F(ModelTest, EveryShippedConfigurationAppliesToTheSameLoadedConfiguration) {
  std::vector<Shipped> shipped = ShippedConfigurations();
  // An empty or short list would let the loop below pass without having compared anything.
  ASSERT_GT(shipped.size(), 20u);
  size_t applied = 0;
  for (const Shipped& s : shipped) {
    SCOPED_TRACE(s.name);
    size_t line = 0;
    std::string problem;
    if (!cesim::reg::CheckText(s.reg, &line, &problem)) continue;  // a checker's fixture of lines Windows skips
    applied++;
    // LoadedConfiguration is called with cesim shut down, both here and for the written tree, and
    // each call is followed by a Boot for the registry work that comes next.
    cesim::Shutdown();
    std::string expected = LoadedConfiguration(s.reg);
    cesim::Boot();
    std::string error;
    ASSERT_TRUE(cesim::reg::ImportText(s.reg, s.name, &error)) << error;
    const std::string before = Tree();
    SettingsModel model;
    ASSERT_TRUE(LoadModel(model));
    // The model has no edits, yet the apply below must write the whole tree: ApplyModel has to go
    // by what the registry lacks, not by edits alone.
    EXPECT_FALSE(HasEdits(model));
    // The result is ignored because a text may have left no tree to delete.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, Root);
    Protocol protocol;
    RegisterProtocol(protocol);
    // This test loads no module, so the best result an apply can have here is AppliedNoModule.
    EXPECT_EQ(ApplyModel(model, protocol), AppliedNoModule);
    FreeModel(model);
    // Exported while cesim is still up, because the text is loaded again after the shutdown below.
    const std::string after = cesim::reg::ExportFile(HKEY_LOCAL_MACHINE, Root);
    EXPECT_EQ(Tree(), before) << "the tree written is the tree read";
    cesim::Shutdown();
    // A text that left no tree exports as nothing; the bare header stands in for it so that the
    // loader still gets a .reg text.
    EXPECT_EQ(LoadedConfiguration(after.empty() ? "REGEDIT4\n" : after), expected);
    cesim::Boot();
  }
  EXPECT_GT(applied, 20u);
  RecordProperty("configurations", (int)applied);
}

TEST_F(ModelTest, ApplyWritesWhatChangedFlushesAndTheModuleReloads) {
  Start(Section(ConfigurationRoot, Dword("KeyPressTimeout", 500)) + Section(KeyPath("3"), Dword("Active", 1)));
  SettingsModel model;
  Protocol protocol;
  RunApp([&] {
    RegisterProtocol(protocol);
    ASSERT_TRUE(LoadModel(model));
    Node binding = FindBinding(model, KeyId{3, 0});
    ASSERT_NE(binding.Key, nullptr);
    Node rule = AddRule(binding, u"*");
    EXPECT_EQ(SetNumber(rule, FindRow(RuleLevel, 0, u"ProcessKey"), 1), Edited);
    Node click = SetActionType(rule, Click, ActionToggleWifi);
    EXPECT_NE(click.Key, nullptr);
    EXPECT_TRUE(HasEdits(model));
    // Drops the calls made while loading, so the trace holds what ApplyModel does and little else.
    cesim::ClearTrace();
    EXPECT_EQ(ApplyModel(model, protocol), Applied);
    EXPECT_FALSE(HasEdits(model));
  });
  std::vector<std::string> written;
  for (const std::string& line : cesim::TraceTexts())
    if (line.rfind("Reg", 0) == 0) written.push_back(line);
  // KeyPressTimeout and Active are unchanged and so are not written. Each key is created before
  // its values, and a single flush follows the last write. The 4 is REG_DWORD and the 7 is the
  // number stored for ActionToggleWifi.
  EXPECT_EQ(written, (std::vector<std::string>{
                         "RegCreateKeyExW(HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3, \"*\") = 0",
                         "RegSetValueExW(HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3\\*, \"ProcessKey\", 4, 1) = 0",
                         "RegCreateKeyExW(HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3\\*, \"Click\") = 0",
                         "RegSetValueExW(HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3\\*\\Click, \"ActionType\", 4, 7) = 0",
                         "RegFlushKey(HKEY_LOCAL_MACHINE) = 0",
                     }));
  EXPECT_EQ(host_->Down(3), 0) << "the module reloaded: the key is taken";
  host_->Up(3);
  FreeModel(model);
}

TEST_F(ModelTest, EditsKeepToTheTableOfValues) {
  SettingsModel model;
  ASSERT_TRUE(LoadModel(model));
  Node settings = SettingsNode(model);
  const DWORD keyPress = FindRow(SettingsLevel, 0, u"KeyPressTimeout");
  // An absent value still yields a number, the default, so State is what tells it from a stored
  // 300.
  EXPECT_EQ(ReadSlot(settings, keyPress).State, SlotAbsent);
  EXPECT_EQ(ReadSlot(settings, keyPress).Number, 300) << "the table's default";
  EXPECT_EQ(SetNumber(settings, keyPress, -5), EditOutOfRange);
  EXPECT_EQ(SetNumber(settings, keyPress, 450), Edited);
  // FindRow finds the row at its own level; it is the write that refuses a row whose level is not
  // the node's.
  EXPECT_EQ(SetNumber(settings, FindRow(RuleLevel, 0, u"KeyMode"), 1), EditNotRead) << "a rule's value, not a setting";
  // ValueCount is the answer for an unknown name, so a row has to be compared with it before use
  // where the name may be wrong.
  EXPECT_EQ(FindRow(SettingsLevel, 0, u"KeyPresTimeout"), ValueCount) << "no such value";

  Node binding = AddBinding(model, KeyId{6, 1});
  ASSERT_NE(binding.Key, nullptr);
  EXPECT_EQ(std::u16string(binding.Key->Name), u"FN+6");
  EXPECT_EQ(ReadSlot(binding, FindRow(BindingLevel, 0, u"Active")).Number, 1);
  Node rule = AddRule(binding, u"*");
  EXPECT_EQ(SetNumber(rule, FindRow(RuleLevel, 0, u"KeyMode"), 2), EditOutOfRange) << "only gestures and remap";
  EXPECT_EQ(SetNumber(rule, FindRow(RuleLevel, 0, u"KeyMapCode"), 255), EditOutOfRange);
  EXPECT_EQ(SetNumber(rule, FindRow(RuleLevel, 0, u"KeyMapCode"), -1), Edited) << "-1 means no key";
  EXPECT_EQ(SetText(rule, FindRow(RuleLevel, 0, u"WindowText"), std::u16string(1024, u'x').c_str(), 1024), EditTooLong);

  Node action = SetActionType(rule, Click, ActionRunProgram);
  const DWORD path = FindRow(ActionLevel, ActionRunProgram, u"Path");
  // The length counts characters without the terminator: 8 for \Windows and 11 for \camera.exe
  // make 19.
  EXPECT_EQ(SetText(action, path, u"\\Windows\\camera.exe", 19), Edited);
  EXPECT_EQ(SetNumber(action, FindRow(ActionLevel, ActionSendKey, u"KeyCode"), 65), EditNotRead)
      << "a SendKey value under a RunProgram";
  // Setting another type on the same gesture drops the values that belonged to the old one, so no
  // Path stays behind under a SendKey action.
  action = SetActionType(rule, Click, ActionSendKey);
  EXPECT_EQ(FindValue(action.Key, u"Path", 4), nullptr) << "the RunProgram's payload went with its type";
  // Action types run from 1 to 11; a refused type comes back as a node with a null Key.
  EXPECT_EQ(SetActionType(rule, Click, 12).Key, nullptr);
  EXPECT_TRUE(AddException(model, 2, u"game.exe"));
  FreeModel(model);
}

TEST_F(ModelTest, WhatTheModelCannotShowIsReportedAndKeptAsItWas) {
  ImportRegistry(RegFile(Section(ConfigurationRoot, Dword("KeyPressTimeout", 500) + Dword("KeyPresTimeout", 1) +
                                                         Sz("DoubleClickTimeout", "6")) +
                         Section(KeyPath("05"), Dword("Active", 1)) + Section(KeyPath("AB+3"), "") +
                         Section(KeyPath("3"), Dword("Active", 1)) +
                         Section(KeyPath("3") + "\\*", Dword("KeyMode", 7) + Dword("ProcessKey", 1)) +
                         Section(KeyPath("3") + "\\*\\Click", Dword("ActionType", 1) + Dword("KeyCode", 65)) +
                         Section(KeyPath("3") + "\\*\\Tap", "") + Section(std::string(ConfigurationRoot) + "\\Notes", "")));
  const std::string before = Tree();
  SettingsModel model;
  ASSERT_TRUE(LoadModel(model));
  std::vector<std::string> found;
  auto visit = [](void* context, FindingKind kind, const WCHAR* path, const WCHAR* name) {
    // Indexed by FindingKind, so the words must stay in the order of that enum. A null name means
    // that the finding is about the key itself.
    const char* kinds[] = {"unknown", "other payload", "kept", "unread key"};
    static_cast<std::vector<std::string>*>(context)->push_back(std::string(kinds[kind]) + " " + text::Narrow(path) +
                                                                (name ? " " + text::Narrow(name) : ""));
  };
  ASSERT_TRUE(CheckModel(model, visit, &found));
  // The path is relative to the root and empty for the root's own values, hence the two spaces in
  // the first entries. DoubleClickTimeout is kept because it is a string where a number belongs,
  // and KeyMode because 7 is out of range.
  EXPECT_EQ(found, (std::vector<std::string>{"unknown  KeyPresTimeout", "kept  DoubleClickTimeout",
                                             "unread key Keys\\05", "kept Keys\\3\\* KeyMode",
                                             "other payload Keys\\3\\*\\Click KeyCode", "unread key Keys\\3\\*\\Tap",
                                             "unread key Keys\\AB+3", "unread key Notes"}));
  Node settings = SettingsNode(model);
  Slot doubleClick = ReadSlot(settings, FindRow(SettingsLevel, 0, u"DoubleClickTimeout"));
  EXPECT_EQ(doubleClick.State, SlotKept);
  // The string "6" is stored as the UTF-16 bytes 36 00 and a terminator 00 00; read as a
  // little-endian number, these four bytes give 0x36.
  EXPECT_EQ(doubleClick.Number, 0x36) << "as the loader reads \"6\": its character's bytes";
  // One real edit makes the apply write something; with its line cut out again below, the tree
  // must equal the one read at the start.
  EXPECT_EQ(SetNumber(settings, FindRow(SettingsLevel, 0, u"ProcessOnLock"), 1), Edited);
  Protocol protocol;
  RegisterProtocol(protocol);
  EXPECT_EQ(ApplyModel(model, protocol), AppliedNoModule);
  FreeModel(model);
  std::string after = Tree();
  size_t added = after.find("\"ProcessOnLock\"=dword:00000001\n");
  ASSERT_NE(added, std::string::npos);
  after.erase(added, std::string("\"ProcessOnLock\"=dword:00000001\n").size());
  EXPECT_EQ(after, before) << "everything else as it was";
}

TEST_F(ModelTest, BindingsAndRulesComeInTheLoadersOrder) {
  ImportRegistry(RegFile(Section(KeyPath("7"), "") + Section(KeyPath("FN+2"), "") + Section(KeyPath("2"), "") +
                         Section(KeyPath("fn+3"), "") + Section(KeyPath("007"), "") +
                         Section(KeyPath("2") + "\\office", "") + Section(KeyPath("2") + "\\*", "") +
                         Section(KeyPath("2") + "\\games", "")));
  SettingsModel model;
  ASSERT_TRUE(LoadModel(model));
  // The capacity is an upper bound for the buffer; ListBindings returns how many it filled, and
  // the vector shrinks to that.
  std::vector<BindingRef> bindings(BindingCapacity(model));
  bindings.resize(ListBindings(model, bindings.data(), (DWORD)bindings.size()));
  std::vector<std::string> ids;
  for (const BindingRef& b : bindings) ids.push_back(std::to_string(b.Id.KeyIndex) + (b.Id.FnLayer ? "fn" : ""));
  // Order goes by key index, the plain layer before the FN layer, and not by the order of import.
  // Lower-case fn+3 counts as the FN layer too.
  EXPECT_EQ(ids, (std::vector<std::string>{"2", "2fn", "3fn", "7"})) << "007 reads Keys\\7, once";
  // Room for one more than the three rules expected, so a surplus rule would show in the count.
  Node rules[4];
  DWORD count = ListRules(FindBinding(model, KeyId{2, 0}), rules, 4);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(std::u16string(rules[0].Key->Name), u"*");
  EXPECT_EQ(std::u16string(rules[1].Key->Name), u"games");
  EXPECT_EQ(std::u16string(rules[2].Key->Name), u"office");
  FreeModel(model);
}

}  // namespace
}  // namespace settings_test
