// tapmux-sim's options: the command line, a script's options line, and how
// the two combine (the script's first, the command line's over them).
#include "tools/tapmux-sim/arguments.h"

#include <gtest/gtest.h>

namespace {

// Feeds argument words to the two readers of sim::Arguments and compares the fields they fill, or
// the error they give. Table cases are written as plain strings, which Split cuts into words; Read
// then passes the options line and the command line to the same Arguments in that order, so a
// later value lands over an earlier one. Tests of the command line alone call ReadCommandLine
// directly, with a ready list of words where an argument has blanks in it. Split knows no quotes:
// a quote mark stays part of its word.
std::vector<std::string> Split(const std::string& words) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < words.size()) {
    // With no further blank the word runs to the end of the string, and the step past it puts at
    // beyond the size, which ends the loop. A blank right at the start position is an empty word
    // and is dropped, so two blanks in a row count as one and an empty string gives no words.
    size_t blank = words.find(' ', at);
    if (blank == std::string::npos) blank = words.size();
    if (blank > at) out.push_back(words.substr(at, blank - at));
    at = blank + 1;
  }
  return out;
}

// The options line of dir/s.sim, then the command line over it, as a run
// reads them; the error when either is refused.
std::string Read(const std::string& optionsLine, const std::string& commandLine, sim::Arguments* a) {
  std::string error;
  // Both readers write into the same Arguments, so this order is what puts the command line over
  // the script. A refused options line returns at once, before the command line is read. The
  // script's path goes along because relative files are taken from its directory and errors begin
  // with it.
  if (!sim::ReadOptionsLine(Split(optionsLine), "dir/s.sim", a, &error)) return error;
  if (!sim::ReadCommandLine(Split(commandLine), a, &error)) return error;
  return "";
}

