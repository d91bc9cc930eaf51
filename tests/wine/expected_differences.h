// The expected differences between a scenario's run on cesim and under
// Wine (expected-differences.txt), each with its reason:
//
//   NAME: REASON          a scenario's name, or * for every scenario
//     < PATTERN           a line only cesim prints ("..." matches any run)
//     > PATTERN           a line only Wine prints
//     = PATTERN           a line both print, a different number of times
//     ~ FROM => TO        Wine's lines read with the text FROM replaced by TO
//
// A NAME with no lines under it expects every difference of that scenario.
// Lines beginning with # are comments.
#pragma once

#include <string>
#include <vector>

enum class Side { CesimOnly, WineOnly, Count };

struct Difference {
  std::string scenario;  // "*" for every one
  Side side;
  std::string pattern;
  std::string reason;
  bool whole = false;    // the scenario is listed as a whole
  mutable bool used = false;
};

struct Substitution {
  std::string scenario, from, to;
};

struct ExpectedDifferences {
  std::vector<Difference> differences;
  std::vector<Substitution> substitutions;

  // Wine's line as cesim would write it, after the substitutions.
  std::string AsCesimReads(const std::string& scenario, std::string text) const;
  // The listed difference a line of one side alone (or a line whose count
  // differs) is, or null.
  const Difference* Find(const std::string& scenario, Side side, const std::string& text) const;
  // The scenario's own entries (not *, not whole) that matched no line.
  std::vector<const Difference*> Unused(const std::string& scenario) const;
};

bool ReadExpectedDifferences(const std::string& path, ExpectedDifferences* out, std::string* error);
