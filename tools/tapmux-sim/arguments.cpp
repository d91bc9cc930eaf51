/*
 * Turns the words of the command line, or of a script's options line, into one Arguments. Both go
 * through Parse, which declares the options on a fresh CLI::App bound to the caller's Arguments,
 * so values from an earlier call stay unless given again and file lists grow. Parse also records
 * in Given what this one list of words held, and ReadCommandLine and ReadOptionsLine apply their
 * own rules to that. On failure *error is set and *a may already be partly changed.
 */
#include "tools/tapmux-sim/arguments.h"

#include "tools/scenario/diagnostic.h"
#include "tools/scenario/nearest.h"
#include "tools/scenario/script.h"
#include "tools/timeline/timeline.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>

namespace sim {

const char kSeeHelp[] = "tapmux-sim --help lists every option and command";

namespace {

const char kAbout[] =
    "tapmux-sim boots a simulated Windows CE device with tapmux.dll, a host keyboard driver and a configuration,\n"
    "replays a timed script on it and prints what the device did, or checks the script's expectations.\n"
    "A script's first line \"# options: ...\" gives options; those of the command line come after them.\n";

const char kExitCodes[] =
    "Diagnostics: FILE:LINE:COLUMN: error|warning|note: MESSAGE, on standard error (--lint's on standard output).\n"
    "Exit codes: 0 the run ended (with --check: every expectation holds), 1 an expectation failed,\n"
    "2 bad input (reported with file, line and column before anything runs), 3 the simulation halted.\n"
    "With --lint: 0 no findings (notes aside), 1 findings (compile errors among them), 2 a file cannot be read.\n";

// Base 0 lets the prefix choose the base, so 0x10 is 16 and 010 is 8. *value is written only on
// success.
bool Number32(const std::string& text, uint32_t* value) {
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  // A leading minus is refused here because strtoull would accept it and wrap the value round;
  // 4294967296 fails the range test.
  if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || v > 0xFFFFFFFFull) return false;
  *value = (uint32_t)v;
  return true;
}

// A number option that may be given again: each value must be a number,
// the last one counts.
void NumberOption(CLI::App& app, const std::string& name, uint32_t* value, const std::string& what) {
  // An empty result tells CLI11 that the word is valid, any other text is the error. Since each
  // word is checked this way first, the callback below can ignore what Number32 returns.
  auto number = [](std::string& text) -> std::string {
    uint32_t unused;
    return Number32(text, &unused) ? "" : "needs a number from 0 to 4294967295, not \"" + text + "\"";
  };
  app.add_option_function<std::string>(name, [value](const std::string& text) { Number32(text, value); }, what)
      ->type_name("N")
      ->check(CLI::Validator(number, ""))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// A file option that may be given again: each file joins *files.
void FilesOption(CLI::App& app, const std::string& name, std::vector<std::string>* files, const std::string& type,
                 const std::string& what) {
  // The callback appends instead of assigning, so files from several parses add up in order;
  // ReadOptionsLine relies on this to tell which ones its line added. Allowing no extra arguments
  // makes each option take one word: in "--registry a.reg run.sim" the last word remains the
  // script.
  app.add_option_function<std::vector<std::string>>(
         name, [files](const std::vector<std::string>& given) { files->insert(files->end(), given.begin(), given.end()); },
         what)
      ->type_name(type)
      ->allow_extra_args(false);
}

// Every option, bound to *a: an option given sets its field, one not given
// leaves it as it was; the words that are no option go to *words. Options
// are declared here and nowhere else.
void Declare(CLI::App& app, Arguments* a, std::vector<std::string>* words) {
  // The bindings keep pointers and references into *a and *words, so both must outlive the use of
  // `app`.
  app.set_help_flag("-h,--help", "prints this help and exits");
  FilesOption(app, "--registry", &a->registryFiles, "FILE",
              "imports a .reg file, or a provisioning document (FILE.xml) as the configuration manager applies it, "
              "before boot; several in order, then the script's registry blocks");
  FilesOption(app, "--config", &a->configFiles, "FILE",
              "a configuration, readable (compiled), .reg or a provisioning document by its form, imported before the "
              "--registry files");
  app.add_flag("--boot", a->boot, "also prints the lines of the boot, with negative times");
  NumberOption(app, "--seed", &a->seed,
               "threads that can run at once go in a pseudo-random order seeded by N (0: the longest waiting)");
  app.add_flag("--real", a->real, "runs on the real clock with real threads (times are approximate)");
  NumberOption(app, "--tick-start", &a->tickStart,
               "GetTickCount at boot, decimal or 0x hex (4294963200: the wrap 4 s in)");
  app.add_flag("--check", a->check, "checks the script's expectations instead of printing the trace");
  app.add_flag("--explain", a->explain, "prints beneath each KeyTrap line what the module decided, and why");
  app.add_flag("--dump", a->dump,
               "prints the configuration each load published instead of the trace (without a script: the first load)");
  app.add_option("--keys", a->keys,
                 "the host's key names in index order, for --lint, --tour and --dump without a script")
      ->type_name("\"NAME...\"");
  app.add_flag("--lint", a->lint, "checks the FILEs (.reg, provisioning documents or readable) against what the module reads, and exits");
  app.add_flag("--tour", a->tour,
               "writes a script that presses every bound key in front of every window its rules name, and exits");
  app.add_option("--module", a->module, "the shared object, or on the 32-bit ARM build the Windows CE DLL, that the run loads as tapmux.dll "
                 "(default: the build's own, with its explanations)")
      ->type_name("FILE");
  app.add_option("--timeline", a->timeline, "draws the run as it happened in virtual time, as an SVG picture")
      ->type_name("FILE.svg");
  app.add_option("--timeline-range", a->timelineRange, "the part of the run --timeline draws (default: all of it)")
      ->type_name("A..B");
  // The words go to *words and not into *a, because only the caller can tell whether they are a
  // script or files for --lint.
  app.add_option("SCRIPT", *words, "the script to replay (with --lint: the files to check)")->type_name("");
}

std::vector<std::string> OptionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options())
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  return names;
}

