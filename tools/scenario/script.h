// A tapmux-sim script: the host's key table, inline registry text, the
// timed commands and the expectations, read from its text. Reading checks
// everything that can be checked without a device: the grammar, key names,
// times that never go backwards, and what may come after an unload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class Op {
  // the host keyboard driver
  Down, Up, Event, Unload,
  // the world
  Foreground, ForegroundNone, Reg, Registry, Lock, Ime, ShellReady, WmReady, Fail,
  // the configuration application
  SettingsChanged, LearnOn, LearnOff, LearnOnBad, KeyNames, FnKey, CloseControl,
  // device state read by the system actions
  BluetoothTray, BluetoothTrayNone, BluetoothRadio, BluetoothLibrary,
  WifiAdapter, WifiAdapterNone, DisplayOrientation, DisplayNoOrientation,
  RasConnections, PowerState, PowerQueryFails,
};

// A foreground window: the same class, title and process name one window.
struct WindowSpec {
  std::string cls, title, process;
  uint32_t style = 0, exStyle = 0;
  bool ignoresClose = false;
};

struct Command {
  int line = 0;
  bool beforeBoot = false;  // given before the first timed line
  int64_t time = 0;         // script time in milliseconds
  Op op = Op::Down;
  int key = 0;              // Down, Up, Event: the key index
  int64_t value = 0;        // Event: the type; Ime: the mode; Fail: from; tray status;
                            // radio mode (0 off, 1 connectable, 2 discoverable);
                            // library (0 none, 1 no-getmode, 2 no-setmode,
                            // 3 present); D-state; orientation in degrees;
                            // connection count; power flags; Registry: its
                            // block's index in Script::registry
  bool on = false;          // Lock, ShellReady, WmReady; Fail: always
  std::string name;         // Fail: the function; WifiAdapter: the value name;
                            // Reg: the key line
  std::string data;         // Reg: the value line, empty for none
  WindowSpec window;        // Foreground
};

// `> [TIME] TEXT` (forbidden false) or `>! TEXT` (forbidden true).
struct Expectation {
  int line = 0;
  bool forbidden = false;
  bool timed = false;
  int64_t from = 0, to = 0;  // inclusive script times, when timed
  std::string text;          // "..." matches any run of characters
};

// A `registry` ... `end` block: before the first timed line imported at
// boot, on a timed line (`N registry`) by that line's Registry command.
struct RegistryText {
  int line = 0;      // of the line after `registry`
  std::string text;  // with a header line when the script gave none
  bool headerAdded = false;
  bool beforeBoot = true;
};

struct Script {
  std::vector<std::optional<std::string>> keys;  // index order; none for "-"
  int keysLine = 0;                              // the keys line's; 0 for none
  std::vector<RegistryText> registry;
  std::vector<Command> commands;                 // in file order
  std::vector<Expectation> expectations;         // in file order
};

// The bounds of what a script may say, each checked where it is read, with
// a message that names its range.
constexpr int64_t kMaxScriptTime = 2147483647;  // ms, 24.8 days: a time, N or +N
constexpr int64_t kMaxConnections = 64;         // ras connections N

// What the reader checks that it cannot know by itself.
struct ScriptContext {
  // The platform functions a fail line may name (refused otherwise, with
  // the nearest); empty: any name.
  std::vector<std::string> functions;
  // The host's key table when it is not the script's keys line (the
  // configuration's): the script's key names are read in it, and its own
  // keys line is kept as written, in Script::keys. Null: the keys line's.
  const std::vector<std::optional<std::string>>* keys = nullptr;
  // The table the names are read in when the script has no keys line (and
  // `keys` is null): --keys.
  const std::vector<std::optional<std::string>>* defaultKeys = nullptr;
  std::string keysPlace;  // where the table used is given, "f.toml:1:1", for an unknown name
};

// Reads a script (after a UTF-8 byte order mark, if it has one); on bad
// input returns false with *error, a diagnostic "FILE:LINE:COLUMN: error:
// what is wrong" (diagnostic.h).
bool ParseScript(const std::string& text, const std::string& fileName, Script* script, std::string* error,
                 const ScriptContext& context = ScriptContext());

// The options a script's first line gives, "# options: --boot --seed 2",
// as words (double quotes as in script lines); none without such a line.
// False with *error "FILE:1:COLUMN: error: ..." on a missing closing quote.
bool ScriptOptions(const std::string& text, const std::string& fileName, std::vector<std::string>* options,
                   std::string* error);

// One form of a script line, for the help: how it is written (", " between
// alternatives, each beginning with its command's name) and what it does.
struct CommandForm {
  const char* form;
  const char* what;
};

// Every command the reader knows, and the expectations, in the order docs/tapmux-sim.md gives them.
const std::vector<CommandForm>& CommandForms();

// The script's lines as the reader numbers them (line N is [N - 1]),
// without their line breaks.
std::vector<std::string> SplitLines(const std::string& text);

// Splits `TEXT` after a `reg` into the key line and the value line (empty
// when there is none); false when it does not begin with a key line.
bool SplitRegEdit(const std::string& text, std::string* keyLine, std::string* valueLine);

}  // namespace sim
