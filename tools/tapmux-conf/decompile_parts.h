// The decompiler's parts: a rule, with its actions, as lines of TOML.
#pragma once

#include "config/model.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace conf {

// What a part writes: comments on what the module leaves unread or reads
// otherwise than stored, then fields ("remap = \"Up\""), each a line.
struct Lines {
  std::vector<std::string> comments;
  std::vector<std::string> fields;
  void Comment(const std::string& where, const std::string& what) { comments.push_back(where + ": " + what); }
};

// The window rules' matches, for the rules after them: one that matches the
// same is written by its registry values (a readable one could never be
// chosen). By match type and text, a process's in upper case, as the module
// compares it.
typedef std::set<std::pair<LONG, std::u16string>> Matches;

// The rule at `path` (`where` names it in comments): the fallback, or a
// window rule after the readable matches `earlier` (its own is added).
Lines DecompileRule(const std::u16string& path, const std::string& where, bool window, Matches* earlier);

// A registry name for a comment, as a TOML string (or array of units).
std::string Quoted(const std::u16string& name);

}  // namespace conf
