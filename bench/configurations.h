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

// The rule-search key's binding: a "*" rule that passes, then `count` class
// rules in gesture mode, of which only the last (in the loader's order)
// names the foreground window's class; no other binding.
const int RuleSearchKey = 5;
std::string WindowRules(int count);

// The settings and three short exception lists.
std::string Settings();
// `count` bindings from key index 100 on, each with the "*" rule and two
// window rules (a class rule in gesture mode, a process rule that remaps),
// and actions of several types.
std::string ManyKeys(int count);

}  // namespace bench
