// tapmux-sim: boots a simulated device with tapmux.dll, a host keyboard and
// a configuration, replays a timed script and prints what the device did,
// or checks it against the script's expectations; checks configurations
// (--lint) and writes a tour of one (--tour).
//
// Exit codes: 0 done (every expectation holds), 1 an expectation failed,
// 2 bad input, 3 the simulation halted (deadlock or time bound). Every
// diagnostic goes to standard error as "FILE:LINE:COLUMN: SEVERITY: ...",
// or "tapmux-sim: error: ..." without a place; --lint's findings are its
// output.
#include "tools/checker/config_file.h"
#include "tools/checker/lint.h"
#include "tools/names/notes.h"
#include "tools/scenario/diagnostic.h"
#include "tools/scenario/expect.h"
#include "tools/scenario/script.h"
#include "tools/simulation/dump.h"
#include "tools/simulation/explain.h"
#include "tools/simulation/run.h"
#include "tools/tapmux-sim/arguments.h"
#include "tools/tapmux-sim/tour.h"
#include "tools/timeline/timeline_svg.h"

#include "cesim/device.h"
#include "cesim/provisioning.h"
#include "cesim/registry.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

struct BadInput {
  std::string what;    // a diagnostic when `located`, else its message
  bool usage = false;  // a fault in the command line
  bool located = false;
};

