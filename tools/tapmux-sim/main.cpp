// tapmux-sim: boots a simulated device with tapmux.dll, a host keyboard and
// a configuration, replays a timed script and prints what the device did,
// or checks it against the script's expectations.
//
// Exit codes: 0 done (every expectation holds), 1 an expectation failed,
// 2 bad input, 3 the simulation halted (deadlock or time bound).
#include "arguments.h"
#include "expect.h"
#include "notes.h"
#include "script.h"
#include "run.h"

#include <compile.h>
#include <reg_tree.h>

#include <cesim/device.h>
#include <cesim/registry.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

struct BadInput {
  std::string what;
  bool usage = false;  // a fault in the command line
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BadInput{path + ": cannot be read"};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The .reg file of a readable configuration (tapmux-conf's compiler).
sim::RegistryFile CompiledConfig(const std::string& name) {
  conf::RegKey tree;
  std::vector<conf::Error> errors;
  if (!conf::Compile(ReadFile(name), &tree, nullptr, &errors)) {
    std::string report = conf::Describe(name, errors);
    throw BadInput{report.substr(0, report.size() - 1)};
  }
  return sim::RegistryFile{name, conf::RegFile(tree)};
}

// Every .reg text and edit parses, before anything runs.
void CheckRegistry(const sim::Script& script, const std::string& scriptName,
                   const std::vector<sim::RegistryFile>& files) {
  std::string error;
  size_t line = 0;
  for (auto& file : files)
    if (!cesim::reg::CheckText(file.bytes, &line, &error))
      throw BadInput{file.name + ":" + std::to_string(line) + ": " + error};
  for (auto& block : script.registry)
    if (!cesim::reg::CheckText(block.text, &line, &error))
      throw BadInput{scriptName + ":" + std::to_string(block.line + (int)line - 1 - (block.headerAdded ? 1 : 0)) +
                     ": " + error};
  for (auto& c : script.commands)
    if (c.op == sim::Op::Reg && !cesim::reg::CheckEdit(c.name, c.data, &error))
      throw BadInput{scriptName + ":" + std::to_string(c.line) + ": " + error};
}

class Printer {
 public:
  Printer(const sim::Script& script, bool boot) : keys_(script.keys), boot_(boot) {}

  std::string Line(const sim::TraceEntry& entry) const {
    std::string out = std::to_string(entry.time) + " " + entry.text;
    std::string note = sim::Note(entry.text, keys_);
    return note.empty() ? out : out + "  # " + note;
  }

  // The lines that are printed and checked: boot lines only with --boot.
  std::vector<sim::TraceEntry> Shown(const std::vector<sim::TraceEntry>& trace) const {
    std::vector<sim::TraceEntry> shown;
    for (auto& entry : trace)
      if (boot_ || entry.time >= 0) shown.push_back(entry);
    return shown;
  }

  void Print(const std::vector<sim::TraceEntry>& trace) const {
    for (auto& entry : Shown(trace)) std::cout << Line(entry) << "\n";
    std::cout.flush();
  }

 private:
  sim::KeyNames keys_;
  bool boot_;
};

// The script's options line, then the command line over it (read once
// already, to find the script). The script's text comes back in *text.
sim::Arguments ReadArguments(const std::vector<std::string>& commandLine, std::string* text) {
  sim::Arguments given;
  std::string error;
  if (!sim::ReadCommandLine(commandLine, &given, &error)) throw BadInput{error, true};
  if (given.help) return given;
  *text = ReadFile(given.script);
  std::vector<std::string> optionsLine;
  sim::Arguments args;
  if (!sim::ScriptOptions(*text, given.script, &optionsLine, &error) ||
      !sim::ReadOptionsLine(optionsLine, given.script, &args, &error))
    throw BadInput{error};
  sim::ReadCommandLine(commandLine, &args, &error);
  return args;
}

struct Input {
  sim::Script script;
  sim::RunOptions options;
};

// The script and what its run needs, all checked before anything runs.
Input ReadInput(const sim::Arguments& args, const std::string& text) {
  Input in;
  std::string error;
  if (!sim::ParseScript(text, args.script, &in.script, &error)) throw BadInput{error};
  for (auto& name : args.configFiles) in.options.registry.push_back(CompiledConfig(name));
  for (auto& name : args.registryFiles) in.options.registry.push_back({name, ReadFile(name)});
  CheckRegistry(in.script, args.script, in.options.registry);
  if (args.check && in.script.expectations.empty())
    throw BadInput{args.script + ": nothing to check: the script has no expectations (> or >! lines)"};
  in.options.real = args.real;
  in.options.seed = args.seed;
  in.options.tickStart = args.tickStart;
  in.options.modulePath = TAPMUX_MODULE_PATH;
  return in;
}

int Main(int argc, char** argv) {
  std::string text;
  sim::Arguments args = ReadArguments(std::vector<std::string>(argv + 1, argv + argc), &text);
  if (args.help) {
    std::cout << sim::HelpText();
    return 0;
  }
  Input in = ReadInput(args, text);
  Printer printer(in.script, args.boot);
  cesim::SetHaltHandler([&](const std::string& report) {
    printer.Print(sim::TraceSoFar());
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(3);
  });
  std::vector<sim::TraceEntry> trace = printer.Shown(sim::Run(in.script, in.options));
  if (!args.check) {
    printer.Print(trace);
    return 0;
  }
  sim::CheckResult result = sim::Check(in.script.expectations, trace);
  std::cout << sim::Report(result, trace, args.script, [&](const sim::TraceEntry& e) { return printer.Line(e); });
  return result.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const BadInput& e) {
    std::cerr << "tapmux-sim: " << e.what << "\n";
    if (e.usage) std::cerr << "usage: tapmux-sim [OPTIONS] SCRIPT (" << sim::kSeeHelp << ")\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "tapmux-sim: " << e.what() << "\n";
    return 2;
  }
}
