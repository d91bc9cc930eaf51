/*
 * Turns the text of a trace line into a short readable note, or an empty string when there is
 * nothing to add. PrintedLine asks Note, which has SplitCall cut the text into a function name and
 * its arguments; ForCall then picks the wording by that name and the number of arguments. What a
 * call returned stands behind its closing parenthesis and is not among the arguments, so the
 * branches that need it search the whole text again. Nothing is kept between calls except constant
 * lookup tables.
 */
#include "tools/names/notes.h"

#include "platform/text/utf8.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace sim {

// Scans once from the first opening parenthesis and cuts only at commas outside brackets and
// quotes: f({1, 2}, "a, b") = 1 gives the name f and the arguments {1, 2} and "a, b", the latter
// still in its quotes. When the closing parenthesis is missing the result is false, but name and
// args have been overwritten by then.
bool SplitCall(const std::string& text, std::string* name, std::vector<std::string>* args) {
  size_t open = text.find('(');
  if (open == std::string::npos) return false;
  *name = text.substr(0, open);
  args->clear();
  int depth = 0;
  bool quoted = false;
  std::string arg;
  for (size_t i = open + 1; i < text.size(); i++) {
    char c = text[i];
    if (quoted) {
      if (c == '\\' && i + 1 < text.size()) arg += text[i++];
      else if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '(' || c == '[' || c == '{' || c == '<') {
      depth++;
    } else if (c == ']' || c == '}' || c == '>') {
      depth--;
    } else if (c == ')' && depth-- == 0) {
      // The call ends at the parenthesis met at depth 0; an inner one only lowers the depth and
      // stays in its argument. An empty last piece counts only after an earlier argument, so f()
      // has none and f(a, ) has two.
      if (!arg.empty() || !args->empty()) args->push_back(arg);
      return true;
    } else if (c == ',' && depth == 0) {
      args->push_back(arg);
      arg.clear();
      // Drops the one blank after a comma, so that callers can compare an argument directly with a
      // text such as "74".
      if (i + 1 < text.size() && text[i + 1] == ' ') i++;
      continue;
    }
    arg += c;
  }
  return false;
}