TEST(ArgumentsTest, CommandLineOverTheOptionsLine) {
  struct Case {
    const char* optionsLine;
    const char* commandLine;
    std::vector<std::string> registry;
    bool boot, real, check;
    uint32_t seed, tickStart;
  };
  // Repeated --registry options add up in order, the script's before the command line's, while a
  // repeated --seed keeps the last: 3, then 4, gives 4. --boot=false takes back a switch the
  // script has set. Numbers may be hexadecimal, 0x10 giving 16, and go up to 4294967295, the
  // largest a uint32_t holds.
  std::vector<Case> cases = {
      {"", "x.sim", {}, false, false, false, 0, 0},
      {"", "--registry a.reg --boot --real --check --seed 7 --tick-start 0x10 x.sim", {"a.reg"}, true, true,
       true, 7, 16},
      {"", "--registry a.reg --registry b.reg x.sim", {"a.reg", "b.reg"}, false, false, false, 0, 0},
      {"", "--seed=3 --seed 4 x.sim", {}, false, false, false, 4, 0},
      {"", "x.sim --tick-start 4294967295", {}, false, false, false, 0, 4294967295u},
      {"--boot --tick-start 4294965095", "x.sim", {}, true, false, false, 0, 4294965095u},
      {"--tick-start 5 --seed 2", "--tick-start 6 x.sim", {}, false, false, false, 2, 6},
      {"--boot", "--boot=false x.sim", {}, false, false, false, 0, 0},
      {"--real", "--boot x.sim", {}, true, true, false, 0, 0},
      {"--registry a.reg --registry /abs/b.reg", "--registry c.reg x.sim", {"dir/a.reg", "/abs/b.reg", "c.reg"},
       false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    sim::Arguments a;
    std::string label = std::string(c.optionsLine) + " | " + c.commandLine;
    // ASSERT ends the whole test at the first refused case, since the fields compared below mean
    // nothing after an error. The label names the case, as all of them share these lines.
    ASSERT_EQ(Read(c.optionsLine, c.commandLine, &a), "") << label;
    EXPECT_EQ(a.script, "x.sim") << label;
    EXPECT_EQ(a.registryFiles, c.registry) << label;
    EXPECT_EQ(a.boot, c.boot) << label;
    EXPECT_EQ(a.real, c.real) << label;
    EXPECT_EQ(a.check, c.check) << label;
    EXPECT_EQ(a.seed, c.seed) << label;
    EXPECT_EQ(a.tickStart, c.tickStart) << label;
    EXPECT_FALSE(a.help) << label;
  }
}

TEST(ArgumentsTest, ConfigFilesGoLikeRegistryFiles) {
  sim::Arguments a;
  ASSERT_EQ(Read("--config a.toml --config /abs/b.toml", "--config c.toml --registry d.reg x.sim", &a), "");
  // A relative path from the options line gets the script's directory, an absolute one stays as it
  // is, and one from the command line is kept as typed. Configuration files and registry files go
  // to separate lists.
  EXPECT_EQ(a.configFiles, (std::vector<std::string>{"dir/a.toml", "/abs/b.toml", "c.toml"}));
  EXPECT_EQ(a.registryFiles, std::vector<std::string>{"d.reg"});
  EXPECT_NE(sim::HelpText().find("--config FILE"), std::string::npos);
}

TEST(ArgumentsTest, BadInput) {
  struct Case {
    const char* optionsLine;
    const char* commandLine;
    const char* error;
  };
  // Errors are compared whole. One from the options line begins with the script's place,
  // dir/s.sim:1:1, and ends by naming that line; one from the command line has neither. A bad
  // number is refused even if a good one follows, as in --seed x --seed 4, and a range of equal
  // ends, 100..100, counts as ending before it begins.
  std::vector<Case> cases = {
      {"", "", "no script given"},
      {"", "--boot", "no script given"},
      {"", "a.sim b.sim", "one script only, not also \"b.sim\""},
      {"", "--frob x.sim", "unknown option --frob"},
      {"", "--chek x.sim", "unknown option --chek (did you mean --check?)"},
      {"", "--tick-strat=5 x.sim", "unknown option --tick-strat=5 (did you mean --tick-start?)"},
      {"", "-x x.sim", "unknown option -x"},
      {"", "--seed -1 x.sim", "--seed: needs a number from 0 to 4294967295, not \"-1\""},
      {"", "--seed 4294967296 x.sim", "--seed: needs a number from 0 to 4294967295, not \"4294967296\""},
      {"", "--seed x --seed 4 x.sim", "--seed: needs a number from 0 to 4294967295, not \"x\""},
      {"", "--tick-start 12ms x.sim", "--tick-start: needs a number from 0 to 4294967295, not \"12ms\""},
      {"", "x.sim --seed", "--seed: 1 required N missing"},
      {"--frob", "x.sim", "dir/s.sim:1:1: error: unknown option --frob (the options line)"},
      {"--check", "x.sim", "dir/s.sim:1:1: error: --check belongs on the command line (the options line)"},
      {"--help", "x.sim", "dir/s.sim:1:1: error: --help belongs on the command line (the options line)"},
      {"other.sim", "x.sim", "dir/s.sim:1:1: error: the options line gives no script (the options line)"},
      {"--seed x", "x.sim", "dir/s.sim:1:1: error: --seed: needs a number from 0 to 4294967295, not \"x\" (the options line)"},
      {"", "--lint", "--lint needs the files to check"},
      {"", "x.sim --lint a.reg", "--lint takes configuration files, not a script (x.sim)"},
      {"", "--tour x.sim", "--tour writes a script of the configuration: it takes none, not \"x.sim\""},
      {"--tour", "x.sim", "dir/s.sim:1:1: error: --tour belongs on the command line (the options line)"},
      {"--lint a.reg", "x.sim", "dir/s.sim:1:1: error: --lint belongs on the command line (the options line)"},
      {"--timeline t.svg", "x.sim", "dir/s.sim:1:1: error: --timeline belongs on the command line (the options line)"},
      {"", "--timeline-range 0..100 x.sim", "--timeline-range needs --timeline FILE.svg"},
      {"", "--timeline t.svg --lint a.reg", "--timeline draws the run of a script: no script given"},
      {"", "--timeline t.svg --timeline-range 100..100 x.sim", "--timeline-range 100..100: the range ends before it begins"},
      {"--timeline-range 5", "x.sim",
       "dir/s.sim:1:1: error: --timeline-range takes A..B in milliseconds of script time, not \"5\" (the options line)"},
  };
  for (const Case& c : cases) {
    sim::Arguments a;
    // Read gives an empty string for accepted input, so a case that is wrongly let through fails
    // here too.
    EXPECT_EQ(Read(c.optionsLine, c.commandLine, &a), c.error) << c.optionsLine << " | " << c.commandLine;
  }
}

TEST(ArgumentsTest, LintAndDumpNeedNoScript) {
  struct Case {
    const char* commandLine;
    std::vector<std::string> lint;
    bool dump, explain;
    const char* keys;
    const char* module;
  };
  // With --lint the plain words are files to check, whether they stand before or after it. The key
  // table is a single word here because Split would cut a longer one, quoted or not.
  std::vector<Case> cases = {
      {"--lint a.reg b.reg", {"a.reg", "b.reg"}, false, false, "", ""},
      {"--keys \"Up --lint a.reg", {"a.reg"}, false, false, "\"Up", ""},
      {"a.reg --lint --keys Up b.toml", {"a.reg", "b.toml"}, false, false, "Up", ""},
      {"--registry a.reg --dump", {}, true, false, "", ""},
      {"--explain --module m.so x.sim", {}, false, true, "", "m.so"},
  };
  for (const Case& c : cases) {
    sim::Arguments a;
    std::string error;
    ASSERT_TRUE(sim::ReadCommandLine(Split(c.commandLine), &a, &error)) << c.commandLine << ": " << error;
    // The expected switch is derived from the list: a case without files to check is one without
    // --lint.
    EXPECT_EQ(a.lint, !c.lint.empty()) << c.commandLine;
    EXPECT_EQ(a.lintFiles, c.lint) << c.commandLine;
    EXPECT_EQ(a.dump, c.dump) << c.commandLine;
    EXPECT_EQ(a.explain, c.explain) << c.commandLine;
    EXPECT_EQ(a.keys, c.keys) << c.commandLine;
    EXPECT_EQ(a.module, c.module) << c.commandLine;
  }
}

// The picture's file is the caller's; the part of the run it shows may come
// from the script's options line.
TEST(ArgumentsTest, TimelineAndItsRange) {
  sim::Arguments a;
  // The options line gives a range before any --timeline is known and is still accepted; the same
  // range on a command line without --timeline is an error in BadInput. A start below zero is
  // allowed, and the range is kept as text.
  ASSERT_EQ(Read("--timeline-range -2001..500", "--check --timeline t.svg x.sim", &a), "");
  EXPECT_EQ(a.timeline, "t.svg");
  EXPECT_EQ(a.timelineRange, "-2001..500");
  EXPECT_TRUE(a.check);
  sim::Arguments b;
  ASSERT_EQ(Read("--timeline-range 0..10", "--timeline t.svg --timeline-range 5..6 x.sim", &b), "");
  EXPECT_EQ(b.timelineRange, "5..6");
}

// Options in any order, as every command-line tool takes them: a key table
// of several names after --lint is the key table, not a file to check.
TEST(ArgumentsTest, OptionsInAnyOrder) {
  // Given as ready words, not through Split, so that the key table with its blanks stays one
  // argument.
  std::vector<std::vector<std::string>> lines = {
      {"--lint", "--keys", "Up Down Camera", "a.reg"},
      {"a.reg", "--keys", "Up Down Camera", "--lint"},
      {"--keys=Up Down Camera", "--lint", "a.reg"},
  };
  for (const auto& line : lines) {
    sim::Arguments a;
    std::string error;
    ASSERT_TRUE(sim::ReadCommandLine(line, &a, &error)) << ::testing::PrintToString(line) << ": " << error;
    EXPECT_EQ(a.lintFiles, std::vector<std::string>{"a.reg"}) << ::testing::PrintToString(line);
    EXPECT_EQ(a.keys, "Up Down Camera") << ::testing::PrintToString(line);
  }
  sim::Arguments tour;
  std::string error;
  // --tour is accepted without a script, since it writes one from the configuration.
  ASSERT_TRUE(sim::ReadCommandLine({"--config", "c.toml", "--tour"}, &tour, &error)) << error;
  EXPECT_TRUE(tour.tour);
  EXPECT_EQ(tour.configFiles, std::vector<std::string>{"c.toml"});
  sim::Arguments run;
  ASSERT_TRUE(sim::ReadCommandLine({"x.sim", "--config", "c.reg", "--check"}, &run, &error)) << error;
  EXPECT_EQ(run.script, "x.sim");
  EXPECT_TRUE(run.check);
}

TEST(ArgumentsTest, HelpNeedsNoScriptAndListsEveryOptionAndCommand) {
  for (const char* words : {"--help", "-h", "x.sim -h"}) {
    sim::Arguments a;
    std::string error;
    ASSERT_TRUE(sim::ReadCommandLine(Split(words), &a, &error)) << words << ": " << error;
    EXPECT_TRUE(a.help) << words;
  }
  // The placeholder is part of some searched words for a reason: --timeline alone would also be
  // found inside --timeline-range, but --timeline FILE.svg is not.
  std::string help = sim::HelpText();
  for (const char* word : {"--registry FILE", "--boot", "--seed N", "--real", "--tick-start N", "--check",
                           "-h,--help", "--explain", "--dump", "--keys", "--lint", "--tour", "--module FILE",
                           "--timeline FILE.svg", "--timeline-range A..B",
                           "SCRIPT", "# options:", "keys NAME...", "settings-changed", "unload",
                           ">! TEXT", "Exit codes"})
    EXPECT_NE(help.find(word), std::string::npos) << word << " in\n" << help;
}

}  // namespace
