/*
 * Ties rows of the settings table to fixed lists of values with their display texts. A row is an
 * index into Values, but it is matched to a list by level, action type and name, so the lists do
 * not depend on the order of that table. ChoiceName builds on RowChoices to turn a stored number
 * into its text.
 */
#include "settings/choices.h"

#include "config/model.h"
#include "config/values.h"

namespace {

const Choice MatchChoices[] = {
    {MatchClass, TEXT("Window class")}, {MatchTitle, TEXT("Window title")}, {MatchProcess, TEXT("Program file")}};
const Choice ModeChoices[] = {{GestureMode, TEXT("Gestures")}, {RemapMode, TEXT("Another key")}};
const Choice ActionChoices[] = {
    {ActionRunProgram, TEXT("Run a program")},
    {ActionSendKey, TEXT("Send a key")},
    {ActionTypeText, TEXT("Type text")},
    {ActionActivateWindow, TEXT("Bring a window forward")},
    {ActionCloseForeground, TEXT("Close the window")},
    {ActionToggleBluetooth, TEXT("Switch Bluetooth")},
    {ActionToggleWifi, TEXT("Switch Wi-Fi")},
    {ActionPowerControl, TEXT("Power")},
    {ActionRotateScreen, TEXT("Rotate the screen")},
    {ActionHangUpConnection, TEXT("Hang up the connection")},
    {ActionNativeKeyPress, TEXT("The key's own press")},
};
const Choice TargetChoices[] = {{TargetKeyboardEvent, TEXT("Keyboard event")},
                                {TargetKeyMessage, TEXT("Message to the window")}};
const Choice MethodChoices[] = {{MethodPaste, TEXT("Paste")}, {MethodType, TEXT("Type each character")}};
const Choice PowerChoices[] = {
    {PowerToggleIdle, TEXT("Screen on or idle")}, {PowerSuspend, TEXT("Suspend")}, {PowerReset, TEXT("Reset")}};
const Choice RotationChoices[] = {{RotationToggle, TEXT("Upright or the angle")},
                                  {RotationStep, TEXT("A quarter turn")}};
// The value counts quarter turns, so 3 stands for 270 degrees.
const Choice AngleChoices[] = {{1, TEXT("90 degrees")}, {2, TEXT("180 degrees")}, {3, TEXT("270 degrees")}};

// ActionType is 0 for rows that belong to no single action, including the row that selects the
// action itself. Level and Name must match as well, since a name alone need not identify a row.
struct RowChoiceList {
  BYTE Level;
  BYTE ActionType;
  const WCHAR* Name;
  const Choice* Choices;
  DWORD Count;
};

// Fills both Choices and Count. The argument has to be the array itself, as sizeof on a pointer
// would give a wrong count; ActionChoices yields 11.
#define CHOICES(list) list, sizeof list / sizeof list[0]
const RowChoiceList Lists[] = {
    {RuleLevel, 0, TEXT("MatchType"), CHOICES(MatchChoices)},
    {RuleLevel, 0, TEXT("KeyMode"), CHOICES(ModeChoices)},
    {ActionLevel, 0, TEXT("ActionType"), CHOICES(ActionChoices)},
    {ActionLevel, ActionSendKey, TEXT("Target"), CHOICES(TargetChoices)},
    {ActionLevel, ActionTypeText, TEXT("Method"), CHOICES(MethodChoices)},
    {ActionLevel, ActionPowerControl, TEXT("PowerType"), CHOICES(PowerChoices)},
    {ActionLevel, ActionRotateScreen, TEXT("RotationType"), CHOICES(RotationChoices)},
    {ActionLevel, ActionRotateScreen, TEXT("RotationAngle"), CHOICES(AngleChoices)},
};
#undef CHOICES

bool Is(DWORD row, BYTE level, BYTE actionType, const WCHAR* name) {
  // The range test comes first, so a row at or past ValueCount is no match instead of a read
  // beyond the table.
  return row < ValueCount && Values[row].Level == level && Values[row].ActionType == actionType &&
         wcscmp(Values[row].Name, name) == 0;
}

}  // namespace

// The list returned is static and must not be freed. The count is written on both paths, so
// callers can loop over it without testing for NULL.
const Choice* RowChoices(DWORD row, DWORD* count) {
  for (DWORD i = 0; i < sizeof Lists / sizeof Lists[0]; i++) {
    if (!Is(row, Lists[i].Level, Lists[i].ActionType, Lists[i].Name)) continue;
    *count = Lists[i].Count;
    return Lists[i].Choices;
  }
  *count = 0;
  return NULL;
}

bool IsKeyCodeRow(DWORD row) {
  return Is(row, RuleLevel, 0, TEXT("KeyMapCode")) || Is(row, ActionLevel, ActionSendKey, TEXT("KeyCode"));
}

const WCHAR* ChoiceName(DWORD row, LONG value) {
  DWORD count = 0;
  const Choice* choices = RowChoices(row, &count);
  for (DWORD i = 0; i < count; i++)
    if (choices[i].Value == value) return choices[i].Name;
  // Reached both for a row without a list and for a value its list lacks: in the RotationAngle row
  // 2 gives "180 degrees", but 0 ends here.
  return NULL;
}
