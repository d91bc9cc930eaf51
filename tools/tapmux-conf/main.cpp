// tapmux-conf: the readable configuration format and the registry, both
// ways. "compile FILE.toml" prints the .reg file of the configuration, and
// reports on standard error every finding of the checker on it (refusing
// it when one says that a part of it can never work, unless
// --allow-findings); "decompile FILE.reg" prints the readable form of the
// configuration a .reg file holds (as exported from a device), naming keys
// by the key table given with --keys. Options come in any order.
//
// For the device's configuration manager, compile writes the provisioning
// document of the same tree (--provisioning OUT.xml) and packs it as a
// .cpf file (--cpf OUT.cpf) in place of the .reg file; --provisioning-remove
// OUT.xml writes the document that removes the configuration, with compile
// or alone (and --cpf then packs that one).
//
// Exit codes: 0 done, 1 the file has errors (each "FILE:LINE:COLUMN:
// error: ..."), 2 a bad command line, a file that cannot be read or
// written, or a .cpf file gcab cannot make.
#include "tools/checker/config_file.h"
#include "tools/scenario/diagnostic.h"
#include "tools/scenario/nearest.h"
#include "tools/tapmux-conf/compile.h"
#include "tools/tapmux-conf/cpf_file.h"
#include "tools/tapmux-conf/decompile.h"
#include "tools/tapmux-conf/provisioning.h"

#include "tools/names/value_texts.h"
#include "platform/text/utf8.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

const char kAbout[] =
    "tapmux-conf turns a configuration in the readable format (TOML) into the .reg file of the registry tree\n"
    "the module reads (or the provisioning document of the device's configuration manager, and its .cpf file),\n"
    "and a .reg file back into the readable format.\n";

const char kUsage[] =
    "usage: tapmux-conf compile FILE.toml [--allow-findings] [--provisioning OUT.xml] [--cpf OUT.cpf] | decompile "
    "FILE.reg [--keys NAMES] | --provisioning-remove OUT.xml (tapmux-conf --help)";

const char kFooter[] =
    "Commands:\n"
    "  tapmux-conf compile FILE.toml [--keys \"Up Down ... Camera\"] [--allow-findings] > FILE.reg\n"
    "                     the .reg file, after the checker's findings on standard error: one that says\n"
    "                     a part of the configuration can never work refuses it\n"
    "  tapmux-conf compile FILE.toml --provisioning FILE.xml [--cpf FILE.cpf]\n"
    "                     the same tree as a provisioning document, and packed as a .cpf file (either\n"
    "                     alone); then nothing goes to standard output\n"
    "  tapmux-conf --provisioning-remove REMOVE.xml [--cpf REMOVE.cpf]\n"
    "                     the document that removes the configuration (also beside compile)\n"
    "  tapmux-conf decompile FILE.reg [--keys \"Up Down ... Camera\"] > FILE.toml\n"
    "                     the readable form of a .reg file, keys by name\n\n"
    "Diagnostics: FILE:LINE:COLUMN: error|warning|note: MESSAGE, on standard error.\n"
    "Exit codes: 0 done, 1 the file has errors (or findings that refuse it, or what a provisioning\n"
    "document cannot carry), 2 a bad command line, a file that cannot be read or written, or a .cpf file\n"
    "gcab cannot make.\n";

const char* const kCommands[] = {"compile", "decompile"};

struct Failure {
  std::string what;  // diagnostics, a line each
  int code;
};