BadInput At(const std::string& file, size_t line, const std::string& what) {
  return BadInput{sim::DiagnosticText({file, line, 1, sim::Severity::Error, what}), false, true};
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BadInput{path + ": cannot be read"};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A configuration file, .reg, provisioning document or readable by its form; a readable one is
// compiled (tapmux-conf's compiler), and its errors are bad input.
sim::ConfigFile ConfigOf(const std::string& name, bool stopAtErrors) {
  std::string bytes = ReadFile(name);
  sim::ConfigFile file = sim::ReadConfig(name, bytes, sim::IsReadable(name, bytes));
  std::string report;
  for (auto& error : file.errors) report += (report.empty() ? "" : "\n") + sim::FindingText(error);
  if (stopAtErrors && !report.empty()) throw BadInput{report, false, true};
  return file;
}

// Every .reg text, provisioning document and edit parses, before anything runs.
void CheckRegistry(const sim::Script& script, const std::string& scriptName,
                   const std::vector<sim::RegistryFile>& files) {
  std::string error;
  size_t line = 0;
  std::vector<cesim::reg::LineRecord> records;
  for (auto& file : files)
    if (cesim::prov::IsDocument(file.bytes) ? !cesim::prov::ReadRecords(file.bytes, &records, &line, &error)
                                            : !cesim::reg::CheckText(file.bytes, &line, &error))
      throw At(file.name, line, error);
  for (auto& block : script.registry)
    if (!cesim::reg::CheckText(block.text, &line, &error))
      throw At(scriptName, (size_t)(block.line + (int)line - 1 - (block.headerAdded ? 1 : 0)), error);
  for (auto& c : script.commands)
    if (c.op == sim::Op::Reg && !cesim::reg::CheckEdit(c.name, c.data, &error)) throw At(scriptName, (size_t)c.line, error);
}

// The key table --keys gives, as a script's keys line would.
sim::KeyNames KeysOption(const std::string& keys) {
  sim::Script script;
  std::string error;
  if (!keys.empty() && !sim::ParseScript("keys " + keys + "\n", "--keys", &script, &error))
    throw BadInput{"--keys: " + error.substr(error.find("error: ") + 7), true};
  return script.keys;
}

class Printer {
 public:
  Printer(const sim::Script& script, bool boot) : keys_(script.keys), boot_(boot) {}

  std::string Line(const sim::TraceEntry& entry) const { return sim::PrintedLine(entry.time, entry.text, keys_); }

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

  // The trace with the module's lines among it, each "TIME # TEXT".
  void PrintExplained(const std::vector<sim::ShownLine>& lines) const {
    for (auto& line : lines) {
      if (!boot_ && line.time < 0) continue;
      if (line.module)
        std::cout << line.time << " # " << line.text << "\n";
      else
        std::cout << Line({line.time, line.text}) << "\n";
    }
    std::cout.flush();
  }

  const sim::KeyNames& Keys() const { return keys_; }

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
  if (given.help || given.lint || given.script.empty()) return given;
  *text = ReadFile(given.script);
  std::vector<std::string> optionsLine;
  sim::Arguments args;
  if (!sim::ScriptOptions(*text, given.script, &optionsLine, &error)) throw BadInput{error, false, true};
  if (!sim::ReadOptionsLine(optionsLine, given.script, &args, &error)) throw BadInput{error, false, true};
  sim::ReadCommandLine(commandLine, &args, &error);
  return args;
}

std::string ModulePath(const sim::Arguments& args) { return args.module.empty() ? TAPMUX_MODULE_PATH : args.module; }

struct Input {
  sim::Script script;
  sim::RunOptions options;
  std::vector<sim::ConfigFile> files;  // the --config and --registry files, as imported
  sim::GivenKeys keys;                 // the key table the script or --keys gives
};

std::vector<sim::ConfigFile> ConfigFiles(const sim::Arguments& args, bool stopAtErrors) {
  std::vector<sim::ConfigFile> files;
  for (auto* names : {&args.configFiles, &args.registryFiles})
    for (auto& name : *names) files.push_back(ConfigOf(name, stopAtErrors));
  return files;
}

// The script and what its run needs, all checked before anything runs.
// The script, or with --dump alone a script of the --keys key table. The
// host's key table is the script's, else --keys, else the first a readable
// configuration gives.
Input ReadInput(const sim::Arguments& args, const std::string& text) {
  Input in;
  std::string error;
  bool scripted = !args.script.empty();
  if (!sim::ParseScript(scripted ? text : "", args.script, &in.script, &error)) throw BadInput{error, false, true};
  if (in.script.keysLine != 0)
    in.keys = {in.script.keys, args.script, (size_t)in.script.keysLine};
  else
    in.keys.names = KeysOption(args.keys);
  in.files = ConfigFiles(args, true);
  in.script.keys = sim::HostKeyTable(in.files, in.keys);
  for (auto& file : in.files) in.options.registry.push_back(file.reg);
  CheckRegistry(in.script, args.script, in.options.registry);
  if (args.check && in.script.expectations.empty())
    throw At(args.script, 1, "nothing to check: the script has no expectations (> or >! lines)");
  in.options.real = args.real;
  in.options.seed = args.seed;
  in.options.tickStart = args.tickStart;
  in.options.modulePath = ModulePath(args);
  in.options.scriptName = args.script;
  return in;
}

// --lint: the findings on standard output, their count last; 0 none
// (notes aside), 1 some, 2 a file that cannot be read.
int Lint(const sim::Arguments& args) {
  std::vector<sim::ConfigFile> files;
  for (auto& name : args.lintFiles) files.push_back(ConfigOf(name, false));
  std::vector<sim::Finding> findings = sim::LintConfigs(files, {KeysOption(args.keys), "", 0}, TAPMUX_MODULE_PATH);
  for (auto& finding : findings) std::cout << sim::FindingText(finding) << "\n";
  std::cout << sim::CountLine(findings) << "\n";
  return sim::Count(findings, sim::Severity::Error) + sim::Count(findings, sim::Severity::Warning) == 0 ? 0 : 1;
}

// --tour: the script that tours the configuration, on standard output.
int Tour(const sim::Arguments& args) {
  std::vector<sim::ConfigFile> files = ConfigFiles(args, true);
  if (files.empty()) throw BadInput{"--tour needs the configuration: --config FILE", true};
  std::cout << sim::TourScript(files, sim::HostKeyTable(files, {KeysOption(args.keys), "", 0}));
  return 0;
}

// The --config and --registry files' findings, as warnings before the run:
// the run shows what the module does with them. The checker loads the
// build's own module, which tells what its load understood, whatever
// module the run loads.
void Warn(const Input& in) {
  if (in.files.empty()) return;
  for (auto& finding : sim::LintConfigs(in.files, in.keys, TAPMUX_MODULE_PATH))
    std::cerr << sim::FindingText(finding, finding.severity == sim::Severity::Note ? sim::Severity::Note
                                                                                   : sim::Severity::Warning)
              << "\n";
}

// --timeline: the file must take the picture, which is drawn after the run
// (a run that halts leaves no file it did not find).
void CheckWritable(const std::string& path) {
  if (path.empty()) return;
  bool existed = std::ifstream(path).good();
  if (!std::ofstream(path, std::ios::binary | std::ios::app)) throw BadInput{path + ": cannot be written"};
  if (!existed) std::remove(path.c_str());
}

void DrawTimeline(const sim::Arguments& args, const Input& in, const std::string& text, const sim::Outcome& outcome) {
  if (args.timeline.empty()) return;
  sim::Timeline timeline = sim::CollectTimeline({in.script, args.script, text, outcome, args.boot});
  std::string error;
  if (!args.timelineRange.empty()) sim::ReadTimeRange(args.timelineRange, &timeline.from, &timeline.to, &error);
  std::ofstream out(args.timeline, std::ios::binary | std::ios::trunc);
  if (!(out << sim::TimelineSvg(timeline, timeline.from, timeline.to)) || !out.flush())
    throw BadInput{args.timeline + ": cannot be written"};
}

int Main(int argc, char** argv) {
  std::string text;
  sim::Arguments args = ReadArguments(std::vector<std::string>(argv + 1, argv + argc), &text);
  if (args.help) {
    std::cout << sim::HelpText();
    return 0;
  }
  if (args.lint) return Lint(args);
  if (args.tour) return Tour(args);
  Input in = ReadInput(args, text);
  CheckWritable(args.timeline);
  Warn(in);
  Printer printer(in.script, args.boot);
  cesim::SetHaltHandler([&](const std::string& report) {
    printer.Print(sim::TraceSoFar());
    const std::string cesim = "cesim: ";
    std::string why = report.compare(0, cesim.size(), cesim) == 0 ? report.substr(cesim.size()) : report;
    std::fputs(sim::ToolDiagnostic("tapmux-sim", sim::Severity::Error, "the simulation halted: " + why).c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(3);
  });
  sim::Outcome outcome = sim::Run(in.script, in.options);
  std::vector<sim::TraceEntry> trace = printer.Shown(outcome.trace);
  DrawTimeline(args, in, text, outcome);
  if (args.dump) {
    for (auto& block : sim::DumpBlocks(outcome.module))
      std::cout << sim::DumpText(sim::ReadDump(block), printer.Keys());
    return 0;
  }
  if (!args.check) {
    if (args.explain)
      printer.PrintExplained(sim::Explained(outcome.trace, outcome.module));
    else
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
    std::cerr << (e.located ? e.what : sim::ToolDiagnostic("tapmux-sim", sim::Severity::Error, e.what)) << "\n";
    if (e.usage) std::cerr << "usage: tapmux-sim [OPTIONS] SCRIPT (" << sim::kSeeHelp << ")\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << sim::ToolDiagnostic("tapmux-sim", sim::Severity::Error, e.what()) << "\n";
    return 2;
  }
}
