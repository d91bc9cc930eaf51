// Registry configurations of the benchmarks, as .reg sections (no header).
#pragma once

#include <string>

namespace bench {

// Keys of the key-path benchmarks; no exception list, no other binding.
const int GestureKey = 2;  // one "*" rule in gesture mode, no action
const int ProcessKey = 3;  // "*" passes; a rule for the process ProcessImage records presses
const int RemapKey = 4;    // "*" remaps to VK 0x41, no auto-repeat
const int UnboundKey = 7;  // no binding
const char16_t ProcessImage[] = u"\\Windows\\bench.exe";
// The class and title of the windows bench::BringProcessWindow brings forward.
const char ForegroundClass[] = "BenchApplication";
const char ForegroundTitle[] = "Bench";
std::string KeyPathConfiguration();

// The rule-search key: a "*" rule that passes, then window rules in gesture
// mode (WindowRules below); no other binding.
const int RuleSearchKey = 5;

// Sets of window rule texts, each the texts of `count` rules: a common
// prefix and a number ("Otherw000"), the last one "BenchApplication" (the
// first rule-search benchmark's names); a common prefix and suffix and a
// number between ("App0000MainWindow"); sixteen random letters and digits;
// random letters and digits of random length. Random, but the same for
// every run. The last text, the one that matches, is the same for every
// count, so that only the search differs.
enum NameSet { CommonPrefix, PrefixAndSuffix, EqualLength, RandomNames };
const char* NameSetName(NameSet set);
// The text of rule `index` of `count` from `set`; a process rule's has
// ".exe" after it.
std::string RuleText(NameSet set, int index, int count, int matchType);
// The rule-search key's binding with `count` rules of `matchType` (0 class,
// 1 title, 2 process) whose texts are those of `set`; the last one matches a
// window whose class, title or process file name is its text.
std::string WindowRules(int count, int matchType, NameSet set);

// The settings and three short exception lists.
std::string Settings();
// `count` bindings from key index 100 on, each with the "*" rule and two
// window rules (a class rule in gesture mode, a process rule that remaps),
// and actions of several types.
std::string ManyKeys(int count);

}  // namespace bench