Failure BadCommandLine(const std::string& what) {
  return Failure{sim::ToolDiagnostic("tapmux-conf", sim::Severity::Error, what) + "\n" + kUsage + "\n", 2};
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{sim::ToolDiagnostic("tapmux-conf", sim::Severity::Error, path + ": cannot be read") + "\n", 2};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Each word of --keys holds names separated by blanks; "-" is a key without one.
conf::KeyTable KeyTableOf(const std::vector<std::string>& words, bool given) {
  conf::KeyTable table;
  table.given = given;
  // Several --keys options are joined in order. "Up - Camera" gives "Up", "" and "Camera", so the
  // "-" holds index 1 and Camera stays at index 2.
  for (const std::string& word : words) {
    std::istringstream names(word);
    for (std::string name; names >> name;) table.names.push_back(name == "-" ? "" : name);
  }
  return table;
}

sim::KeyNames Names(const conf::KeyTable& table) {
  sim::KeyNames names;
  for (const std::string& name : table.names)
    names.push_back(name.empty() ? std::nullopt : std::optional<std::string>(name));
  return names;
}

// The files asked for besides the .reg file on standard output.
struct Outputs {
  std::string provisioning, removal, cpf;  // "" when not asked for
  bool Document() const { return !provisioning.empty() || !cpf.empty(); }
  bool Any() const { return Document() || !removal.empty(); }
};

void WriteOut(const std::string& path, const std::string& bytes) {
  if (path.empty()) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!(out << bytes) || !out.flush())
    throw Failure{sim::ToolDiagnostic("tapmux-conf", sim::Severity::Error, path + ": cannot be written") + "\n", 2};
}

void Pack(const std::string& path, const std::string& document) {
  std::string error;
  if (!path.empty() && !conf::WriteCpf(document, path, &error))
    throw Failure{sim::ToolDiagnostic("tapmux-conf", sim::Severity::Error, error) + "\n", 2};
}

// The document that removes the configuration, and with no command its
// .cpf file.
void WriteRemoval(const Outputs& out, bool packed) {
  std::string removal = conf::RemovalDocument(text::Widen(reference::RootPath()));
  WriteOut(out.removal, removal);
  if (packed) Pack(out.cpf, removal);
}

int Compile(const std::string& file, const conf::KeyTable& keys, bool allowFindings, const Outputs& out) {
  sim::ConfigFile config = sim::ReadConfig(file, ReadFile(file), true);
  std::string report;
  for (const sim::Finding& error : config.errors) report += sim::FindingText(error) + "\n";
  if (!report.empty()) throw Failure{report, 1};
  std::vector<sim::Finding> findings = sim::LintConfigs({config}, {Names(keys), "", 0}, TAPMUX_MODULE_PATH);
  for (const sim::Finding& finding : findings) std::cerr << sim::FindingText(finding) << "\n";
  size_t errors = sim::Count(findings, sim::Severity::Error);
  if (errors != 0 && !allowFindings)
    throw Failure{sim::ToolDiagnostic("tapmux-conf", sim::Severity::Error,
                                      file + ": " + std::to_string(errors) + (errors == 1 ? " finding says" : " findings say") +
                                          " that a part of the configuration can never work, so no file is "
                                          "written (--allow-findings writes it all the same)") +
                      "\n",
                  1};
  if (!out.Document()) {
    WriteRemoval(out, false);
    std::cout << config.reg.bytes;
    return 0;
  }
  std::string document;
  std::vector<conf::Error> refused;
  if (!conf::Provisioning(config.tree, &document, &refused))
    throw Failure{conf::Describe(file, refused) +
                      sim::ToolDiagnostic("tapmux-conf", sim::Severity::Error,
                                          file + ": no provisioning document is written (the .reg file carries it all)") +
                      "\n",
                  1};
  WriteOut(out.provisioning, document);
  Pack(out.cpf, document);
  WriteRemoval(out, false);
  return 0;
}

