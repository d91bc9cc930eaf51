// The platform's one case fold for names that compare without regard to
// case: registry keys and values, _wcsicmp and _wcsnicmp, event names,
// power device names, library names, the shell's files. It folds the ASCII
// letters only, as the device does. (Window classes and titles fold Latin-1
// letters too: see SameName in cesim's windows.cpp.)
#pragma once

#include <string>

namespace text {

template <class Char>
constexpr Char AsciiLower(Char c) {
  return c >= 'A' && c <= 'Z' ? (Char)(c - 'A' + 'a') : c;
}

template <class Char>
constexpr Char AsciiUpper(Char c) {
  return c >= 'a' && c <= 'z' ? (Char)(c - 'a' + 'A') : c;
}

// The registry orders names by their upper-case fold, _wcsicmp compares the
// lower-case one: the same fold, seen from two sides ('_' sorts after the
// letters in one, before them in the other).
inline std::u16string AsciiUpper(std::u16string s) {
  for (auto& c : s) c = AsciiUpper(c);
  return s;
}

inline std::u16string AsciiLower(std::u16string s) {
  for (auto& c : s) c = AsciiLower(c);
  return s;
}

}  // namespace text
