/*
 * Reads the module's debug lines of one load back into nested records and renders those records as
 * text. ReadDump makes a single pass in which a line's leading word picks its record, and a "value
 * " line goes to the binding, rule or action opened last, so the order of the lines carries the
 * nesting. Values stay strings until the wording functions ask for a number. DumpText walks the
 * finished records, handing rules to RuleWords and actions to ActionWords.
 */
#include "tools/simulation/dump.h"

#include "platform/text/trace_format.h"

#include <cstdio>
#include <cstdlib>

namespace sim {
namespace {

// Leaves *rest alone on a mismatch; a text shorter than head is a mismatch too.
bool Starts(const std::string& text, const std::string& head, std::string* rest) {
  if (text.compare(0, head.size(), head) != 0) return false;
  *rest = text.substr(head.size());
  return true;
}

// Cuts at the first '=', so "Path=a=b" gives "Path" and "a=b"; without one the whole item is the
// name and the value is empty.
std::pair<std::string, std::string> Split(const std::string& item) {
  size_t eq = item.find('=');
  if (eq == std::string::npos) return {item, ""};
  return {item.substr(0, eq), item.substr(eq + 1)};
}

std::string Quoted(const std::string& text) { return trace::QuoteUtf8(text); }

std::string Hex2(long code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%02lx", code);
  return buf;
}

// "VK_UP (0x26)"; a code past a byte names the low byte it sends.
std::string KeyWords(long code) {
  // Code 294 is 0x126, so low is 38 and the words become "VK_UP (0x26, the low byte of 294)".
  // Callers handle -1 first, since it would be masked to 255 here.
  long low = code & 0xFF;
  std::string words = VirtualKeyName((int)low) + " (" + Hex2(low);
  if (low != code) words += ", the low byte of " + std::to_string(code);
  return words + ")";
}

std::string KeyName(const std::string& key, const KeyNames& keys) {
  bool fn = key.compare(0, 3, "FN+") == 0;
  // "FN+6" and "6" both give index 6; the prefix only changes the wording at the end.
  long index = std::strtol(key.c_str() + (fn ? 3 : 0), nullptr, 10);
  // The sign is tested before the cast to size_t, and the optional before it is dereferenced. A
  // slot without a name and an index past the table both give "", which the next statement tells
  // apart.
  std::string name = index >= 0 && (size_t)index < keys.size() && keys[(size_t)index] ? *keys[(size_t)index] : "";
  if (name.empty()) name = index >= 0 && (size_t)index < keys.size() ? "key " + std::to_string(index) + ", no name"
                                                                      : "key " + std::to_string(index) + ", past the key table";
  return fn ? "FN + " + name : name;
}

std::string SendKeyWords(const DumpedValues& v) {
  std::string mods;
  for (const char* m : {"Ctrl", "Alt", "Shift", "Win", "RWin"})
    if (v.Number(m)) mods += std::string(mods.empty() ? "" : "+") + m;
  long code = v.Number("KeyCode"), target = v.Number("Target");
  std::string words = "SendKey " + (code == -1 ? std::string("nothing (KeyCode -1)") : KeyWords(code));
  if (!mods.empty()) words += " with " + mods;
  // Without a key the target has no bearing on the words, but the modifiers are still named.
  if (code == -1) return words;
  if (target == 0) return words + " as key events";
  if (target == 1) return words + " as key messages to the focus window";
  return words + ", Target " + std::to_string(target) + ": only the modifiers are pressed";
}

// Follows the rule's values in the order in which they decide: ProcessKey, then KeyMode, then
// KeyMapCode, returning at the first that settles the outcome. An absent number reads as 0, so a
// rule without ProcessKey is worded as passing the key. For the fallback the match values are left
// out.
std::string RuleWords(const DumpedRule& rule, bool fallback) {
  const DumpedValues& v = rule.values;
  std::string words = rule.name.empty() ? "default rule (no \"*\" rule)" : "rule " + Quoted(rule.name);
  if (fallback && !rule.name.empty()) words += ", the fallback";
  if (!fallback) {
    static const char* const kinds[3] = {"class", "title", "process"};
    long match = v.Number("MatchType");
    std::string text = v.Text("WindowText");
    // The range test also guards the index into kinds: MatchType 1 gives "title", while 3 is
    // reported as never matching.
    words += match >= 0 && match <= 2 ? std::string(", ") + kinds[match] + " " + Quoted(text)
                                      : ", MatchType " + std::to_string(match) + " (never matches)";
    if (text.empty()) words += " (never matches: no WindowText)";
  }
  if (!v.Number("ProcessKey")) return words + ": passes the key (ProcessKey 0)";
  long mode = v.Number("KeyMode");
  if (mode == 0) return words + ": takes the key for gestures" + (rule.actions.empty() ? ", none has an action" : "");
  if (mode != 1) return words + ": takes the key and does nothing (KeyMode " + std::to_string(mode) + ")";
  long code = v.Number("KeyMapCode");
  if (code == -1) return words + ": takes the key and sends nothing (KeyMapCode -1)";
  words += ": remap to " + KeyWords(code);
  long interval = v.Number("KeyRepeatInterval");
  // Repeating takes both the flag and a positive interval; the flag with 0 or less is worded as no
  // repeat.
  if (v.Number("RepeatKey") && interval > 0) words += ", repeat every " + std::to_string(interval) + " ms";
  else if (v.Number("RepeatKey")) words += ", no repeat (KeyRepeatInterval " + std::to_string(interval) + ")";
  return words;
}

}  // namespace

// The first item of that name wins if there are several.
std::string DumpedValues::Text(const std::string& name) const {
  for (auto& [n, value] : items)
    if (n == name) return value;
  return "";
}

// Reads decimal digits up to the first other character, so "0x26" gives 0, as does an absent
// value; callers that must tell these apart need Text.
long DumpedValues::Number(const std::string& name) const { return std::strtol(Text(name).c_str(), nullptr, 10); }

// The pointer leads into the bindings vector and is good only until that vector changes.
const DumpedBinding* DumpedConfiguration::Binding(const std::string& key) const {
  for (auto& b : bindings)
    if (b.key == key) return &b;
  return nullptr;
}

DumpedConfiguration ReadDump(const DumpBlock& block) {
  DumpedConfiguration config;
  config.time = block.time;
  // The list that "value " lines are added to. Adding a binding, rule or action can move its
  // vector's elements, so each such branch points values at the new record at once. It is null
  // until the first binding, and values before that are dropped.
  DumpedValues* values = nullptr;
  for (const std::string& line : block.lines) {
    std::string rest;
    if (Starts(line, "setting ", &rest)) {
      // The origin is the word after the last blank, so the value itself may hold blanks:
      // "KeyPressTimeout=500 registry" gives the name KeyPressTimeout, the value 500 and
      // fromRegistry true.
      size_t blank = rest.rfind(' ');
      auto [name, value] = Split(rest.substr(0, blank));
      config.settings.push_back({name, value, rest.substr(blank + 1) == "registry"});
    } else if (Starts(line, "exception ", &rest)) {
      config.exceptions.push_back(Split(rest));
    } else if (Starts(line, "binding ", &rest)) {
      config.bindings.push_back({rest, {}, {}});
      values = &config.bindings.back().values;
    } else if ((line == "default rule" || Starts(line, "rule ", &rest)) && !config.bindings.empty()) {
      config.bindings.back().rules.push_back({line == "default rule" ? "" : rest, {}, {}});
      values = &config.bindings.back().rules.back().values;
    } else if (Starts(line, "action ", &rest) && !config.bindings.empty() && !config.bindings.back().rules.empty()) {
      config.bindings.back().rules.back().actions.push_back({rest, {}});
      values = &config.bindings.back().rules.back().actions.back().values;
    } else if (Starts(line, "value ", &rest) && values != nullptr) {
      values->items.push_back(Split(rest));
    }
  }
  return config;
}

std::string ActionWords(const DumpedValues& v) {
  // A missing ActionType reads as 0 and ends in the default case, which prints the value's text as
  // written.
  switch (v.Number("ActionType")) {
    case 1: {
      std::string path = v.Text("Path"), argument = v.Text("Argument");
      if (path.empty()) return "RunProgram without a Path: does nothing";
      return "RunProgram " + Quoted(path) + (argument.empty() ? "" : " with " + Quoted(argument));
    }
    case 2: return SendKeyWords(v);
    case 3: {
      long method = v.Number("Method");
      std::string text = Quoted(v.Text("Text"));
      if (method == 0) return "TypeText " + text + ", pasted through the clipboard";
      if (method == 1) return "TypeText " + text + ", typed";
      return "TypeText " + text + ", Method " + std::to_string(method) + ": does nothing";
    }
    case 4: {
      std::string cls = v.Text("Class"), title = v.Text("Text");
      if (cls.empty() && title.empty()) return "ActivateWindow: the desktop";
      std::string words = "ActivateWindow";
      if (!cls.empty()) words += " class " + Quoted(cls);
      if (!title.empty()) words += " title " + Quoted(title);
      return words;
    }
    case 5: return v.Number("Minimize") ? "CloseForeground: minimises the foreground window"
                                        : "CloseForeground: closes the foreground window";
    case 6: return v.Number("Discoverable") ? "ToggleBluetooth, on as discoverable" : "ToggleBluetooth";
    case 7: return "ToggleWifi";
    case 8: {
      long type = v.Number("PowerType");
      if (type == 0) return "PowerControl: toggles between on and idle";
      if (type == 1) return "PowerControl: suspends";
      if (type == 2) return "PowerControl: resets the device";
      return "PowerControl: PowerType " + std::to_string(type) + " requests no state";
    }
    case 9: {
      long type = v.Number("RotationType"), angle = v.Number("RotationAngle");
      // RotationAngle is an index into this table, not degrees: 3 gives "toggles between 0 and 270
      // degrees", and an index outside 1 to 3 gives 0.
      static const char* const angles[4] = {"0", "90", "180", "270"};
      if (type == 0)
        return std::string("RotateScreen: toggles between 0 and ") + (angle >= 1 && angle <= 3 ? angles[angle] : "0") +
               " degrees";
      if (type == 1) return "RotateScreen: a quarter turn each time (0, 270, 180, 90)";
      return "RotateScreen: RotationType " + std::to_string(type) + " turns to 0 degrees";
    }
    case 10: return "HangUpConnection";
    case 11: return "NativeKeyPress: the key itself, through the host";
    default: return "ActionType " + v.Text("ActionType");
  }
}

std::string DumpText(const DumpedConfiguration& config, const KeyNames& keys) {
  std::string out = "load at " + std::to_string(config.time) + " ms\n";
  for (auto& s : config.settings) {
    bool ms = s.name == "KeyPressTimeout" || s.name == "DoubleClickTimeout";
    out += "setting " + s.name + " " + s.value + (ms ? " ms" : "") + (s.fromRegistry ? " (registry)" : " (kept)") + "\n";
  }
  for (auto& [list, text] : config.exceptions) out += "exception " + list + " " + Quoted(text) + "\n";
  for (auto& b : config.bindings) {
    out += "binding Keys\\" + b.key + " (" + KeyName(b.key, keys) + ")" +
           (b.values.Number("Active") ? ": active" : ": not active, every event passes") + "\n";
    // The last rule is the fallback by position alone, so a binding's single rule is one whatever
    // its name.
    for (size_t i = 0; i < b.rules.size(); i++) {
      const DumpedRule& rule = b.rules[i];
      out += "  " + RuleWords(rule, i + 1 == b.rules.size()) + "\n";
      for (auto& action : rule.actions) out += "    " + action.gesture + ": " + ActionWords(action.values) + "\n";
    }
  }
  return out;
}

}  // namespace sim
