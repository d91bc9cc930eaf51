// tapmux-settings.exe's command line against the module: /reload, /import
// and /export with the registry and the module checked after each, and
// each exit code.
#include "tests/settings/settings_fixture.h"

#include "tools/checker/config_file.h"
#include "tools/tapmux-conf/decompile.h"
#include "tools/names/key_table.h"

#include "platform/text/utf8.h"

namespace settings_test {
namespace {

// Binds key 3, which is Camera when the host's names are Up, Down, FUNC, Camera, counted from 0.
// With this loaded the host's Down(3) gives 0, without it 1; the tests below use that to tell what
// the module has loaded.
const std::string kCamera = Section(KeyPath("3"), Dword("Active", 1)) +
                            Section(KeyPath("3") + "\\*", Dword("ProcessKey", 1)) +
                            Section(KeyPath("3") + "\\*\\Click", Dword("ActionType", 7));

// A file the application wrote, as UTF-16 text after its byte order mark.
std::u16string File(const std::u16string& path) {
  std::string bytes;
  EXPECT_TRUE(cesim::files::Get(path, &bytes)) << text::Narrow(path);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << "UTF-16LE with its byte order mark";
  std::u16string text;
  // Starts behind the two mark bytes and puts the low byte first: 41 00 becomes 0x0041. Without
  // the unsigned casts a byte such as E9 could be sign-extended and spoil the high half. An odd
  // last byte is dropped.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text += (char16_t)((unsigned char)bytes[i] | (unsigned char)bytes[i + 1] << 8);
  return text;
}

// Commands match in either case and after / or -. A path with a space needs quotes: unquoted,
// \Storage Card\a.reg is refused rather than cut at the space. An empty quoted path counts as no
// path.
TEST(CommandLineParse, TakesTheThreeCommandsAndRefusesEverythingElse) {
  struct Case {
    const char16_t* text;
    CommandKind kind;
    const char16_t* file;
  } cases[] = {
      {u"", NoCommand, u""},
      {u"   ", NoCommand, u""},
      {u"/reload", ReloadCommand, u""},
      {u"-RELOAD", ReloadCommand, u""},
      {u"/import \\Storage Card\\a.reg", BadCommand, u""},
      {u"/import \"\\Storage Card\\a.reg\"", ImportCommand, u"\\Storage Card\\a.reg"},
      {u"/export b.reg", ExportCommand, u"b.reg"},
      {u"/export", BadCommand, u""},
      {u"/export \"\"", BadCommand, u""},
      {u"/reload now", BadCommand, u""},
      {u"/learn", BadCommand, u""},
      {u"reload", BadCommand, u""},
  };
  for (const Case& c : cases) {
    Command command;
    ParseCommandLine(c.text, &command);
    EXPECT_EQ(command.Kind, c.kind) << text::Narrow(c.text);
    // File is compared for accepted lines and for the empty command; what it holds after a refusal
    // is left open.
    if (c.kind != BadCommand) {
      EXPECT_EQ(std::u16string(command.File), c.file) << text::Narrow(c.text);
    }
  }
}

class CommandLineTest : public SettingsTest {};

// The registry is changed behind the module's back, so the middle Down(3) still gives 1 and only
// /reload turns it to 0. Each Down is paired with an Up so that the next one is a new press.
TEST_F(CommandLineTest, ReloadMakesTheModuleLoadWhatTheRegistryHoldsNow) {
  Start("");
  EXPECT_EQ(host_->Down(3), 1) << "no binding yet";
  host_->Up(3);
  ImportRegistry(RegFile(kCamera));
  EXPECT_EQ(host_->Down(3), 1) << "not reloaded yet";
  host_->Up(3);
  EXPECT_EQ(Run(u"/reload"), ExitDone);
  EXPECT_EQ(host_->Down(3), 0) << "the module reloaded";
  host_->Up(3);
}

TEST_F(CommandLineTest, ExportWritesTheTreeAndTheHostsKeyNamesAndImportsBackToTheSameTree) {
  Start(kCamera + Section(ConfigurationRoot, Dword("KeyPressTimeout", 500)));
  const std::string before = Tree();
  EXPECT_EQ(Run(u"/export \\backup.reg"), ExitDone);
  std::u16string text = File(u"\\backup.reg");
  // rfind with position 0 matches at the start only, so this checks the file's first two lines. In
  // the key table - stands for the key without a name, and "Vol Up" is quoted for its space.
  EXPECT_EQ(text.rfind(u"Windows Registry Editor Version 5.00\r\n; tapmux key table: Up Down FUNC Camera - \"Vol Up\"\r\n", 0), 0u)
      << text::Narrow(text);

  // Removes the exported tree and adds key 5, which the backup lacks. The trees can be equal again
  // only if the import both restores what is gone and removes what was added.
  ImportRegistry(RegFile("[-HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n" +
                         Section(KeyPath("5"), Dword("Active", 1))));
  ASSERT_NE(Tree(), before);
  EXPECT_EQ(Run(u"/import \\backup.reg"), ExitDone);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(host_->Down(3), 0) << "reloaded: the camera key is bound again";
  host_->Up(3);
}

// A user's export carries their device's key table to the desktop tools.
TEST_F(CommandLineTest, TheDesktopToolsTakeAnExportsKeyTable) {
  Start(kCamera);
  ASSERT_EQ(Run(u"/export \\backup.reg"), ExitDone);
  std::string bytes;
  ASSERT_TRUE(cesim::files::Get(u"\\backup.reg", &bytes));
  conf::KeyTable table;
  ASSERT_TRUE(conf::KeyTableInReg(bytes, &table));
  // The nameless key at index 4 keeps its place in both readers, as an empty string here and as
  // nullopt in the simulator's table. If it were dropped, Vol Up would move from 5 to 4.
  EXPECT_EQ(table.names, (std::vector<std::string>{"Up", "Down", "FUNC", "Camera", "", "Vol Up"}));
  sim::ConfigFile file = sim::ReadConfig("backup.reg", bytes, false);
  EXPECT_EQ(file.keys, (sim::KeyNames{"Up", "Down", "FUNC", "Camera", std::nullopt, "Vol Up"}));
  host_.reset();
  Unload();
  cesim::Shutdown();
  std::string toml, error;
  EXPECT_TRUE(conf::DecompileFile(bytes, "backup.reg", table, &toml, &error)) << error;
  cesim::Boot();
  // Index 3 of the exported table gives the section its name, Camera, and ActionType 7 under Click
  // reads as toggle-wifi.
  EXPECT_NE(toml.find("[key.Camera]\nclick = \"toggle-wifi\""), std::string::npos) << toml;
}

// In the first two files a valid Active=0 comes before the line that is refused, so an import that
// wrote while it read would already have changed the tree. The others reach above the settings
// key, lack the header or name another root key. A file that is not there has its own exit code.
TEST_F(CommandLineTest, ARefusedOrUnreadableFileChangesNothing) {
  Start(kCamera);
  const std::string before = Tree();
  struct Case {
    std::string file;
    int code;
  } cases[] = {
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3]\n\"Active\"=dword:0\n\"Bad\"=dword:xyz\n",
       ExitFileRefused},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3]\n\"Active\"=dword:0\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Other]\n",
       ExitFileRefused},
      {"REGEDIT4\n[-HKEY_LOCAL_MACHINE\\Software]\n", ExitFileRefused},
      {"[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n", ExitFileRefused},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Quorvane]\n", ExitFileRefused},
  };
  for (const Case& c : cases) {
    cesim::files::Put(u"\\bad.reg", c.file);
    EXPECT_EQ(Run(u"/import \\bad.reg"), c.code) << c.file;
    EXPECT_EQ(Tree(), before) << c.file;
  }
  EXPECT_EQ(Run(u"/import \\missing.reg"), ExitFileUnusable);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(host_->Down(3), 0) << "the binding is as it was";
  host_->Up(3);
}