// Without --keys, the key table the file carries (an export from a device
// names its keys in a comment).
int Decompile(const std::string& file, conf::KeyTable keys) {
  std::string toml, error, bytes = ReadFile(file);
  if (!keys.given) conf::KeyTableInReg(bytes, &keys);
  if (!conf::DecompileFile(bytes, file, keys, &toml, &error)) {
    size_t colon = error.find(": ");
    size_t line = colon == std::string::npos ? 0 : std::strtoul(error.c_str() + file.size() + 1, nullptr, 10);
    throw Failure{sim::DiagnosticText({file, line, 1, sim::Severity::Error,
                                       colon == std::string::npos ? error : error.substr(colon + 2)}) +
                      "\n",
                  1};
  }
  std::cout << toml;
  return 0;
}

std::string UnknownOption(const CLI::App& app, const std::string& word) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options())
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  std::string near = sim::Suggestion(word.substr(0, word.find('=')), names);
  return "unknown option " + word + (near.empty() ? "" : " (did you mean " + near + "?)");
}

std::string UnknownCommand(const std::string& word) {
  std::vector<std::string> known(std::begin(kCommands), std::end(kCommands));
  std::string near = sim::Suggestion(word, known);
  return "unknown command \"" + word + "\"" + (near.empty() ? "" : " (did you mean " + near + "?)") +
         "; the commands: compile, decompile";
}

int Main(int argc, char** argv) {
  CLI::App app(kAbout, "tapmux-conf");
  app.set_help_flag("-h,--help", "prints this help and exits");
  app.footer(kFooter);
  std::vector<std::string> words, keyWords;
  bool allowFindings = false;
  app.add_option("COMMAND FILE", words, "compile FILE.toml, or decompile FILE.reg")->type_name("");
  app.add_option("--keys", keyWords,
                 "the device's key table, names in index order separated by blanks (\"-\" for a key without "
                 "one): decompile writes keys by name (without it, by the table a file exported on the device "
                 "names in its comment), compile checks the file's own table against it")
      ->type_name("NAMES")
      ->allow_extra_args(false);
  app.add_flag("--allow-findings", allowFindings,
               "compile: writes the .reg file even when a finding says a part of it can never work");
  Outputs out;
  app.add_option("--provisioning", out.provisioning,
                 "compile: writes the provisioning document of the same tree to OUT.xml, for the device's "
                 "configuration manager (RapiConfig, or packed with --cpf), in place of the .reg file")
      ->type_name("OUT.xml");
  app.add_option("--cpf", out.cpf,
                 "packs the provisioning document as OUT.cpf, a CAB holding only _setup.xml, uncompressed (with "
                 "Debian's gcab): compile's, or with --provisioning-remove alone the removal's")
      ->type_name("OUT.cpf");
  app.add_option("--provisioning-remove", out.removal,
                 "writes to OUT.xml the provisioning document that removes the configuration from a device; "
                 "alone, or beside compile")
      ->type_name("OUT.xml");
  app.allow_extras();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    throw BadCommandLine(e.what());
  }
  if (!app.remaining().empty()) throw BadCommandLine(UnknownOption(app, app.remaining().front()));
  if (words.empty() && !out.removal.empty()) {
    if (!out.provisioning.empty()) throw BadCommandLine("--provisioning is for compile");
    WriteRemoval(out, true);
    return 0;
  }
  if (words.empty()) throw BadCommandLine("no command given; the commands: compile, decompile");
  const std::string& command = words[0];
  if (command != kCommands[0] && command != kCommands[1]) throw BadCommandLine(UnknownCommand(command));
  if (words.size() < 2) throw BadCommandLine(command + " needs its file");
  if (words.size() > 2) throw BadCommandLine("one file only, not also \"" + words[2] + "\"");
  conf::KeyTable keys = KeyTableOf(keyWords, app.count("--keys") > 0);
  if (command == kCommands[0]) return Compile(words[1], keys, allowFindings, out);
  if (allowFindings) throw BadCommandLine("--allow-findings is for compile");
  if (out.Any()) throw BadCommandLine("--provisioning, --provisioning-remove and --cpf are for compile");
  return Decompile(words[1], keys);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const Failure& failure) {
    std::cerr << failure.what;
    return failure.code;
  }
}
