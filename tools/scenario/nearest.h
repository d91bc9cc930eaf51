// How far apart two texts are: the suggestions in tapmux-sim's messages
// ("nearest: Camera") and the near miss of an expectation that failed.
#pragma once

#include <string>
#include <vector>

namespace sim {

// The characters to insert, delete or change to turn `a` into `b`.
size_t Distance(const std::string& a, const std::string& b);

// The same, where each "..." in `pattern` stands for any run of characters
// at no cost: 0 exactly when the pattern matches the text.
size_t PatternDistance(const std::string& pattern, const std::string& text);

// The index of the candidate nearest to `word`, letter case counting only
// between candidates equally near otherwise; candidates.size() when there
// are none.
size_t Nearest(const std::string& word, const std::vector<std::string>& candidates);

// The nearest candidate when it is near enough to be what was meant (a
// slip of a few characters), else "".
std::string Suggestion(const std::string& word, const std::vector<std::string>& candidates);

// The `count` candidates nearest to `word`, nearest first (ties in the
// candidates' order), for a message when none is near enough to suggest.
std::vector<std::string> NearestNames(const std::string& word, const std::vector<std::string>& candidates,
                                      size_t count);

}  // namespace sim
