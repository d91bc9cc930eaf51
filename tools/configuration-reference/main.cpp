// configuration-reference: writes docs/configuration.md, the reference of every key
// and value the module reads, from the module's table of values
// (config/values.h), the tools' texts keyed by it (value_texts.h), the
// readable format's names of its rows (readable_fields.h), the list of the
// tools' diagnostics with what the tools write for each example (run on the
// module built with its explanations) and the bundled example in both
// forms (examples/). A test compares what it writes with the
// committed file, byte for byte.
//
// Usage: configuration-reference > docs/configuration.md
#include "tools/checker/diagnostics.h"
#include "tools/configuration-reference/readable_fields.h"
#include "tools/names/value_texts.h"

#include "tools/names/notes.h"

#include "tools/tapmux-conf/format.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using namespace reference;

std::string Code(const std::string& text) { return "`" + text + "`"; }

std::string DefaultWords(const ValueDef& def) {
  if (def.Kind == StringKind || def.Kind == EscapedKind) return "empty";
  return std::to_string(def.Default);
}

// One table of a level's rows (and an action type's payload).
void ValueTable(std::ostream& out, int level, int actionType, const std::string& absent) {
  out << "| value | readable field | kind | range | absent | what it does | a number outside the range |\n";
  out << "|---|---|---|---|---|---|---|\n";
  for (const Row& row : Rows(level, actionType)) {
    const ValueText* text = TextOf(*row.def);
    std::string missing = absent.empty() ? DefaultWords(*row.def) : absent;
    out << "| " << Code(row.name) << " | " << ReadableField(*row.def) << " | " << KindWords(row.def->Kind) << " | "
        << RangeWords(*row.def) << " | "
        << missing << " | " << (text ? text->meaning : "") << " | " << (text && *text->outside ? text->outside : "")
        << " |\n";
  }
  out << "\n";
}

const char kIntro[] = R"(# The configuration tapmux reads

<!-- Written by tools/configuration-reference from the module's table of values; edit those sources,
not this file. A test fails when this file is not what they write. -->

Every key and value the module reads, where it lives, what it does and what the module makes of it
when it is absent, of another type or out of range. Everything lives under
`HKEY_LOCAL_MACHINE\%ROOT%`. The module reads it 2 s after it starts (once the shell is ready) and
again on every `_TAPMUX_SETTINGS_CHANGED_MESSAGE_`; names of keys and values are compared in any case,
as the registry compares them. Beside each value stands its field in the readable format
([below](#the-readable-format)). `tapmux-sim --lint FILE.reg` (or `FILE.toml`) checks a file against this
page and `tapmux-sim --dump` shows what the module understood (see the README).

## The tree

```
HKEY_LOCAL_MACHINE\%ROOT%    the settings
  WindowExceptions\Class                  value names: window classes in which every key passes
  WindowExceptions\Text                   value names: window titles in which every key passes
  WindowExceptions\Process                value names: process file names in which every key passes
  Keys\N                                  the binding of the host's key N (its index in the key table)
  Keys\FN+N                               the binding of key N while the FN layer is on
    %FALLBACK%                                     the fallback rule
    NAME                                  a rule for a window class, title or process (any name)
      Click, DoubleClick, LongPress       the action of a gesture (rules in gesture mode)
```

## How values are read

| kind | in a `.reg` file | of another type |
|---|---|---|
| number | `dword:` and **hexadecimal** digits: `dword:700` is 1792, and 700 is `dword:000002bc` | its bytes are read as a number: a string `"6"` is 36 00 00 00, 0x36 = 54; data of more than 4 bytes (a string `"700"`) give what an absent value gives; fewer than 4 bytes replace the low bytes of it |
| flag | `dword:1`, any number but 0 is set | as a number |
| string | `"text"`, with `\\` for a backslash | its bytes are read as UTF-16 characters up to the first NUL (a `dword:` gives two characters); data of more than 2048 bytes give the empty string; at most 1023 characters are kept |

A setting that is absent keeps the value in force (the one before the load; at start the default);
every other value that is absent gives its default.

)";

const char kExceptions[] = R"(## Exception lists

`WindowExceptions\Class`, `WindowExceptions\Text` and `WindowExceptions\Process` list windows in which
every bound key passes to the host: each **value name** is an entry, whatever its data. A class or
title entry is compared exactly, case counting; a process entry with the foreground process's file
name (the part after the last backslash), in any case. They are asked before any rule, for keys that
have an active binding; an absent key is an empty list. A load reads the three lists anew; a missing
root key keeps them. In the readable format they are the arrays %EXCEPTION_FIELDS% of
`[exceptions]`.

## Bindings

A binding is a subkey of `Keys` named by the host's key index, `Keys\6`, or `Keys\FN+6` for the same key
while the host's input method is on its FN layer. The name is read as the module reads a number:
`Keys\06`, `Keys\ 6` or `Keys\Camera` (read as 0) name another key, whose subkey (`Keys\6`, `Keys\0`)
is then the one the module opens, so such a name gives no binding of its own; `Keys\AB+3` is no key
at all. The host's key names (`Up`, `Camera`, ...) are never part of the configuration: the key table
the host hands to the module at start gives each index its name. In the readable format a binding is
`[key.KEY]`, its fallback rule the key's own fields and each other rule a `[[key.KEY.%WHEN%]]`.

)";