TEST_F(CommandLineTest, ARefusalIsSaidWithTheFilesLine) {
  Start("");
  cesim::files::Put(u"\\bad.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n\"A\"=dword:xyz\n");
  EXPECT_EQ(Run(u"/import \\bad.reg"), ExitFileRefused);
  bool said = false;
  for (const cesim::DebugLine& line : cesim::DebugLines())
    said = said || line.text.find("refused: \\bad.reg:4: dword: needs 1 to 8 hex digits") != std::string::npos;
  EXPECT_TRUE(said);
}

// The file changes a value that exists, 500 to 700, and adds a value and a key. When the second
// write fails the first has already gone through, so the tree can match only if that write is
// undone.
TEST_F(CommandLineTest, AFailingRegistryWriteLeavesTheTreeAsItWas) {
  Start(kCamera + Section(ConfigurationRoot, Dword("KeyPressTimeout", 500)));
  const std::string before = Tree();
  cesim::files::Put(u"\\new.reg", RegFile(Section(ConfigurationRoot, Dword("KeyPressTimeout", 700) +
                                                                      Dword("DoubleClickTimeout", 200)) +
                                          Section(KeyPath("4"), Dword("Active", 1))));
  cesim::Fail("RegSetValueExW", 2, false);  // the second value written fails
  EXPECT_EQ(Run(u"/import \\new.reg"), ExitRegistryFailed);
  cesim::ClearFailures();
  EXPECT_EQ(Tree(), before) << "what was written is written back";
}

// Nothing is started or loaded here, so no module answers. ExitNoModule does not mean that the
// command did nothing: key 4 is in the registry and out.reg is written, just without the key
// table. A bad command line still gets its own code.
TEST_F(CommandLineTest, WithoutAModuleTheSettingsAreWrittenAndTheExitCodeSaysNothingReloaded) {
  ImportRegistry(RegFile(kCamera));
  EXPECT_EQ(Run(u"/reload"), ExitNoModule);
  cesim::files::Put(u"\\new.reg", RegFile(Section(KeyPath("4"), Dword("Active", 1))));
  EXPECT_EQ(Run(u"/import \\new.reg"), ExitNoModule);
  EXPECT_NE(Tree().find("Keys\\4]"), std::string::npos);
  EXPECT_EQ(Run(u"/export \\out.reg"), ExitNoModule) << "exported without key names";
  EXPECT_EQ(File(u"\\out.reg").find(u"; tapmux key table"), std::u16string::npos);
  EXPECT_EQ(Run(u"/frobnicate"), ExitBadCommandLine);
}

// Load without Start leaves a module that has had no Init from a host. The exit code is the same
// as with no module at all, so the elapsed simulated time and the debug line are what show that a
// reply was awaited.
TEST_F(CommandLineTest, BeforeTheHostsInitTheKeyNamesRequestTimesOut) {
  ImportRegistry(RegFile(kCamera));
  Load();
  uint64_t started = cesim::Now();
  EXPECT_EQ(Run(u"/export \\out.reg"), ExitNoModule);
  EXPECT_GE(cesim::Now() - started, 2000u) << "waited for the reply";
  EXPECT_EQ(File(u"\\out.reg").find(u"; tapmux key table"), std::u16string::npos) << "no key table";
  bool said = false;
  for (const cesim::DebugLine& line : cesim::DebugLines())
    said = said || line.text.find("exported without the key names: no reply") != std::string::npos;
  EXPECT_TRUE(said) << "the time-out is said";
}

}  // namespace
}  // namespace settings_test