namespace {

// Base 0 reads decimal and 0x numbers alike. Reading stops at the first character that does not
// fit, and text without a number gives 0.
long Int(const std::string& text) { return std::strtol(text.c_str(), nullptr, 0); }

// The key's name in the host's table, or its index and why it has none.
std::string KeyName(const std::string& index, const KeyNames& keys) {
  long k = Int(index);
  // Tested before the cast: as a size_t, -1 would be a huge number and be reported as past the
  // table.
  if (k < 0) return "key " + index + " (not in the table)";
  if ((size_t)k >= keys.size()) return "key " + index + " (past the table)";
  if (!keys[k] || keys[k]->empty()) return "key " + index + " (no name)";
  return *keys[k];
}

// A byte as the trace writes it inside a string.
std::string Escaped(unsigned char byte) {
  static const std::map<unsigned char, std::string> escapes = {
      {'"', "\\\""}, {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};
  // The table is asked before the printable range, because the double quote (0x22) lies inside
  // that range.
  auto it = escapes.find(byte);
  if (it != escapes.end()) return it->second;
  if (byte >= 0x20 && byte < 0x7F) return std::string(1, (char)byte);
  // Room for the backslash, the x, two digits and the terminator.
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  return hex;
}

// The key names a WM_COPYDATA carried ("55 70 01 ..."): the host's list,
// names in the ANSI code page between 0x01 separators.
std::string KeyNameList(const std::string& hex) {
  std::string out = "\"";
  // Each byte takes three places, two digits and a blank; the last pair needs no blank. A 0x01
  // closes one quoted name and opens the next, so 55 70 01 44 becomes "Up" "D".
  for (size_t i = 0; i + 1 < hex.size(); i += 3) {
    unsigned char byte = (unsigned char)std::strtol(hex.substr(i, 2).c_str(), nullptr, 16);
    out += byte == 0x01 ? "\" \"" : Escaped(byte);
  }
  return out + "\"";
}

std::string EventName(const std::string& type) {
  if (type == "1") return "down";
  if (type == "2") return "up";
  return "event " + type;
}

std::string Character(long code) {
  static const std::map<long, std::string> controls = {
      {8, "BACKSPACE"}, {9, "TAB"}, {10, "LF"}, {13, "CR"}, {27, "ESC"}, {32, "SPACE"}};
  auto it = controls.find(code);
  if (it != controls.end()) return it->second;
  if (code > 32 && code < 127) return std::string("'") + (char)code + "'";
  char unit[16];
  std::snprintf(unit, sizeof unit, "U+%04lX", code);
  // Surrogate halves are no characters by themselves, so they get the number only, as do codes
  // below 0xA0 that reach this line: 0xE9 gives 'é' (U+00E9), 0x85 gives U+0085.
  bool shown = code >= 0xA0 && code <= 0xFFFF && (code < 0xD800 || code > 0xDFFF);
  return shown ? "'" + text::Narrow(std::u16string(1, (char16_t)code)) + "' (" + unit + ")" : unit;
}

std::string PowerFlags(long flags) {
  static const std::map<long, std::string> states = {
      {0, "no state"}, {0x10000, "on"}, {0x100000, "idle"}, {0x200000, "suspend"}, {0x800000, "reset"}};
  // The flags are matched as one whole number; a combination that is not listed gives no note.
  auto it = states.find(flags);
  return it == states.end() ? "" : it->second;
}

std::string Orientation(const std::string& text) {
  size_t at = text.find("dmDisplayOrientation=");
  if (at == std::string::npos) return text.find("dmFields=0x800000}") != std::string::npos ? "upright" : "";
  static const std::map<long, std::string> angles = {{0, "upright"}, {1, "90 degrees"}, {2, "180 degrees"},
                                                     {4, "270 degrees"}};
  // 21 is the length of "dmDisplayOrientation=", so the number starts there. 270 degrees is 4, not
  // 3, and an unlisted value gives no note.
  auto it = angles.find(Int(text.substr(at + 21)));
  return it == angles.end() ? "" : it->second;
}

// The FN key's index the control window answered, and the key names it
// sent the configuration application (WM_COPYDATA, 74).
std::string ForSend(const std::vector<std::string>& a, const std::string& text, const KeyNames& keys) {
  size_t result = text.rfind(") = ");
  if (a[1] == "\"_TAPMUX_GET_FN_KEY_CODE_\"" && result != std::string::npos) {
    std::string index = text.substr(result + 4);
    return index == "0" ? "no FN key" : "FN key " + KeyName(index, keys);
  }
  size_t data = a[3].find("lpData=");
  if (a[1] != "74" || data == std::string::npos || a[3].compare(data + 7, 4, "NULL") == 0) return "";
  // The bytes run from behind "lpData=" (7 characters) up to the argument's last character, which
  // is dropped, so lpData has to be the last field.
  return KeyNameList(a[3].substr(data + 7, a[3].size() - 1 - (data + 7)));
}

std::string ForCall(const std::string& name, const std::vector<std::string>& a, const std::string& text,
                    const KeyNames& keys) {
  // Each branch that reads arguments checks their number first; a known name with another number
  // of them falls through to the empty note.
  if (name == "KeyTrap" && a.size() == 2) {
    bool passes = text.size() >= 4 && text.compare(text.size() - 4, 4, " = 1") == 0;
    return KeyName(a[1], keys) + " " + EventName(a[0]) + (passes ? ", passes" : ", taken");
  }
  if ((name == "HostKeyDown" || name == "HostKeyUp" || name == "HostKeyHold") && a.size() == 2)
    return KeyName(a[0], keys) + " " + (name == "HostKeyDown" ? "down" : name == "HostKeyUp" ? "up" : "hold") +
           " through the host";
  if (name == "keybd_event" && a.size() == 4)
    return VirtualKeyName((int)Int(a[0])) + ((Int(a[2]) & 2) ? " up" : " down");
  if (name == "PostKeybdMessage" && a.size() == 6) {
    // With virtual key 0 the note names the character instead, read from the last argument past
    // its first character.
    std::string key = a[1] != "0" ? VirtualKeyName((int)Int(a[1])) : Character(Int(a[5].substr(1)));
    return key + ((Int(a[2]) & 0x80) ? " down" : " up");
  }
  if (name == "PostMessageW" && a.size() == 4 && a[1] == "\"_KEY_EVENT_MESSAGE_\"")
    return KeyName(a[3], keys) + " " + EventName(a[2]);
  if (name == "SendMessageW" && a.size() == 4) return ForSend(a, text, keys);
  // The comma keeps "LedNum=10" from matching.
  if (name == "NLedSetDevice" && a.size() == 2 && a[1].find("LedNum=1,") != std::string::npos)
    return a[1].find("OffOnBlink=0") != std::string::npos ? "vibrator off" : "vibrator on";
  if (name == "SetSystemPowerState" && a.size() == 3) return PowerFlags(Int(a[1]));
  if (name == "SetDevicePower" && a.size() == 3) return a[2] == "0" ? "full on" : a[2] == "4" ? "off" : "";
  if (name == "BthSetMode" && a.size() == 1)
    return a[0] == "0" ? "radio off" : a[0] == "1" ? "connectable" : a[0] == "2" ? "discoverable" : "";
  if (name == "ChangeDisplaySettingsEx") return Orientation(text);
  return "";
}

}  // namespace

std::string VirtualKeyName(int code) {
  static const std::map<int, std::string> names = {
      {8, "VK_BACK"},      {9, "VK_TAB"},        {13, "VK_RETURN"},    {16, "VK_SHIFT"},
      {17, "VK_CONTROL"},  {18, "VK_MENU"},      {19, "VK_PAUSE"},     {20, "VK_CAPITAL"},
      {27, "VK_ESCAPE"},   {32, "VK_SPACE"},     {33, "VK_PRIOR"},     {34, "VK_NEXT"},
      {35, "VK_END"},      {36, "VK_HOME"},      {37, "VK_LEFT"},      {38, "VK_UP"},
      {39, "VK_RIGHT"},    {40, "VK_DOWN"},      {44, "VK_SNAPSHOT"},  {45, "VK_INSERT"},
      {46, "VK_DELETE"},   {91, "VK_LWIN"},      {92, "VK_RWIN"},      {93, "VK_APPS"},
      {106, "VK_MULTIPLY"}, {107, "VK_ADD"},     {109, "VK_SUBTRACT"}, {110, "VK_DECIMAL"},
      {111, "VK_DIVIDE"},  {173, "VK_VOLUME_MUTE"}, {174, "VK_VOLUME_DOWN"}, {175, "VK_VOLUME_UP"},
      {176, "VK_MEDIA_NEXT_TRACK"}, {177, "VK_MEDIA_PREV_TRACK"}, {178, "VK_MEDIA_STOP"},
      {179, "VK_MEDIA_PLAY_PAUSE"},
  };
  auto it = names.find(code);
  if (it != names.end()) return it->second;
  // Digit and letter keys have the ASCII codes of their characters, so 65 prints as 'A'.
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return std::string("'") + (char)code + "'";
  if (code >= 96 && code <= 105) return "VK_NUMPAD" + std::to_string(code - 96);
  // 112 is F1 and 135 is F24.
  if (code >= 112 && code <= 135) return "VK_F" + std::to_string(code - 111);
  return "VK " + std::to_string(code);
}

std::string Note(const std::string& text, const KeyNames& keys) {
  std::string name;
  std::vector<std::string> args;
  if (!SplitCall(text, &name, &args)) return "";
  return ForCall(name, args, text, keys);
}

std::string PrintedLine(int64_t time, const std::string& text, const KeyNames& keys) {
  std::string note = Note(text, keys);
  // Without a note the separator is left out too, and the line ends with its text.
  return std::to_string(time) + " " + text + (note.empty() ? "" : "  # " + note);
}

}  // namespace sim
