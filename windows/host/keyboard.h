// The host keyboard driver's side of the binding: the script's key table,
// three key entry points and the variable holding the table's address, all
// in this program's own image, and the offsets Init is given for them.
// The entry points write their calls to the trace (HostKeyDown(5, 1234));
// every FN key-down the host acts on steps the input method's "IMEmode"
// (2 becomes 0, anything else 2), written to the registry as the input
// method would, and traced.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

struct HostBindingOffsets {
  DWORD_PTR AddressInsideHost;
  DWORD RvaKeyDown;
  DWORD RvaKeyUp;
  DWORD RvaKeyHold;
  DWORD RvaKeyTablePointer;
  DWORD KeyCount;
};

// The key table from the script's names (none for a key without one), and
// the FN key, -1 for none.
void SetKeyTable(const std::vector<std::optional<std::string>>& names, LONG fnKey);
HostBindingOffsets BindingOffsets();

// The host acted on a key-down of `key` (KeyTrap passed it, or the module
// pressed it through HostKeyDown): the FN key steps the input method.
void HostActsOnKeyDown(LONG key);

// Writes "IMEmode" (HKEY_LOCAL_MACHINE\Software\XT9 Input Method) and
// "Lock" (HKEY_LOCAL_MACHINE\System\State) as the input method and the
// system do, with their trace lines.
void SetImeMode(DWORD mode);
void SetLock(bool on);
