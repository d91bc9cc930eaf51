// Keyboard injection: keybd_event without the Windows CE flag that the
// desktop reads otherwise, and PostKeybdMessage through SendInput. Both are
// recorded with the arguments the module gave.
#define CE_CALLS_IMPLEMENTATION
#include "platform/win32/ce_calls.h"
#include "platform/win32/record.h"
#include "platform/text/trace_format.h"

#include <vector>

namespace {

const HWND FocusWindow = (HWND)(LONG_PTR)-1;

std::string Target(HWND hwnd) {
  return hwnd == FocusWindow ? "-1" : trace::Hex((DWORD_PTR)hwnd);
}

// A character typed as itself (KEYEVENTF_UNICODE), down or up as its shift
// state says.
INPUT CharacterInput(UINT character, UINT shiftState) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = (WORD)character;
  input.ki.dwFlags = KEYEVENTF_UNICODE;
  if (!(shiftState & KeyStateDownFlag)) input.ki.dwFlags |= KEYEVENTF_KEYUP;
  return input;
}

INPUT KeyInput(UINT vk, UINT keyState) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = (WORD)vk;
  if (!(keyState & KeyStateDownFlag)) input.ki.dwFlags = KEYEVENTF_KEYUP;
  return input;
}

}  // namespace

// On Windows CE flag 4 (KEYEVENTF_SILENT) only silences the key click; on
// the desktop it is KEYEVENTF_UNICODE and would turn the key into a character.
void MappedKeybdEvent(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo) {
  ce_calls::Record(trace::KeybdEventLine(bVk, bScan, dwFlags, dwExtraInfo));
  keybd_event(bVk, bScan, dwFlags & ~(DWORD)KEYEVENTF_SILENT, dwExtraInfo);
}

// Windows CE posts the key's messages to a window, -1 being the one with the
// keyboard focus, the only one the module addresses; the desktop injects
// input, which goes to the focus window. Characters go as KEYEVENTF_UNICODE,
// which arrives as WM_CHAR; without characters the virtual key goes alone.
BOOL PostKeybdMessage(HWND hwnd, UINT VKey, KEY_STATE_FLAGS KeyStateFlags, UINT cCharacters,
                      UINT* pShiftStateBuffer, UINT* pCharacterBuffer) {
  ce_calls::Record(trace::PostKeybdMessageLine(Target(hwnd), VKey, KeyStateFlags, cCharacters, pShiftStateBuffer,
                                           pCharacterBuffer, true));
  std::vector<INPUT> inputs;
  if (cCharacters == 0 || !pCharacterBuffer) inputs.push_back(KeyInput(VKey, KeyStateFlags));
  for (UINT i = 0; pCharacterBuffer && i < cCharacters; ++i)
    inputs.push_back(CharacterInput(pCharacterBuffer[i],
                                    pShiftStateBuffer ? pShiftStateBuffer[i] : KeyStateFlags));
  return SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT)) == inputs.size();
}
