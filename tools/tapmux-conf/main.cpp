// tapmux-conf: the readable configuration format and the registry, both
// ways. "compile FILE.toml" prints the .reg file of the configuration;
// "decompile FILE.reg" prints the readable form of the configuration a .reg
// file holds (as exported from a device), naming keys by the key table
// given with --keys.
//
// Exit codes: 0 done, 1 the file has errors (reported with file, line and
// column), 2 a bad command line or a file that cannot be read.
#include "tools/tapmux-conf/compile.h"
#include "tools/tapmux-conf/decompile.h"
#include "tools/scenario/nearest.h"
#include "tools/tapmux-conf/reg_tree.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

const char kAbout[] =
    "tapmux-conf turns a configuration in the readable format (TOML) into the .reg file of the registry tree\n"
    "the module reads, and a .reg file back into the readable format.\n";

const char kUsage[] = "usage: tapmux-conf compile FILE.toml | decompile FILE.reg [--keys NAMES] (tapmux-conf --help)";

const char kFooter[] =
    "  tapmux-conf compile FILE.toml > FILE.reg\n"
    "  tapmux-conf decompile FILE.reg [--keys \"Up Down ... Camera\"] > FILE.toml\n"
    "(tapmux-conf compile --help, tapmux-conf decompile --help: their arguments)\n\n"
    "Exit codes: 0 done, 1 the file has errors (each with file, line and column),\n"
    "2 a bad command line or a file that cannot be read.\n";

struct Failure {
  std::string what;
  int code;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{path + ": cannot be read", 2};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Each word of --keys holds names separated by blanks; "-" is a key without one.
conf::KeyTable KeyTableOf(const std::vector<std::string>& words, bool given) {
  conf::KeyTable table;
  table.given = given;
  for (const std::string& word : words) {
    std::istringstream names(word);
    for (std::string name; names >> name;) table.names.push_back(name == "-" ? "" : name);
  }
  return table;
}

int Compile(const std::string& file) {
  conf::RegKey tree;
  std::vector<conf::Error> errors;
  if (!conf::Compile(ReadFile(file), &tree, nullptr, &errors)) throw Failure{conf::Describe(file, errors), 1};
  std::cout << conf::RegFile(tree);
  return 0;
}

int Decompile(const std::string& file, const conf::KeyTable& keys) {
  std::string toml, error;
  if (!conf::DecompileFile(ReadFile(file), file, keys, &toml, &error)) throw Failure{error, 1};
  std::cout << toml;
  return 0;
}

std::string Leftover(const CLI::App& app, const std::vector<std::string>& words) {
  const std::string& word = words.front();
  if (word.compare(0, 1, "-") != 0) return "one file only, not also \"" + word + "\"";
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands())
    for (const CLI::Option* option : command->get_options())
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  std::string near = sim::Suggestion(word.substr(0, word.find('=')), names);
  return "unknown option " + word + (near.empty() ? "" : " (did you mean " + near + "?)");
}

int Main(int argc, char** argv) {
  CLI::App app(kAbout, "tapmux-conf");
  app.set_help_flag("-h,--help", "prints this help and exits");
  app.require_subcommand(1);
  app.footer(kFooter);
  std::string file;
  std::vector<std::string> keyWords;
  CLI::App* compile = app.add_subcommand("compile", "prints the .reg file of FILE.toml (redirect it to FILE.reg)");
  compile->add_option("FILE.toml", file, "a configuration in the readable format")->required()->type_name("");
  CLI::App* decompile = app.add_subcommand("decompile", "prints the readable form of the configuration FILE.reg holds");
  decompile->add_option("FILE.reg", file, "a .reg file, as exported from a device")->required()->type_name("");
  decompile
      ->add_option("--keys", keyWords,
                   "the device's key table, names in index order separated by blanks (\"-\" for a key without "
                   "one): keys are then written by name")
      ->type_name("NAMES")
      ->allow_extra_args(false);
  for (CLI::App* command : {compile, decompile}) command->allow_extras();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    throw Failure{std::string(e.what()) + "\n" + kUsage + "\n", 2};
  }
  for (CLI::App* command : {compile, decompile})
    if (!command->remaining().empty()) throw Failure{Leftover(app, command->remaining()) + "\n" + kUsage + "\n", 2};
  if (compile->parsed()) return Compile(file);
  return Decompile(file, KeyTableOf(keyWords, decompile->count("--keys") > 0));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const Failure& failure) {
    std::string what = failure.what;
    if (what.empty() || what.back() != '\n') what += '\n';
    std::cerr << (failure.code == 2 ? "tapmux-conf: " : "") << what;
    return failure.code;
  }
}
