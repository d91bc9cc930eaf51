// The table of the values the loader reads, in the order it reads them.
#include "config/values.h"

#include "config/model.h"

#include <stddef.h>

namespace {

// The lowest 32-bit signed number, so that Any to AnyHigh spans the whole signed range and no
// number falls outside it.
const LONG Any = (LONG)0x80000000;  // with AnyHigh: every number means something
const LONG AnyHigh = 0x7FFFFFFF;

}  // namespace

// Each of these macros fills the first five fields of a ValueDef, from Level to Offset, so their
// order must follow the struct's. Only SETTING sets Unsigned to 1.
#define SETTING(field) SettingsLevel, 0, NumberKind, 1, offsetof(GlobalSettings, field)
#define BINDING(kind, field) BindingLevel, 0, kind, 0, offsetof(KeyBinding, field)
#define RULE(kind, field) RuleLevel, 0, kind, 0, offsetof(WindowRule, field)
// The offset counts from the start of the payload record, not of the Action, so it means something
// only together with the action type in the same row.
#define PAYLOAD(type, kind, record, field) ActionLevel, type, kind, 0, offsetof(record, field)

// Order matters: ActionType stands before the payload rows, so an action's type is read before the
// values that depend on it. A name may recur under different types: Text is unescaped for
// ActionTypeText but taken as it is for ActionActivateWindow. A default may lie outside Low to
// High, as with RotationAngle, where an absent value gives 0 while 1 to 3 have a meaning. String
// rows leave the numeric columns at 0.
const ValueDef Values[] = {
    {SETTING(KeyPressTimeout), TEXT("KeyPressTimeout"), 300, 0, AnyHigh, 0},
    {SETTING(DoubleClickTimeout), TEXT("DoubleClickTimeout"), 300, 0, AnyHigh, 0},
    {SETTING(VibrateOnKeyPress), TEXT("VibrateOnKeyPress"), 0, Any, AnyHigh, 0},
    {SETTING(VibrateOnAction), TEXT("VibrateOnAction"), 0, Any, AnyHigh, 0},
    {SETTING(ProcessOnLock), TEXT("ProcessOnLock"), 0, Any, AnyHigh, 0},
    {BINDING(FlagKind, Active), TEXT("Active"), 0, Any, AnyHigh, 0},
    {RULE(FlagKind, ProcessKey), TEXT("ProcessKey"), 0, Any, AnyHigh, 0},
    {RULE(NumberKind, MatchType), TEXT("MatchType"), 0, MatchClass, MatchProcess, 0},
    {RULE(StringKind, WindowText), TEXT("WindowText"), 0, 0, 0, 0},
    {RULE(NumberKind, KeyMode), TEXT("KeyMode"), 0, GestureMode, RemapMode, 0},
    {RULE(NumberKind, KeyMapCode), TEXT("KeyMapCode"), 0, 1, 254, NoKeyMapCode},
    {RULE(NumberKind, KeyRepeatInterval), TEXT("KeyRepeatInterval"), 0, 1, AnyHigh, 0},
    {RULE(FlagKind, RepeatKey), TEXT("RepeatKey"), 0, Any, AnyHigh, 0},
    {ActionLevel, 0, NumberKind, 0, offsetof(Action, ActionType), TEXT("ActionType"), 0,
     ActionRunProgram, ActionNativeKeyPress, 0},
    {PAYLOAD(ActionRunProgram, StringKind, RunProgramPayload, Path), TEXT("Path"), 0, 0, 0, 0},
    {PAYLOAD(ActionRunProgram, StringKind, RunProgramPayload, Argument), TEXT("Argument"), 0, 0, 0, 0},
    {PAYLOAD(ActionSendKey, NumberKind, SendKeyPayload, KeyCode), TEXT("KeyCode"), 0, 1, 254, -1},
    {PAYLOAD(ActionSendKey, NumberKind, SendKeyPayload, Target), TEXT("Target"), 0,
     TargetKeyboardEvent, TargetKeyMessage, 0},
    {PAYLOAD(ActionSendKey, FlagKind, SendKeyPayload, Ctrl), TEXT("Ctrl"), 0, Any, AnyHigh, 0},
    {PAYLOAD(ActionSendKey, FlagKind, SendKeyPayload, Alt), TEXT("Alt"), 0, Any, AnyHigh, 0},
    {PAYLOAD(ActionSendKey, FlagKind, SendKeyPayload, Shift), TEXT("Shift"), 0, Any, AnyHigh, 0},
    {PAYLOAD(ActionSendKey, FlagKind, SendKeyPayload, Win), TEXT("Win"), 0, Any, AnyHigh, 0},
    {PAYLOAD(ActionSendKey, FlagKind, SendKeyPayload, RWin), TEXT("RWin"), 0, Any, AnyHigh, 0},
    {PAYLOAD(ActionTypeText, EscapedKind, TypeTextPayload, Text), TEXT("Text"), 0, 0, 0, 0},
    {PAYLOAD(ActionTypeText, NumberKind, TypeTextPayload, Method), TEXT("Method"), 0, MethodPaste,
     MethodType, 0},
    {PAYLOAD(ActionActivateWindow, StringKind, ActivateWindowPayload, Text), TEXT("Text"), 0, 0, 0, 0},
    {PAYLOAD(ActionActivateWindow, StringKind, ActivateWindowPayload, Class), TEXT("Class"), 0, 0, 0, 0},
    {PAYLOAD(ActionCloseForeground, FlagKind, CloseForegroundPayload, Minimize), TEXT("Minimize"), 0,
     Any, AnyHigh, 0},
    {PAYLOAD(ActionToggleBluetooth, FlagKind, ToggleBluetoothPayload, Discoverable),
     TEXT("Discoverable"), 0, Any, AnyHigh, 0},
    {PAYLOAD(ActionPowerControl, NumberKind, PowerControlPayload, PowerType), TEXT("PowerType"), 0,
     PowerToggleIdle, PowerReset, 0},
    {PAYLOAD(ActionRotateScreen, NumberKind, RotateScreenPayload, RotationType), TEXT("RotationType"),
     0, RotationToggle, RotationStep, 0},
    {PAYLOAD(ActionRotateScreen, NumberKind, RotateScreenPayload, RotationAngle),
     TEXT("RotationAngle"), 0, 1, 3, 0},
};

// Counted here because the header declares Values without a size; a new row is included by itself.
// The extern declarations in the header give these constants external linkage, which const alone
// would not.
const DWORD ValueCount = sizeof(Values) / sizeof(Values[0]);

// The root is spelled out again in KeysPath and in each of the ExceptionPaths, so a change to it
// has to be made in all five strings.
const WCHAR RootPath[] = TEXT("Software\\Quorvane");
const WCHAR KeysPath[] = TEXT("Software\\Quorvane\\Keys");
const WCHAR* const ExceptionPaths[3] = {TEXT("Software\\Quorvane\\WindowExceptions\\Class"),
                                        TEXT("Software\\Quorvane\\WindowExceptions\\Text"),
                                        TEXT("Software\\Quorvane\\WindowExceptions\\Process")};
// An ordinary subkey name to the registry, which expands no wildcards.
const WCHAR FallbackRuleName[] = TEXT("*");
const WCHAR* const GestureNames[3] = {TEXT("Click"), TEXT("DoubleClick"), TEXT("LongPress")};
// Characters without the NUL, in the order of GestureNames: DoubleClick, at index 1, has 11. The
// lengths are written by hand, so a changed name needs its number changed too.
const DWORD GestureNameLengths[3] = {5, 11, 9};