const char kRules[] = R"(## Rules

Each subkey of a binding is a rule. For a key-down the module picks the first rule, in the order the
registry lists the subkeys, whose `WindowText` matches the foreground window; when none matches, the
fallback rule `%FALLBACK%`; when there is no `%FALLBACK%` subkey, the default rule, which passes the key
(ProcessKey 0). A rule with an empty `WindowText` or a `MatchType` outside 0 to 2 never matches, and
neither does a rule after an earlier one with the same match type and text. The key-up and the
presses of an open gesture sequence keep the rule of the sequence's first key-down.

)";

const char kGestures[] = R"(## Gestures

A rule in gesture mode (KeyMode 0) takes its key and classifies its presses:

- **LongPress**: the key is still down `KeyPressTimeout` after its key-down; it runs while the key
  is held.
- **DoubleClick**: a second key-down while the sequence is still open: within `DoubleClickTimeout` of
  the first release when the rule has a DoubleClick action.
- **Click**: a press and release. When the rule has a DoubleClick action the Click waits for a second
  press, so it runs `DoubleClickTimeout` after the release; without one it runs at once (within the
  gesture thread's 10 ms scan). Another key's key-down ends the open sequence as a Click at once.

Each gesture's action is the subkey `Click`, `DoubleClick` or `LongPress` of the rule. A rule in remap
mode reads none of them.

## Actions

An action key holds `ActionType` and the values of its type:

)";

const char kFnAndKeys[] = R"(## The FN layer

The host's FN key is the last key of the host's key table whose name begins with `FUNC` (any case;
never key 0); its own events pass to the host. The input
method keeps its layer in `HKEY_LOCAL_MACHINE\Software\XT9 Input Method` "IMEmode": 2 FN for one key,
5 and 6 FN locked, 0 off. While the layer is on, a key is looked up as `Keys\FN+N`, and its key-up
keeps the layer of its key-down. When a bound key goes down on the FN layer, the module presses the
host's FN key through the host to take the input method off the layer (once for mode 2, twice for 5
and 6). A bound key pressed while FN is held is a chord: when FN is released the module sends FN's
key-up to the host and takes the release.

The device's lock (`"Lock"` under `HKEY_LOCAL_MACHINE\System\State`) makes every key pass unless
`ProcessOnLock` is set; in learning mode (the configuration application's) every event goes to the
application instead.

## Virtual-key codes

`KeyMapCode` and `KeyCode` are virtual-key codes, written in `.reg` files in hexadecimal. The names
tapmux-sim's trace uses, and the readable format's (which also takes the `VK_` names and `0x` codes, names
in any case):

)";

const char kSurprises[] = R"(## Surprises

- Numbers in `.reg` files are hexadecimal: `"KeyPressTimeout"=dword:700` is 1792 ms; a number written
  as a string, `"KeyPressTimeout"="700"`, is more than 4 bytes and is ignored (the setting keeps its
  value), and `"ActionType"="6"` is read by its bytes as 54, which is no action.
- TypeText converts only the first `\n`, the first `\r` and the first `\t` of its text; write the
  others as the characters themselves (`hex(1):` bytes).
- KeyMapCode and KeyCode send their low byte only: 300 (0x12c) sends 0x2c, VK_SNAPSHOT (Print Screen).
- A rule with a DoubleClick action delays its Click by `DoubleClickTimeout` (300 ms unless set): the
  Click must wait to know that no second press comes.
- Class and title rules, and class and title exceptions, compare case counting and in full (at most
  63 characters are read); process rules and process exceptions compare any case and the file name
  only, so `\Windows\game.exe` never matches: write `game.exe`.
- A binding without `"Active"=dword:1` does nothing, and so does a rule without `"ProcessKey"=dword:1`.
- A remap rule without `KeyMapCode` takes the key and sends VK 0, which no application acts on.
)";

const char kReadable[] = R"(## The readable format

