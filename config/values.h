// The values the loader reads, one row each: where the value lives, its
// name, its kind, what an absent value gives, the numbers the module gives a
// meaning to, and the field it fills. The loader reads every value through
// this table, in its order; the configuration reference and the checker are
// made from it too.
#pragma once

#include "platform/platform.h"

// Where a value lives: the root key, a binding key ("Keys\3"), a rule key
// ("Keys\3\*") or an action key ("Keys\3\*\Click").
enum ValueLevel { SettingsLevel = 0, BindingLevel = 1, RuleLevel = 2, ActionLevel = 3 };
enum ValueKind {
  NumberKind = 0,    // a 32-bit number, stored as read
  FlagKind = 1,      // a 32-bit number, stored as 1 when it is not 0
  StringKind = 2,    // a string, up to its first NUL within 1023 characters
  EscapedKind = 3,   // a string whose first \r, \n and \t become control characters
};

struct ValueDef {
  BYTE Level;
  BYTE ActionType;  // action level: the type whose payload holds it; 0 for "ActionType" itself
  BYTE Kind;
  BYTE Unsigned;    // a number the module reads as unsigned
  WORD Offset;      // the field in GlobalSettings, KeyBinding, WindowRule or the payload
  const WCHAR* Name;
  LONG Default;     // what an absent value gives; a setting keeps the value in force instead
  LONG Low, High;   // the numbers the module gives a meaning to (for flags: every number)
  LONG Also;        // one more number outside Low..High with a meaning of its own; 0: none
};

extern const ValueDef Values[];
extern const DWORD ValueCount;

// The registry keys the loader reads.
extern const WCHAR RootPath[];                 // "Software\Quorvane"
extern const WCHAR KeysPath[];                 // "Software\Quorvane\Keys"
extern const WCHAR* const ExceptionPaths[3];   // "...\WindowExceptions\Class", "Text", "Process"
extern const WCHAR FallbackRuleName[];         // "*"
extern const WCHAR* const GestureNames[3];     // "Click", "DoubleClick", "LongPress"
extern const DWORD GestureNameLengths[3];
