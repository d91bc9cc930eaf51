// The decompiler's parts: a rule, with its actions, as lines of TOML.
#pragma once

#include "config/model.h"

#include <string>
#include <vector>

namespace conf {

// What a part writes: comments on what the module leaves unread or reads
// otherwise than stored, then fields ("remap = \"Up\""), each a line.
struct Lines {
  std::vector<std::string> comments;
  std::vector<std::string> fields;
  void Comment(const std::string& where, const std::string& what) { comments.push_back(where + ": " + what); }
};

// A window rule's match, for the rules after it: one that matches the same
// is written by its registry values (a readable one could never be chosen).
struct Match {
  LONG type;
  std::u16string text;
};

// The rule at `path` (`where` names it in comments): the fallback, or a
// window rule after the readable matches `earlier` (its own is added).
Lines DecompileRule(const std::u16string& path, const std::string& where, bool window, std::vector<Match>* earlier);

// A registry name for a comment, as a TOML string (or array of units).
std::string Quoted(const std::u16string& name);

}  // namespace conf