`tapmux-conf compile FILE.toml` turns a configuration in the readable format, TOML with names in it,
into exactly the tree this page describes, and `tapmux-conf decompile` turns a tree back;
`tapmux-sim --config FILE.toml` runs a script on one and `tapmux-sim --lint FILE.toml` checks one
(the [README](../README.md#tapmux-conf-the-readable-configuration) describes the format and the
tools). The tables above name the field that gives each value; every value may also be given by its
registry name, in the table where it lives, as the registry holds it (`KeyMode = 2`). The settings
are the table `[settings]`, a binding is `[key.KEY]` (KEY a name of the key table `keys = [...]`, or
`"#N"`, with `FN+` before it on the FN layer), and the actions of a rule's gestures are its fields
%GESTURES%. A field left out gives its value's default, except a setting,
which is then not written: the module keeps the value in force. Window rules are named by their
place first (`1 Browser`), because the registry lists a key's rules sorted by name.

The bundled example in both forms: `examples/tapmux.toml` and `examples/tapmux.reg` are the same
configuration, which the module loads alike (tests compare the trace, the `--dump` and the `--explain`
of the two).

)";

const char kDiagnostics[] = R"(## Diagnostics

Every tool says what is wrong in one form, the one editors read: `FILE:LINE:COLUMN: error|warning|note:
MESSAGE`, the place first, at the field that causes it (in a `.reg` file at its line, column 1 unless a
character of the line is at fault); what has no place in a file is `TOOL: error: MESSAGE`. A finding of
the checker names the registry path after the severity, and its fix, where there is a likely one,
stands in parentheses at its end.

- An **error** is a part of the configuration that can never work as written: a rule that is never
  chosen, a binding that never fires, a value the module ignores or reads as something else, a file or
  line Windows does not import. `tapmux-conf compile` reports every finding on standard error and
  refuses a file with an error (exit 1, no `.reg` file; `--allow-findings` writes it all the same).
- A **warning** works, otherwise than it reads; a **note** is a fact worth knowing.
- `tapmux-sim --lint` prints its findings on standard output and their count last (exit 0 no findings,
  notes aside; 1 findings; 2 a file that cannot be read). A run with `--config` or `--registry` gives
  the same findings on standard error before it starts, each as a warning: the run shows what the
  module does with the configuration. Every other diagnostic goes to standard error.

Each diagnostic below stands with an example that makes it (`f.toml` a readable file, `f.reg` a `.reg`
file, `s.sim` a script) and what the tools write for it, the checker with the key table given with
`--keys` where one is named.

)";

// A line of an example as the reference shows it: a long one cut in its middle.
std::string Shown(const std::string& line) {
  if (line.size() <= 110) return line;
  return line.substr(0, 70) + " ... (" + std::to_string(line.size() - 90) + " characters cut) ... " +
         line.substr(line.size() - 20);
}

bool Diagnostics(std::ostream& out) {
  out << kDiagnostics;
  std::string group;
  for (const sim::DiagnosticExample& example : sim::DiagnosticExamples()) {
    if (example.group != group) {
      group = example.group;
      out << "### " << group << "\n\n";
    }
    out << "**" << char(std::toupper((unsigned char)example.what[0])) << (example.what + 1) << "** ("
        << sim::SeverityWord(example.severity) << "). `" << example.file << "`"
        << (*example.keys ? std::string(" with the key table ") + Code(example.keys) : "") << ":\n\n";
    std::istringstream input(example.input);
    for (std::string line; std::getline(input, line);) out << "    " << Shown(line) << "\n";
    out << "\ngives\n\n";
    std::vector<std::string> lines = sim::ExampleDiagnostics(example, TAPMUX_MODULE_PATH);
    if (lines.empty()) {
      std::cerr << "configuration-reference: error: the example of \"" << example.what << "\" gives no diagnostic\n";
      return false;
    }
    for (const std::string& line : lines) out << "    " << line << "\n";
    out << "\n";
    if (*example.fix) out << "Fix: " << example.fix << ".\n\n";
  }
  return true;
}

std::string Replace(std::string text) {
  const std::vector<std::pair<std::string, std::string>> words = {
      {"%ROOT%", reference::RootPath()},
      {"%FALLBACK%", reference::FallbackRuleName()},
      {"%WHEN%", conf::kWhenField},
      {"%EXCEPTION_FIELDS%", Code(conf::kExceptionFields[0]) + ", " + Code(conf::kExceptionFields[1]) + " and " +
                                 Code(conf::kExceptionFields[2])},
      {"%GESTURES%", Code(conf::GestureField(0)) + ", " + Code(conf::GestureField(1)) + " and " +
                         Code(conf::GestureField(2))}};
  for (auto& [from, to] : words)
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  return text;
}

