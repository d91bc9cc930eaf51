/*
 * Ranks texts by edit distance. Distance and PatternDistance share one table-filling routine, with
 * the "..." wildcard off or on. Nearest, Suggestion and NearestNames compare lower-cased forms
 * first and let the exact spelling settle ties.
 */
#include "tools/scenario/nearest.h"

#include <algorithm>
#include <cctype>

namespace sim {
namespace {

const std::string kAny = "...";

// One row of the edit-distance table per pattern character; a "..." (when
// `wildcards`) takes any run of the text for nothing.
size_t EditDistance(const std::string& pattern, const std::string& text, bool wildcards) {
  // row[j] is the cost of turning the pattern read so far into the text's first j characters; for
  // an empty pattern that is j insertions. Two rows are enough, as each depends on the one before
  // it.
  std::vector<size_t> row(text.size() + 1), next(text.size() + 1);
  for (size_t j = 0; j <= text.size(); j++) row[j] = j;
  for (size_t i = 0; i < pattern.size(); i++) {
    if (wildcards && pattern.compare(i, kAny.size(), kAny) == 0) {
      next[0] = row[0];
      // The wildcard takes nothing (row[j]) or one character more (next[j - 1]), both free, so
      // "a...c" on "abbc" costs 0.
      for (size_t j = 1; j <= text.size(); j++) next[j] = std::min(row[j], next[j - 1]);
      i += kAny.size() - 1;
    } else {
      next[0] = row[0] + 1;
      for (size_t j = 1; j <= text.size(); j++)
        next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (pattern[i] != text[j - 1])});
    }
    row.swap(next);
  }
  return row[text.size()];
}

std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

}  // namespace

size_t Distance(const std::string& a, const std::string& b) { return EditDistance(a, b, false); }

size_t PatternDistance(const std::string& pattern, const std::string& text) {
  return EditDistance(pattern, text, true);
}

size_t Nearest(const std::string& word, const std::vector<std::string>& candidates) {
  size_t best = candidates.size();
  std::pair<size_t, size_t> bestCost;
  for (size_t i = 0; i < candidates.size(); i++) {
    std::pair<size_t, size_t> cost(Distance(Lower(word), Lower(candidates[i])), Distance(word, candidates[i]));
    // Strictly less, so the first of equal candidates stays.
    if (best == candidates.size() || cost < bestCost) {
      best = i;
      bestCost = cost;
    }
  }
  return best;
}

std::string Suggestion(const std::string& word, const std::vector<std::string>& candidates) {
  size_t nearest = Nearest(word, candidates);
  if (nearest == candidates.size()) return "";
  // A third of the word may differ, but at least one character: a word of 5 allows 1, a word of 9
  // allows 3.
  size_t near = std::max<size_t>(1, word.size() / 3);
  return Distance(Lower(word), Lower(candidates[nearest])) <= near ? candidates[nearest] : "";
}

std::vector<std::string> NearestNames(const std::string& word, const std::vector<std::string>& candidates,
                                      size_t count) {
  std::vector<std::pair<std::pair<size_t, size_t>, size_t>> ranked;
  for (size_t i = 0; i < candidates.size(); i++)
    ranked.push_back({{Distance(Lower(word), Lower(candidates[i])), Distance(word, candidates[i])}, i});
  std::stable_sort(ranked.begin(), ranked.end());
  std::vector<std::string> nearest;
  for (size_t i = 0; i < ranked.size() && nearest.size() < count; i++) {
    const std::string& name = candidates[ranked[i].second];
    // A name that stands twice among the candidates takes up one place of `count`.
    if (std::find(nearest.begin(), nearest.end(), name) == nearest.end()) nearest.push_back(name);
  }
  return nearest;
}

}  // namespace sim
