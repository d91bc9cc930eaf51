// .reg text for the C++ tests' configurations, written as a user would
// write it: quoted names and strings, dword values, and the keys of the
// settings, bindings, rules and gesture actions under
// HKEY_LOCAL_MACHINE\Software\Quorvane. A key's section ends with a blank line.
#pragma once

#include <cstdio>
#include <string>

// A name or string in double quotes, its backslashes and quotes escaped.
inline std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Value lines: Dword("KeyCode", 65) is "KeyCode"=dword:00000041.
inline std::string Dword(const std::string& name, unsigned long value) {
  char data[16];
  std::snprintf(data, sizeof data, "%08lx", value & 0xFFFFFFFFul);
  return Quoted(name) + "=dword:" + data + "\n";
}
inline std::string Sz(const std::string& name, const std::string& value) {
  return Quoted(name) + "=" + Quoted(value) + "\n";
}
inline std::string DeletedValue(const std::string& name) { return Quoted(name) + "=-\n"; }

// A file's text: the header, then the sections.
inline std::string RegFile(const std::string& sections) { return "REGEDIT4\n\n" + sections; }

const char ConfigurationRoot[] = "HKEY_LOCAL_MACHINE\\Software\\Quorvane";

// The key of binding `id` ("3", "FN+3").
inline std::string KeyPath(const std::string& id) { return std::string(ConfigurationRoot) + "\\Keys\\" + id; }

inline std::string Section(const std::string& key, const std::string& values) {
  return "[" + key + "]\n" + values + "\n";
}
// A key deleted with its subtree.
inline std::string Deleted(const std::string& key) { return "[-" + key + "]\n\n"; }
// The global settings: Settings(Dword("KeyPressTimeout", 500)).
inline std::string Settings(const std::string& values) { return Section(ConfigurationRoot, values); }
// An exception list ("Class", "Text", "Process") with its entries: Sz("Notes", "").
inline std::string Exceptions(const std::string& list, const std::string& entries) {
  return Section(std::string(ConfigurationRoot) + "\\WindowExceptions\\" + list, entries);
}
inline std::string Binding(const std::string& id, bool active = true) {
  return Section(KeyPath(id), Dword("Active", active));
}
// A rule subkey of binding `id` with its values: Rule("3", "*", Dword("ProcessKey", 1)).
inline std::string Rule(const std::string& id, const std::string& name, const std::string& values) {
  return Section(KeyPath(id) + "\\" + name, values);
}
// The action of `rule` for `gesture` ("Click", "DoubleClick", "LongPress").
inline std::string GestureAction(const std::string& id, const std::string& rule, const std::string& gesture,
                                 const std::string& values) {
  return Section(KeyPath(id) + "\\" + rule + "\\" + gesture, values);
}
// A RunProgram action opening "\<program>".
inline std::string Program(const std::string& id, const std::string& rule, const std::string& gesture,
                           const std::string& program) {
  return GestureAction(id, rule, gesture, Dword("ActionType", 1) + Sz("Path", "\\" + program));
}

// A gesture-mode binding of `id` ("*" rule) whose Click action has `values`.
inline std::string ClickKey(const std::string& id, const std::string& values) {
  return Binding(id) + Rule(id, "*", Dword("ProcessKey", 1)) + GestureAction(id, "*", "Click", values);
}

// A gesture-mode binding of `id` ("*" rule) with actions click.exe, double.exe
// and long.exe for the gestures listed.
inline std::string GestureKey(const std::string& id, bool click = true, bool doubleClick = true,
                              bool longPress = true) {
  std::string reg = Binding(id) + Rule(id, "*", Dword("ProcessKey", 1));
  if (click) reg += Program(id, "*", "Click", "click.exe");
  if (doubleClick) reg += Program(id, "*", "DoubleClick", "double.exe");
  if (longPress) reg += Program(id, "*", "LongPress", "long.exe");
  return reg;
}

// A remap binding of `id` to virtual key `vk`.
inline std::string RemapKey(const std::string& id, long vk, bool repeat = false, long interval = 0) {
  return Binding(id) + Rule(id, "*",
                            Dword("ProcessKey", 1) + Dword("KeyMode", 1) + Dword("KeyMapCode", vk) +
                                Dword("RepeatKey", repeat) + Dword("KeyRepeatInterval", interval));
}