// A file of the source tree, whole, as a fenced block of `language`;
// false when it cannot be read.
bool Listing(std::ostream& out, const std::string& path, const std::string& language) {
  std::ifstream in(std::string(TAPMUX_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    std::cerr << "configuration-reference: error: " << path << " cannot be read\n";
    return false;
  }
  out << "### " << path << "\n\n```" << language << "\n" << text.str() << "```\n\n";
  return true;
}

void Actions(std::ostream& out) {
  out << "| ActionType | action | readable | what it does | its values |\n|---|---|---|---|---|\n";
  for (const ActionText& action : ActionTexts()) {
    std::string values;
    for (const Row& row : Rows(ActionLevel, action.type)) values += (values.empty() ? "" : ", ") + Code(row.name);
    out << "| " << action.type << " | " << action.name << " | " << ReadableAction(action.type) << " | " << action.does
        << " | " << (values.empty() ? "none" : values) << " |\n";
  }
  out << "\n";
  ValueTable(out, ActionLevel, 0, "");
  for (const ActionText& action : ActionTexts()) {
    if (Rows(ActionLevel, action.type).empty()) continue;
    out << "### " << action.name << " (" << action.type << ")\n\n";
    ValueTable(out, ActionLevel, action.type, "");
  }
}

// The named keys one a row; letters, digits, the number pad and function
// keys as ranges.
void VirtualKeys(std::ostream& out) {
  out << "Digits and letters are their characters' codes: `'0'` to `'9'` 0x30 to 0x39, `'A'` to `'Z'` 0x41 to\n"
         "0x5a; VK_NUMPAD0 to VK_NUMPAD9 are 0x60 to 0x69 and VK_F1 to VK_F24 0x70 to 0x87\n(readable: "
      << ReadableKey('0') << " to " << ReadableKey('9') << ", " << ReadableKey('A') << " to " << ReadableKey('Z')
      << ", " << ReadableKey(0x60) << " to " << ReadableKey(0x69) << ", " << ReadableKey(0x70) << " to "
      << ReadableKey(0x87) << ").\n\n";
  out << "| code | name | readable |\n|---|---|---|\n";
  for (int code = 1; code <= 254; code++) {
    std::string name = sim::VirtualKeyName(code);
    bool ranged = name[0] == '\'' || name.rfind("VK_NUMPAD", 0) == 0 ||
                  (name.rfind("VK_F", 0) == 0 && name.size() <= 6 && std::isdigit((unsigned char)name[4]));
    if (name.rfind("VK ", 0) == 0 || ranged) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", code);
    out << "| " << hex << " | " << name << " | " << ReadableKey(code) << " |\n";
  }
  out << "\n";
}

}  // namespace

// Every row of the table has its text, and every text its row.
bool TextsMatchTable() {
  bool ok = true;
  for (DWORD i = 0; i < ValueCount; i++)
    if (TextOf(Values[i]) == nullptr) {
      std::cerr << "configuration-reference: error: row " << i << " of the table of values (level " << (int)Values[i].Level
                << ", action type " << (int)Values[i].ActionType << ") has no text\n";
      ok = false;
    }
  for (const ValueText& text : ValueTexts()) {
    bool found = false;
    for (const Row& row : Rows(text.level, text.actionType)) found = found || row.name == text.name;
    if (!found) std::cerr << "configuration-reference: error: the text of " << text.name << " has no row in the table\n";
    ok = ok && found;
  }
  return ok;
}

int main() {
  if (!TextsMatchTable()) return 1;
  std::ostringstream out;
  out << Replace(kIntro);
  out << "## Settings\n\nValues of `HKEY_LOCAL_MACHINE\\" << reference::RootPath() << "` itself.\n\n";
  ValueTable(out, SettingsLevel, 0, "kept; at start the default");
  out << Replace(kExceptions);
  ValueTable(out, BindingLevel, 0, "");
  out << Replace(kRules);
  ValueTable(out, RuleLevel, 0, "");
  out << Replace(kGestures);
  Actions(out);
  out << Replace(kFnAndKeys);
  VirtualKeys(out);
  out << Replace(kSurprises) << "\n";
  if (!Diagnostics(out)) return 1;
  out << Replace(kReadable);
  if (!Listing(out, "examples/tapmux.toml", "toml") || !Listing(out, "examples/tapmux.reg", "")) return 1;
  std::string text = out.str();
  std::cout << text.substr(0, text.size() - 1);
  return 0;
}
