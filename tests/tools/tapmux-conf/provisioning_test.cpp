// The provisioning document against the .reg file: every configuration the
// project ships, written both ways, gives a device the same tree (the .reg
// file imported as Windows imports it, the document as the configuration
// manager applies it, cesim/provisioning.h) and the same run of the tour of
// it. Then the document's own form: numbers, escapes, what it cannot
// carry, each refused at its place, and the removal.
#include "tests/tools/tapmux-conf/conf_support.h"
#include "tools/tapmux-conf/provisioning.h"

#include "tools/checker/config_file.h"
#include "tools/tapmux-sim/tour.h"

#include "cesim/device.h"
#include "cesim/provisioning.h"
#include "cesim/registry.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

std::string ReadSource(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Shipped {
  std::string name, reg;
};

// The configurations of the examples and the tests' fixtures, readable
// ones compiled (those with compile errors left out), and the registry
// blocks the scenarios import before boot.
std::vector<Shipped> ShippedConfigurations() {
  namespace fs = std::filesystem;
  const std::string root = TAPMUX_SOURCE_DIR;
  std::vector<Shipped> out;
  for (const char* dir : {"/examples", "/tests/module/fixtures", "/tests/tools/checker/lint",
                          "/tests/tools/tapmux-conf/fixtures", "/tests/tools/tapmux-sim/tour", "/tests/scenarios/faults"})
    for (const auto& entry : fs::directory_iterator(root + dir)) {
      std::string name = entry.path().string(), bytes = ReadSource(name);
      if (entry.path().extension() == ".reg") out.push_back({name, bytes});
      conf::RegKey tree;
      std::vector<conf::Error> errors;
      if (entry.path().extension() == ".toml" && conf::Compile(bytes, &tree, nullptr, &errors))
        out.push_back({name, conf::RegFile(tree)});
    }
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::recursive_directory_iterator(root + "/tests/scenarios"))
    if (entry.path().extension() == ".sim") scripts.push_back(entry.path());
  for (const fs::path& path : scripts) {
    sim::Script script;
    std::string error;
    if (!sim::ParseScript(ReadSource(path), path.string(), &script, &error)) continue;
    for (const sim::RegistryText& block : script.registry)
      if (block.beforeBoot) out.push_back({path.string() + ":" + std::to_string(block.line), block.text});
  }
  return out;
}

// Both roots whole, as the registry holds them after `import`.
std::string TreeAfter(const std::function<bool(std::string*)>& import) {
  cesim::Boot();
  std::string error;
  EXPECT_TRUE(import(&error)) << error;
  std::string tree = cesim::reg::Export(HKEY_LOCAL_MACHINE, u"") + cesim::reg::Export(HKEY_CURRENT_USER, u"");
  cesim::Shutdown();
  return tree;
}

// What a run of `script` on `file` did: the trace, and what the module
// said of its decisions and of the configuration it loaded.
std::vector<std::string> RunOn(const sim::Script& script, const sim::RegistryFile& file) {
  sim::RunOptions options;
  options.registry = {file};
  options.modulePath = TAPMUX_EXPLAIN_MODULE_PATH;
  sim::Outcome outcome = sim::Run(script, options);
  std::vector<std::string> lines;
  for (const sim::TraceEntry& entry : outcome.trace) lines.push_back(std::to_string(entry.time) + " " + entry.text);
  for (const cesim::DebugLine& line : outcome.module) lines.push_back("# " + line.text);
  return lines;
}

