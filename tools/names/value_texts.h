// What each value of the module's table of values (config/values.h) means to
// a user, kept on the tools' side so that the retail DLL carries none of it:
// the configuration reference (docs/configuration.md) and the checker
// (tapmux-sim --lint) read it. Every row of the table has one entry, found
// by its level, action type and name; the reference's test fails when one
// is missing or left over.
#pragma once

#include "config/values.h"

#include <string>
#include <vector>

namespace reference {

struct ValueText {
  int level;
  int actionType;
  const char* name;
  const char* meaning;  // what the value does
  const char* outside;  // what a number outside the range does ("" for strings and flags)
  bool needed;          // without it its key does nothing useful (a checker's finding)
  bool outsideFails = false;  // a number outside the range makes a part of the configuration never work
};

// The entry of a table row; null when there is none.
const ValueText* TextOf(const ValueDef& def);
// Every entry.
const std::vector<ValueText>& ValueTexts();

// The table's rows, by level (and action type), with their names in UTF-8.
struct Row {
  const ValueDef* def;
  std::string name;
};
std::vector<Row> Rows(int level, int actionType);

// The action types 1 to 11: name and what each does.
struct ActionText {
  int type;
  const char* name;
  const char* does;
};
const std::vector<ActionText>& ActionTexts();
const char* ActionName(long type);  // "" outside 1..11

// The registry paths and names the loader reads, in UTF-8.
std::string RootPath();
std::string KeysPath();
std::string ExceptionPath(int which);  // 0 Class, 1 Text, 2 Process
std::string GestureName(int gesture);  // 0 Click, 1 DoubleClick, 2 LongPress
std::string FallbackRuleName();

// "a number", "a flag", "a string", "a string with escapes".
std::string KindWords(int kind);
// The range in words: "0 to 2147483647", "every number", "1 to 254, or -1".
std::string RangeWords(const ValueDef& def);
bool InRange(const ValueDef& def, long long value);

}  // namespace reference