// What the parse left over: an unknown option, or a word where none belongs.
std::string Leftover(const CLI::App& app, const std::string& word) {
  // A lone "-" counts as a word, not as an option.
  if (word.size() < 2 || word[0] != '-') return "one script only, not also \"" + word + "\"";
  // The part from = on is cut off before the comparison, so --sed=5 is looked up as --sed.
  std::string near = Suggestion(word.substr(0, word.find('=')), OptionNames(app));
  return "unknown option " + word + (near.empty() ? "" : " (did you mean " + near + "?)");
}

// What one list of words contained, as opposed to Arguments, which may also hold values from an
// earlier list.
struct Given {
  bool help = false, check = false, lint = false, tour = false, timeline = false, range = false;
  std::vector<std::string> words;  // the script, or the files to check
};

bool Parse(const std::vector<std::string>& words, Arguments* a, Given* given, std::string* error) {
  CLI::App app;
  Declare(app, a, &given->words);
  // Unknown words are collected instead of making CLI11 throw, so that Leftover can word the error
  // and suggest a name.
  app.allow_extras();
  // CLI11 takes words from the back of the vector it parses, so they must be handed over in
  // reverse.
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a ParseError, so its handler has to stand before the general one, or a
    // request for help would be reported as a failure.
    given->help = true;
  } catch (const CLI::ParseError& e) {
    *error = e.what();
    return false;
  }
  if (!app.remaining().empty()) {
    *error = Leftover(app, app.remaining()[0]);
    return false;
  }
  // Counts the options of this parse alone; a flag already set in *a does not show here.
  given->check = app.count("--check") > 0;
  given->lint = app.count("--lint") > 0;
  given->tour = app.count("--tour") > 0;
  given->timeline = app.count("--timeline") > 0;
  given->range = app.count("--timeline-range") > 0;
  // The two times are thrown away: the range is read only so that a malformed one fails now, with
  // its message in *error.
  int64_t from, to;
  return a->timelineRange.empty() || ReadTimeRange(a->timelineRange, &from, &to, error);
}

std::string Folder(const std::string& path) {
  // The slash is kept, so a file name can be appended directly: "tests/run.sim" gives "tests/",
  // and "run.sim" gives an empty string, which leaves the name as it is.
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The script's lines, two columns as CLI11 prints the options.
std::string CommandsHelp() {
  std::string out = "Script lines (setup before the first timed line, then TIME COMMAND with TIME in ms, N or +N):\n";
  for (const CommandForm& f : CommandForms()) {
    std::string form = std::string("  ") + f.form;
    // A form of up to 39 characters, indent included, is padded to column 40; a longer one gets a
    // line of its own and its explanation starts at column 40 of the next.
    out += form.size() < 40 ? form + std::string(40 - form.size(), ' ') : form + "\n" + std::string(40, ' ');
    out += std::string(f.what) + "\n";
  }
  return out;
}

}  // namespace

