/*
 * Translates between virtual-key codes and the words a configuration uses for them. One table,
 * built on first use, serves both directions: ParseVirtualKey goes from a word to a code,
 * VirtualKeyWord from a code to a word, and VirtualKeyNames lists the words from which a
 * suggestion is drawn when parsing fails. Hexadecimal numbers are accepted beside the names, so a
 * code without a name can still be written and read back.
 */
#include "tools/names/virtual_keys.h"

#include "tools/scenario/nearest.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace conf {
namespace {

// At least one of the two names is filled in. No code and no name occurs twice in the table, so
// the first match of a search is the only one.
struct VirtualKey {
  int code;
  std::string vk;        // "VK_PRIOR", or empty
  std::string readable;  // "PageUp", or empty
};

// The modifier keys have their VK_ names only, so that "Shift" and "Ctrl"
// stay the modifiers of a SendKey action.
const std::vector<VirtualKey>& Table() {
  // The lambda runs once, on the first call, which lets the regular rows be added by loops before
  // the table becomes constant.
  static const std::vector<VirtualKey> table = [] {
    std::vector<VirtualKey> t = {
        {0x01, "VK_LBUTTON", ""}, {0x02, "VK_RBUTTON", ""}, {0x03, "VK_CANCEL", ""},
        {0x04, "VK_MBUTTON", ""}, {0x05, "VK_XBUTTON1", ""}, {0x06, "VK_XBUTTON2", ""},
        {0x08, "VK_BACK", "Backspace"}, {0x09, "VK_TAB", "Tab"}, {0x0C, "VK_CLEAR", "Clear"},
        {0x0D, "VK_RETURN", "Enter"}, {0x10, "VK_SHIFT", ""}, {0x11, "VK_CONTROL", ""},
        {0x12, "VK_MENU", ""}, {0x13, "VK_PAUSE", "Pause"}, {0x14, "VK_CAPITAL", "CapsLock"},
        {0x15, "VK_KANA", ""}, {0x17, "VK_JUNJA", ""}, {0x18, "VK_FINAL", ""}, {0x19, "VK_KANJI", ""},
        {0x1B, "VK_ESCAPE", "Escape"}, {0x1C, "VK_CONVERT", ""}, {0x1D, "VK_NONCONVERT", ""},
        {0x1E, "VK_ACCEPT", ""}, {0x1F, "VK_MODECHANGE", ""}, {0x20, "VK_SPACE", "Space"},
        {0x21, "VK_PRIOR", "PageUp"}, {0x22, "VK_NEXT", "PageDown"}, {0x23, "VK_END", "End"},
        {0x24, "VK_HOME", "Home"}, {0x25, "VK_LEFT", "Left"}, {0x26, "VK_UP", "Up"},
        {0x27, "VK_RIGHT", "Right"}, {0x28, "VK_DOWN", "Down"}, {0x29, "VK_SELECT", "Select"},
        {0x2A, "VK_PRINT", "Print"}, {0x2B, "VK_EXECUTE", "Execute"}, {0x2C, "VK_SNAPSHOT", "PrintScreen"},
        {0x2D, "VK_INSERT", "Insert"}, {0x2E, "VK_DELETE", "Delete"}, {0x2F, "VK_HELP", "Help"},
        {0x5B, "VK_LWIN", ""}, {0x5C, "VK_RWIN", ""}, {0x5D, "VK_APPS", "Apps"},
        {0x5F, "VK_SLEEP", "Sleep"}, {0x6A, "VK_MULTIPLY", "Multiply"}, {0x6B, "VK_ADD", "Add"},
        {0x6C, "VK_SEPARATOR", "Separator"}, {0x6D, "VK_SUBTRACT", "Subtract"},
        {0x6E, "VK_DECIMAL", "Decimal"}, {0x6F, "VK_DIVIDE", "Divide"}, {0x90, "VK_NUMLOCK", "NumLock"},
        {0x91, "VK_SCROLL", "ScrollLock"}, {0xA0, "VK_LSHIFT", "LeftShift"}, {0xA1, "VK_RSHIFT", "RightShift"},
        {0xA2, "VK_LCONTROL", "LeftControl"}, {0xA3, "VK_RCONTROL", "RightControl"},
        {0xA4, "VK_LMENU", "LeftAlt"}, {0xA5, "VK_RMENU", "RightAlt"},
        {0xA6, "VK_BROWSER_BACK", "BrowserBack"}, {0xA7, "VK_BROWSER_FORWARD", "BrowserForward"},
        {0xA8, "VK_BROWSER_REFRESH", "BrowserRefresh"}, {0xA9, "VK_BROWSER_STOP", "BrowserStop"},
        {0xAA, "VK_BROWSER_SEARCH", "BrowserSearch"}, {0xAB, "VK_BROWSER_FAVORITES", "BrowserFavorites"},
        {0xAC, "VK_BROWSER_HOME", "BrowserHome"}, {0xAD, "VK_VOLUME_MUTE", "VolumeMute"},
        {0xAE, "VK_VOLUME_DOWN", "VolumeDown"}, {0xAF, "VK_VOLUME_UP", "VolumeUp"},
        {0xB0, "VK_MEDIA_NEXT_TRACK", "MediaNext"}, {0xB1, "VK_MEDIA_PREV_TRACK", "MediaPrevious"},
        {0xB2, "VK_MEDIA_STOP", "MediaStop"}, {0xB3, "VK_MEDIA_PLAY_PAUSE", "MediaPlayPause"},
        {0xB4, "VK_LAUNCH_MAIL", "LaunchMail"}, {0xB5, "VK_LAUNCH_MEDIA_SELECT", "LaunchMedia"},
        {0xB6, "VK_LAUNCH_APP1", "LaunchApp1"}, {0xB7, "VK_LAUNCH_APP2", "LaunchApp2"},
        {0xBA, "VK_OEM_1", ""}, {0xBB, "VK_OEM_PLUS", ""}, {0xBC, "VK_OEM_COMMA", ""},
        {0xBD, "VK_OEM_MINUS", ""}, {0xBE, "VK_OEM_PERIOD", ""}, {0xBF, "VK_OEM_2", ""},
        {0xC0, "VK_OEM_3", ""}, {0xDB, "VK_OEM_4", ""}, {0xDC, "VK_OEM_5", ""}, {0xDD, "VK_OEM_6", ""},
        {0xDE, "VK_OEM_7", ""}, {0xDF, "VK_OEM_8", ""}, {0xE2, "VK_OEM_102", ""},
        {0xE5, "VK_PROCESSKEY", ""}, {0xE7, "VK_PACKET", ""}, {0xF6, "VK_ATTN", ""},
        {0xF7, "VK_CRSEL", ""}, {0xF8, "VK_EXSEL", ""}, {0xF9, "VK_EREOF", ""}, {0xFA, "VK_PLAY", ""},
        {0xFB, "VK_ZOOM", ""}, {0xFC, "VK_NONAME", ""}, {0xFD, "VK_PA1", ""}, {0xFE, "VK_OEM_CLEAR", ""},
    };
    // Digits and letters have a readable name only, as they have no VK_ name. The number pad's
    // digits are keys of their own: "5" is 0x35, "Numpad5" is 0x65.
    for (int i = 0; i < 10; i++) {
      t.push_back({'0' + i, "", std::string(1, (char)('0' + i))});
      t.push_back({0x60 + i, "VK_NUMPAD" + std::to_string(i), "Numpad" + std::to_string(i)});
    }
    for (int i = 0; i < 26; i++) t.push_back({'A' + i, "", std::string(1, (char)('A' + i))});
    // Counts from 1, so the base is one below F1: 0x6F + 1 is 0x70, and F24 is 0x87.
    for (int i = 1; i <= 24; i++) t.push_back({0x6F + i, "VK_F" + std::to_string(i), "F" + std::to_string(i)});
    return t;
  }();
  return table;
}

std::string Lower(std::string s) {
  // The cast is needed because tolower is undefined for negative values, which a plain char above
  // 0x7F can have.
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Reads 0x and one to eight digits, so the largest value is 0xFFFFFFFF and strtoll cannot
// overflow. The result is not held to 255; a caller that needs a key code has to check the range.
// *code is written only on success.
bool Hexadecimal(const std::string& word, int64_t* code) {
  if (word.size() < 3 || word.size() > 10 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return false;
  char* end = nullptr;
  long long value = std::strtoll(word.c_str() + 2, &end, 16);
  // strtoll would skip blanks and take a sign, so the first character after 0x must itself be a
  // digit; "0x-5" fails here.
  if (*end != '\0' || !std::isxdigit((unsigned char)word[2])) return false;
  *code = value;
  return true;
}

}  // namespace

// Tries a hexadecimal number first, then both names of each key, ignoring case: "pageup",
// "VK_PRIOR" and "0x21" all give 33. A decimal number is not read as a code: "7" is the digit key,
// 55, and "33" is unknown. On success *near is left alone, on failure *code is.
bool ParseVirtualKey(const std::string& word, int64_t* code, std::string* near) {
  if (Hexadecimal(word, code)) return true;
  for (const VirtualKey& key : Table())
    for (const std::string& name : {key.readable, key.vk})
      if (!name.empty() && Lower(word) == Lower(name)) {
        *code = key.code;
        return true;
      }
  *near = sim::Suggestion(word, VirtualKeyNames());
  return false;
}

// Prefers the readable name, then the VK_ name, then a number such as 0x07. ParseVirtualKey reads
// each of these back to the same code. A code outside one byte gives an empty string.
std::string VirtualKeyWord(int64_t code) {
  if (code < 0 || code > 255) return "";
  for (const VirtualKey& key : Table())
    if (key.code == code) return key.readable.empty() ? key.vk : key.readable;
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", (unsigned)code);
  return hex;
}

// The readable name comes before the VK_ name of the same key, and empty names are left out, so
// that none is ever offered as a suggestion.
std::vector<std::string> VirtualKeyNames() {
  std::vector<std::string> names;
  for (const VirtualKey& key : Table())
    for (const std::string& name : {key.readable, key.vk})
      if (!name.empty()) names.push_back(name);
  return names;
}

}  // namespace conf
