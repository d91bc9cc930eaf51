/*
 * Gives each virtual-key code from 0 to 255 a name that is not empty. KeyCodeName first tries the
 * ranges that follow a rule (digits and letters, number pad, function keys), then searches the
 * Named table, and falls back to two hexadecimal digits. Copy and WithNumber write into the
 * caller's fixed buffer and return the length without the NUL.
 */
#include "settings/key_codes.h"

namespace {

struct NamedCode {
  BYTE Code;
  const char* Name;
};

// The readable format's words for the codes that have a name of their own
// (tools/names/virtual_keys.cpp; tests/settings/choices_test.cpp keeps the
// two alike); digits, letters, F1 to F24 and the number pad follow a rule.
const NamedCode Named[] = {
    {0x01, "VK_LBUTTON"}, {0x02, "VK_RBUTTON"}, {0x03, "VK_CANCEL"}, {0x04, "VK_MBUTTON"},
    {0x05, "VK_XBUTTON1"}, {0x06, "VK_XBUTTON2"}, {0x08, "Backspace"}, {0x09, "Tab"}, {0x0C, "Clear"},
    {0x0D, "Enter"}, {0x10, "VK_SHIFT"}, {0x11, "VK_CONTROL"}, {0x12, "VK_MENU"}, {0x13, "Pause"},
    {0x14, "CapsLock"}, {0x15, "VK_KANA"}, {0x17, "VK_JUNJA"}, {0x18, "VK_FINAL"}, {0x19, "VK_KANJI"},
    {0x1B, "Escape"}, {0x1C, "VK_CONVERT"}, {0x1D, "VK_NONCONVERT"}, {0x1E, "VK_ACCEPT"},
    {0x1F, "VK_MODECHANGE"}, {0x20, "Space"}, {0x21, "PageUp"}, {0x22, "PageDown"}, {0x23, "End"},
    {0x24, "Home"}, {0x25, "Left"}, {0x26, "Up"}, {0x27, "Right"}, {0x28, "Down"}, {0x29, "Select"},
    {0x2A, "Print"}, {0x2B, "Execute"}, {0x2C, "PrintScreen"}, {0x2D, "Insert"}, {0x2E, "Delete"},
    {0x2F, "Help"}, {0x5B, "VK_LWIN"}, {0x5C, "VK_RWIN"}, {0x5D, "Apps"}, {0x5F, "Sleep"}, {0x6A, "Multiply"},
    {0x6B, "Add"}, {0x6C, "Separator"}, {0x6D, "Subtract"}, {0x6E, "Decimal"}, {0x6F, "Divide"},
    {0x90, "NumLock"}, {0x91, "ScrollLock"}, {0xA0, "LeftShift"}, {0xA1, "RightShift"}, {0xA2, "LeftControl"},
    {0xA3, "RightControl"}, {0xA4, "LeftAlt"}, {0xA5, "RightAlt"}, {0xA6, "BrowserBack"},
    {0xA7, "BrowserForward"}, {0xA8, "BrowserRefresh"}, {0xA9, "BrowserStop"}, {0xAA, "BrowserSearch"},
    {0xAB, "BrowserFavorites"}, {0xAC, "BrowserHome"}, {0xAD, "VolumeMute"}, {0xAE, "VolumeDown"},
    {0xAF, "VolumeUp"}, {0xB0, "MediaNext"}, {0xB1, "MediaPrevious"}, {0xB2, "MediaStop"},
    {0xB3, "MediaPlayPause"}, {0xB4, "LaunchMail"}, {0xB5, "LaunchMedia"}, {0xB6, "LaunchApp1"},
    {0xB7, "LaunchApp2"}, {0xBA, "VK_OEM_1"}, {0xBB, "VK_OEM_PLUS"}, {0xBC, "VK_OEM_COMMA"},
    {0xBD, "VK_OEM_MINUS"}, {0xBE, "VK_OEM_PERIOD"}, {0xBF, "VK_OEM_2"}, {0xC0, "VK_OEM_3"},
    {0xDB, "VK_OEM_4"}, {0xDC, "VK_OEM_5"}, {0xDD, "VK_OEM_6"}, {0xDE, "VK_OEM_7"}, {0xDF, "VK_OEM_8"},
    {0xE2, "VK_OEM_102"}, {0xE5, "VK_PROCESSKEY"}, {0xE7, "VK_PACKET"}, {0xF6, "VK_ATTN"}, {0xF7, "VK_CRSEL"},
    {0xF8, "VK_EXSEL"}, {0xF9, "VK_EREOF"}, {0xFA, "VK_PLAY"}, {0xFB, "VK_ZOOM"}, {0xFC, "VK_NONAME"},
    {0xFD, "VK_PA1"}, {0xFE, "VK_OEM_CLEAR"}};

// Cuts the text at 23 characters so that the NUL fits; the array reference makes the compiler
// refuse a buffer of another size.
DWORD Copy(const char* text, WCHAR (&name)[KeyCodeNameChars]) {
  DWORD length = 0;
  for (; text[length] != 0 && length + 1 < KeyCodeNameChars; length++) name[length] = (WCHAR)text[length];
  name[length] = 0;
  return length;
}

// Writes one or two digits without a leading zero, so number must stay below 100. The digits are
// added without a check of the room, which holds for short prefixes: Numpad9 takes 8 characters
// with its NUL.
DWORD WithNumber(const char* prefix, DWORD number, WCHAR (&name)[KeyCodeNameChars]) {
  DWORD length = Copy(prefix, name);
  if (number >= 10) name[length++] = (WCHAR)('0' + number / 10);
  name[length++] = (WCHAR)('0' + number % 10);
  name[length] = 0;
  return length;
}

}  // namespace

DWORD KeyCodeName(LONG code, WCHAR (&name)[KeyCodeNameChars]) {
  name[0] = 0;
  // The hexadecimal fallback relies on this check too: code >> 4 is an index from 0 to 15 only for
  // codes up to 255.
  if (code < 0 || code > 255) return 0;
  // These codes equal the ASCII characters, so the code is its own name: 0x41 is A.
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
    name[0] = (WCHAR)code;
    name[1] = 0;
    return 1;
  }
  if (code >= 0x60 && code <= 0x69) return WithNumber("Numpad", (DWORD)(code - 0x60), name);
  // Taking off 0x6F and not 0x70 starts the count at 1: 0x70 gives F1, and 0x87 gives F24.
  if (code >= 0x70 && code <= 0x87) return WithNumber("F", (DWORD)(code - 0x6F), name);
  for (DWORD i = 0; i < sizeof Named / sizeof Named[0]; i++)
    if (Named[i].Code == code) return Copy(Named[i].Name, name);
  // For 0x07 the high half is 0 and the low half 7, so both digits are written and the name is
  // 0x07, not 0x7.
  const char digits[] = "0123456789ABCDEF";
  DWORD length = Copy("0x", name);
  name[length++] = (WCHAR)digits[code >> 4];
  name[length++] = (WCHAR)digits[code & 15];
  name[length] = 0;
  return length;
}