// The tour of the configuration, or where it has none (nothing bound, or
// a tree the tour cannot read back) a script of the boot alone.
sim::Script TourOf(const Shipped& s) {
  sim::ConfigFile file = sim::ReadConfig(s.name, s.reg, false);
  sim::KeyNames keys = sim::HostKeyTable({file}, {});
  sim::Script script;
  std::string text, error;
  try {
    text = sim::TourScript({file}, keys);
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(sim::ParseScript(text, "tour", &script, &error)) << error;
  script.keys = keys;
  return script;
}

TEST(ProvisioningTest, EveryShippedConfigurationGivesTheSameTreeAndTheSameTrace) {
  std::vector<Shipped> shipped = ShippedConfigurations();
  size_t carried = 0, toured = 0;
  for (const Shipped& s : shipped) {
    SCOPED_TRACE(s.name);
    std::string document;
    std::vector<conf::Error> refused;
    size_t line = 0;
    std::string problem;
    if (!cesim::reg::CheckText(s.reg, &line, &problem)) continue;  // a checker's fixture of lines Windows skips
    if (!conf::ProvisioningOfReg(s.reg, &document, &refused)) {
      // Only what the document cannot carry is refused: a type but
      // REG_DWORD and REG_SZ, a value of odd size, the default value, a
      // character XML cannot hold (tapmux-conf's fixtures/uncarried.toml).
      for (const conf::Error& e : refused)
        EXPECT_TRUE(e.what.find(": a parm here is") != std::string::npos || e.what.find("a REG_SZ that") == 0 ||
                    e.what.find("the default value") == 0 || e.what.find("U+") == 0)
            << e.at.line << ": " << e.what;
      continue;
    }
    carried++;
    EXPECT_EQ(TreeAfter([&](std::string* error) { return cesim::prov::Import(document, "f.xml", error); }),
              TreeAfter([&](std::string* error) { return cesim::reg::ImportText(s.reg, s.name, error); }));
    sim::Script tour = TourOf(s);
    std::vector<std::string> run = RunOn(tour, {s.name, s.reg});
    EXPECT_EQ(RunOn(tour, {s.name + ".xml", document}), run);
    toured += std::any_of(run.begin(), run.end(), [](const std::string& l) { return l.find(" KeyTrap(") != l.npos; });
  }
  EXPECT_GT(carried, 25u);
  EXPECT_GT(toured, 15u);
  RecordProperty("configurations", (int)carried);
  RecordProperty("toured", (int)toured);
}

// The tree `toml` compiles to; a compile error fails the test.
conf::RegKey TreeOf(const std::string& toml) {
  conf::RegKey tree;
  std::vector<conf::Error> errors;
  EXPECT_TRUE(conf::Compile(toml, &tree, nullptr, &errors)) << conf::Describe("test.toml", errors) << toml;
  return tree;
}

std::string DocumentOf(const std::string& toml) {
  std::string document;
  std::vector<conf::Error> errors;
  EXPECT_TRUE(conf::Provisioning(TreeOf(toml), &document, &errors)) << conf::Describe("test.toml", errors);
  return document;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

TEST(ProvisioningTest, TheWholeTreeGoesFirstAndEveryParmHasItsDatatype) {
  conf::RegKey tree = TreeOf(ReadSource(TAPMUX_SOURCE_DIR "/examples/tapmux.toml"));
  std::string document;
  std::vector<conf::Error> errors;
  ASSERT_TRUE(conf::Provisioning(tree, &document, &errors));
  EXPECT_EQ(document.rfind("<wap-provisioningdoc>\n  <characteristic type=\"Registry\">\n"
                           "    <nocharacteristic type=\"HKLM\\Software\\Quorvane\"/>\n"
                           "    <characteristic type=\"HKLM\\Software\\Quorvane\">\n",
                           0),
            0u)
      << document;
  EXPECT_EQ(Count(document, "<nocharacteristic"), 1u);
  EXPECT_EQ(Count(document, "<parm "), Count(document, " datatype=\"integer\"/>") + Count(document, " datatype=\"string\"/>"));
  std::vector<cesim::reg::LineRecord> records;
  std::vector<std::string> skipped;
  ASSERT_TRUE(cesim::reg::ReadLines(conf::RegFile(tree), &records, &skipped));
  size_t keys = 0, values = 0;
  for (const cesim::reg::LineRecord& r : records) {
    keys += r.kind == cesim::reg::LineRecord::CreateKey;
    values += r.kind == cesim::reg::LineRecord::SetValue;
  }
  EXPECT_EQ(Count(document, "<parm "), values);  // those of the .reg file
  EXPECT_EQ(Count(document, "<characteristic type=\"HKLM\\"), keys);
}

TEST(ProvisioningTest, NumbersOf2To31AndAboveAreTheNegativeNumberWithTheSameBits) {
  std::string document = DocumentOf(
      "[settings]\nKeyPressTimeout = 4294967295\nDoubleClickTimeout = 2147483648\nVibrateOnAction = 2147483647\n"
      "VibrateOnKeyPress = 0\n");
  EXPECT_NE(document.find("<parm name=\"KeyPressTimeout\" value=\"-1\" datatype=\"integer\"/>"), std::string::npos);
  EXPECT_NE(document.find("<parm name=\"DoubleClickTimeout\" value=\"-2147483648\" datatype=\"integer\"/>"),
            std::string::npos);
  EXPECT_NE(document.find("<parm name=\"VibrateOnAction\" value=\"2147483647\" datatype=\"integer\"/>"),
            std::string::npos);
  EXPECT_NE(document.find("<parm name=\"VibrateOnKeyPress\" value=\"0\" datatype=\"integer\"/>"), std::string::npos);
}

// A text goes in UTF-8 with XML's escapes, and a tab, line feed or carriage
// return as a character reference (an XML reader reads a literal one as a
// space): what the configuration manager stores is the text.
TEST(ProvisioningTest, TextsAreEscapedSoThatAnXmlReaderGivesThemBack) {
  const std::string toml =
      "keys = [\"Up\"]\n[exceptions]\ntitles = [\"a\\\"b<c>&d'e \\u00E9\\u20AC\\U0001F600\"]\n"
      "[key.Up]\nclick = { type = \"tab\\tline\\nreturn\\r.\" }\n"
      "[[key.Up.when]]\nname = 'Mail & <News>'\ntitle = 'R&D \"lab\"'\npass = true\n";
  conf::RegKey tree = TreeOf(toml);
  std::string document = DocumentOf(toml);
  EXPECT_NE(document.find("<parm name=\"a&quot;b&lt;c&gt;&amp;d'e \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\" value=\"\""),
            std::string::npos)
      << document;
  EXPECT_NE(document.find("value=\"tab&#9;line&#10;return&#13;.\""), std::string::npos) << document;
  EXPECT_NE(document.find("\\1 Mail &amp; &lt;News&gt;\">"), std::string::npos) << document;
  EXPECT_NE(document.find("value=\"R&amp;D &quot;lab&quot;\""), std::string::npos) << document;
  std::string reg = conf::RegFile(tree);
  EXPECT_EQ(TreeAfter([&](std::string* error) { return cesim::prov::Import(document, "f.xml", error); }),
            TreeAfter([&](std::string* error) { return cesim::reg::ImportText(reg, "f.reg", error); }));
}

// What XML cannot hold, even as a reference, is refused at the field that
// gave it, every one, in the file's order; nothing is written.
TEST(ProvisioningTest, WhatTheDocumentCannotCarryIsRefusedAtItsField) {
  const std::string toml =
      "keys = [\"Up\", \"Down\"]\n"
      "[exceptions]\n"
      "titles = [\"ok\", \"bell\\u0007\"]\n"
      "[key.Up]\n"
      "click = { type = \"esc\\u001B\" }\n"
      "[key.Down]\n"
      "click = { activate = [0x61, 0xD800] }\n"
      "double-click = { run = \"\\uFFFF\" }\n";
  std::string document = "untouched";
  std::vector<conf::Error> errors;
  EXPECT_FALSE(conf::Provisioning(TreeOf(toml), &document, &errors));
  EXPECT_EQ(document, "untouched");
  EXPECT_EQ(conf::Describe("f.toml", errors),
            "f.toml:3:17: error: U+0007, a control character, in the value's name: a provisioning document cannot "
            "carry it (write the configuration as a .reg file)\n"
            "f.toml:5:11: error: U+001B, a control character, in the value's text: a provisioning document cannot "
            "carry it (write the configuration as a .reg file)\n"
            "f.toml:7:11: error: U+D800, a UTF-16 unit out of its pair, in the value's text: a provisioning document "
            "cannot carry it (write the configuration as a .reg file)\n"
            "f.toml:8:18: error: U+FFFF in the value's text: a provisioning document cannot carry it (write the "
            "configuration as a .reg file)\n");
}

TEST(ProvisioningTest, ARegFilesRecordsThatNoParmCarriesAreRefusedAtTheirLines) {
  const std::string reg =
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n\"Blob\"=hex:01,02\n@=\"default\"\n"
      "\"Short\"=hex(4):01\n\"List\"=hex(7):61,00,00,00,00,00\n\"Fine\"=dword:1\n\"Gone\"=-\n";
  std::string document;
  std::vector<conf::Error> errors;
  EXPECT_FALSE(conf::ProvisioningOfReg(reg, &document, &errors));
  ASSERT_EQ(errors.size(), 4u) << conf::Describe("f.reg", errors);
  const std::pair<int, const char*> expected[] = {
      {3, "REG_BINARY data of 2 bytes"}, {4, "the default value"}, {5, "REG_DWORD data of 1 byte:"},
      {6, "REG_MULTI_SZ data of"}};
  for (size_t i = 0; i < errors.size(); i++) {
    EXPECT_EQ(errors[i].at.line, expected[i].first);
    EXPECT_NE(errors[i].what.find(expected[i].second), std::string::npos) << errors[i].what;
  }
  ASSERT_TRUE(conf::ProvisioningOfReg("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n\"Gone\"=-\n"
                                      "[-HKEY_CURRENT_USER\\Software\\Quorvane]\n",
                                      &document, &errors));
  EXPECT_NE(document.find("    <characteristic type=\"HKLM\\Software\\Quorvane\">\n      <noparm name=\"Gone\"/>\n"
                          "    </characteristic>\n    <nocharacteristic type=\"HKCU\\Software\\Quorvane\"/>\n"),
            std::string::npos)
      << document;
}

TEST(ProvisioningTest, TheRemovalDeletesTheConfigurationAndNothingElse) {
  const std::string reg =
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n"
      "[HKEY_LOCAL_MACHINE\\Software\\QuorvaneOther]\n\"Kept\"=dword:1\n[HKEY_LOCAL_MACHINE\\Software]\n\"Too\"=\"x\"\n";
  std::string removal = conf::RemovalDocument(u"Software\\Quorvane");
  std::string after = TreeAfter([&](std::string* error) {
    return cesim::reg::ImportText(reg, "f.reg", error) && cesim::prov::Import(removal, "remove.xml", error);
  });
  std::string expected = TreeAfter([&](std::string* error) {
    return cesim::reg::ImportText(reg + "[-HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n", "f.reg", error);
  });
  EXPECT_EQ(after, expected);
  EXPECT_NE(after.find("QuorvaneOther"), std::string::npos);
  EXPECT_EQ(after.find("Quorvane\\Keys"), std::string::npos);
}

}  // namespace