// The name must be longer than the ending, so ".sim" alone is no script, and the case of the
// letters counts.
bool IsScript(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".sim") == 0; }

bool ReadCommandLine(const std::vector<std::string>& words, Arguments* a, std::string* error) {
  Given given;
  if (!Parse(words, a, &given, error)) return false;
  a->help = given.help;
  if (a->lint) {
    for (const std::string& word : given.words)
      if (IsScript(word)) {
        *error = "--lint takes configuration files, not a script (" + word + ")";
        return false;
      }
    a->lintFiles.insert(a->lintFiles.end(), given.words.begin(), given.words.end());
    // With --help the missing files are no error, as help is shown whatever else is absent.
    if (!a->help && a->lintFiles.empty()) {
      *error = "--lint needs the files to check";
      return false;
    }
  } else if (given.words.size() > 1) {
    *error = "one script only, not also \"" + given.words[1] + "\"";
    return false;
  } else if (given.words.size() == 1) {
    // Set only when a word was given, so a script already in *a otherwise stays.
    a->script = given.words[0];
  }
  if (a->tour && !a->script.empty()) {
    *error = "--tour writes a script of the configuration: it takes none, not \"" + a->script + "\"";
    return false;
  }
  // --lint, --tour and --dump can work without a script, and help needs nothing; any other run has
  // to have one.
  if (!a->help && !a->lint && !a->tour && !a->dump && a->script.empty()) {
    *error = "no script given";
    return false;
  }
  // Still reached without a script under --lint, --tour or --dump, where there is no run to draw.
  // The test uses `given`, so a range already in *a from an options line does not by itself demand
  // --timeline here.
  if (!a->help && (given.timeline || given.range) && (a->timeline.empty() || a->script.empty())) {
    *error = a->script.empty() ? "--timeline draws the run of a script: no script given"
                               : "--timeline-range needs --timeline FILE.svg";
    return false;
  }
  return true;
}

bool ReadOptionsLine(const std::vector<std::string>& words, const std::string& script, Arguments* a,
                     std::string* error) {
  Given given;
  // Files from these positions on are the ones this line adds; the earlier ones keep their paths.
  size_t before = a->registryFiles.size(), configsBefore = a->configFiles.size();
  std::string kept = a->script;
  bool ok = Parse(words, a, &given, error);
  // These choose what the program does as a whole, so a script may not set them for itself. The
  // first match in the order below names the error.
  if (ok && (given.help || given.check || given.lint || given.tour || given.timeline || !given.words.empty())) {
    *error = given.help       ? "--help belongs on the command line"
             : given.check    ? "--check belongs on the command line"
             : given.lint     ? "--lint belongs on the command line"
             : given.tour     ? "--tour belongs on the command line"
             : given.timeline ? "--timeline belongs on the command line"
                              : "the options line gives no script";
    ok = false;
  }
  a->script = kept;
  if (!ok) {
    *error = DiagnosticText({script, 1, 1, Severity::Error, *error + " (the options line)"});
    return false;
  }
  // Makes relative names count from the script's folder, not the current one: base.reg in
  // tests/run.sim becomes tests/base.reg, while a name beginning with / is left alone.
  auto fromScript = [&](std::vector<std::string>& files, size_t first) {
    for (size_t i = first; i < files.size(); i++)
      if (files[i].compare(0, 1, "/") != 0) files[i] = Folder(script) + files[i];
  };
  fromScript(a->registryFiles, before);
  fromScript(a->configFiles, configsBefore);
  return true;
}

std::string HelpText() {
  // Nothing is parsed here; these only give Declare something to bind to, and they stand before
  // `app` so that they outlive it.
  Arguments unused;
  std::vector<std::string> words;
  CLI::App app(kAbout, "tapmux-sim");
  Declare(app, &unused, &words);
  app.get_formatter()->column_width(24);
  app.footer(CommandsHelp() + "\n" + kExitCodes);
  return app.help();
}

}  // namespace sim
