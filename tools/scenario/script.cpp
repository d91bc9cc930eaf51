/*
 * Turns script text into a Script of commands, registry blocks, key names and expectations.
 * ParseScript splits the text into lines and hands them to one Reader, which drops comments,
 * splits words and chooses by the first word; a registry line also takes the lines up to its end.
 * The Reader carries the time, the key table and the unload from line to line, so the order of a
 * script's lines matters. A fault is thrown as BadInput, ends the reading, and becomes a
 * diagnostic with its place at the entry point.
 */
#include "tools/scenario/script.h"

#include "tools/scenario/diagnostic.h"
#include "tools/scenario/nearest.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

namespace sim {
namespace {

// Thrown from any depth of the reading and caught in ParseScript and ScriptOptions, which turn
// `at` into a column. Left at 0, it points to the start of the text.
struct BadInput {
  std::string what;
  size_t at = 0;  // where on the line (the text the reader reads, from 0) the fault begins
};

// The text has its quotes and escapes removed, so `quoted` is what still tells a key named "-" or
// "5" from a bare - or 5. It is set when any part of the word stood in quotes.
struct Token {
  std::string text;
  bool quoted = false;
  size_t at = 0;  // where the word begins in the text it was read from
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) a++;
  while (b > a && IsBlank(s[b - 1])) b--;
  return s.substr(a, b - a);
}

// The line up to a `#` that begins a word outside double quotes.
std::string WithoutComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); i++) {
    char c = line[i];
    // Skipping the character after a backslash keeps \" from ending the quoted part here, in step
    // with Words.
    if (quoted && c == '\\' && i + 1 < line.size()) {
      i++;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '#' && (i == 0 || IsBlank(line[i - 1]))) {
      return line.substr(0, i);
    }
  }
  return line;
}

// Words separated by blanks; a double-quoted part may sit anywhere in a
// word, as in class="My Window". In it \" is a quote and \\ a backslash; a
// backslash before anything else stays, so paths read as the trace prints them.
std::vector<Token> Words(const std::string& text) {
  std::vector<Token> words;
  size_t i = 0;
  for (;;) {
    while (i < text.size() && IsBlank(text[i])) i++;
    if (i == text.size()) return words;
    Token word;
    word.at = i;
    while (i < text.size() && !IsBlank(text[i])) {
      if (text[i] != '"') {
        word.text += text[i++];
        continue;
      }
      word.quoted = true;
      // Begins past the opening quote and takes blanks into the word. After the closing quote the
      // outer loop goes on with the same word, so a"b c"d is the one word ab cd.
      for (i++;; i++) {
        if (i == text.size()) throw BadInput{"missing closing quote", word.at};
        if (text[i] == '"') break;
        // Drops the backslash and lets the next line add the character after it: "a\\b" gives a\b,
        // while "C:\dir" stays as written.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) i++;
        word.text += text[i];
      }
      i++;
    }
    words.push_back(word);
  }
}

bool ParseNumber(const std::string& text, int64_t* value) {
  // Both must be refused by hand: strtoll skips leading blanks, which a quoted word can have, and
  // it reads an empty text as 0 with nothing left over.
  if (text.empty() || IsBlank(text[0])) return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 goes by the prefix: 0x10 is 16, 10 is 10, and a leading 0 means octal, so 010 is 8.
  long long v = std::strtoll(text.c_str(), &end, 0);
  // Refuses a number too large for the type and one with characters after it. *value is then left
  // as it was, which Display relies on.
  if (errno != 0 || *end != '\0') return false;
  *value = v;
  return true;
}

int64_t Number(const std::string& text, const char* what) {
  int64_t value;
  if (!ParseNumber(text, &value)) throw BadInput{std::string("expected ") + what + ", not \"" + text + "\""};
  return value;
}

// Digits with an optional + in front. A minus sign is not taken, so a command's time cannot be
// negative though an expectation's can, and a lone + is no time.
bool IsTime(const std::string& word) {
  size_t start = !word.empty() && word[0] == '+' ? 1 : 0;
  if (start == word.size()) return false;
  for (size_t i = start; i < word.size(); i++)
    if (!std::isdigit((unsigned char)word[i])) return false;
  return true;
}

// "N" or "N..M", N and M possibly negative (boot lines).
bool ParseTimeRange(const std::string& word, int64_t* from, int64_t* to) {
  // A bare N gives both ends the same value. The text "..." also holds two dots, but the part
  // before them is empty, so it is refused as a time and stays text.
  size_t dots = word.find("..");
  std::string a = dots == std::string::npos ? word : word.substr(0, dots);
  std::string b = dots == std::string::npos ? word : word.substr(dots + 2);
  for (const std::string* part : {&a, &b}) {
    size_t start = !part->empty() && (*part)[0] == '-' ? 1 : 0;
    if (start == part->size()) return false;
    for (size_t i = start; i < part->size(); i++)
      if (!std::isdigit((unsigned char)(*part)[i])) return false;
  }
  *from = std::strtoll(a.c_str(), nullptr, 10);
  *to = std::strtoll(b.c_str(), nullptr, 10);
  // A backward range such as 9..3 is refused after both ends are written, so *from and *to count
  // only when the result is true.
  return *from <= *to;
}

// Accepts the header of either .reg format, also with a UTF-8 byte order mark before it, as the
// first line of a pasted file may have.
bool IsHeader(const std::string& line) {
  std::string t = Trim(line);
  return t == "REGEDIT4" || t == "Windows Registry Editor Version 5.00" ||
         t == "\xEF\xBB\xBFREGEDIT4" || t == "\xEF\xBB\xBFWindows Registry Editor Version 5.00";
}

const size_t kMaxKeys = 256;

// CommandForms hands these out as text, and CommandNames reads the command names from them. So
// alternatives must be parted by ", " and each must begin with its name, followed by a blank
// unless the form ends there. A new command needs an entry here to be known and a branch in Parse
// to be read.
const std::vector<CommandForm> kCommandForms = {
    {"keys NAME...", "the host's key table in index order (- for no name, \"Two words\")"},
    {"registry ... end", ".reg text, imported before boot after the --registry files; as TIME registry, at "
                         "that time (no reload)"},
    {"down K, up K", "the host calls KeyTrap(1, K) or KeyTrap(2, K); K an index or a key name"},
    {"event TYPE K", "the host calls KeyTrap(TYPE, K)"},
    {"foreground class=\"C\" title=\"T\" process=\"P\" [style=0xS] [exstyle=0xE] [ignores-close]",
     "that window comes to the front (made at its first mention)"},
    {"foreground none", "no window is in front"},
    {"reg [KEY] VALUE-LINE, reg [KEY], reg [-KEY]", "one registry edit in .reg syntax by another program"},
    {"lock on|off", "the system writes \"Lock\" 1 or 0 under HKLM\\System\\State"},
    {"ime N", "the input method writes its \"IMEmode\" N"},
    {"settings-changed", "the configuration application asks for a reload"},
    {"learn on|off|on-bad", "it switches learning mode (on-bad: on, without its window)"},
    {"key-names", "it asks for the host's key names"},
    {"fn-key", "it asks for the FN key's index"},
    {"close-control", "WM_CLOSE to the control window"},
    {"shell-ready on|off, wm-ready on|off", "what IsAPIReady answers for the shell's or window manager's API set"},
    {"fail FUNCTION [from N] [always|once]", "the platform call FUNCTION fails from its N-th call, or at it only"},
    {"bluetooth tray status=N, bluetooth tray none", "the Bluetooth stack's tray window answering N, or none"},
    {"bluetooth radio off|connectable|discoverable", "the radio behind \"bthutil.dll\""},
    {"bluetooth library present|none|no-getmode|no-setmode", "whether \"bthutil.dll\" loads and which entry point it lacks"},
    {"wifi adapter \"VALUE-NAME\" D0..D4, wifi adapter none", "a power-managed adapter in that state, or none"},
    {"display orientation 0|90|180|270, display no-orientation", "the screen's orientation, or a display that reports none"},
    {"ras connections N", "active data connections, added until N are active"},
    {"power state 0xFLAGS, power query-fails", "what GetSystemPowerState reports, or that it fails"},
    {"unload", "the host unloads the module; it calls nothing after that"},
    {"> [TIME] TEXT", "the next trace line is TEXT (... any run), at TIME N or N..M"},
    {">! TEXT", "no line with TEXT until the next > expectation's line"},
};

// The command names of the forms: the first word of each alternative.
const std::vector<std::string>& CommandNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const CommandForm& f : kCommandForms) {
      std::string form = f.form;
      for (size_t at = 0;;) {
        // In "down K, up K" the first pass takes down at 0 and the second takes up at 8. With no
        // blank left, as in "unload", the count is huge and substr takes the rest.
        std::string name = form.substr(at, form.find(' ', at) - at);
        // One name can head several alternatives, as reg does, but is listed once.
        if (std::find(all.begin(), all.end(), name) == all.end()) all.push_back(name);
        size_t next = form.find(", ", at);
        if (next == std::string::npos) break;
        at = next + 2;
      }
    }
    return all;
  }();
  return names;
}

std::string UnknownCommand(const std::string& name) {
  std::string near = Suggestion(name, CommandNames());
  return "unknown command \"" + name + "\"" + (near.empty() ? "" : " (did you mean \"" + near + "\"?)") +
         "; tapmux-sim --help lists the commands";
}

// Commands that are one word without arguments. Parse looks them up here, so another of this kind
// needs no branch of its own.
const std::map<std::string, Op> kSimpleCommands = {
    {"unload", Op::Unload},           {"settings-changed", Op::SettingsChanged},
    {"key-names", Op::KeyNames},      {"fn-key", Op::FnKey},
    {"close-control", Op::CloseControl},
};

// Once the module is unloaded, Timed refuses these. Unload is one of them, so a second unload is
// refused as well.
bool IsHostCall(Op op) { return op == Op::Down || op == Op::Up || op == Op::Event || op == Op::Unload; }

// The commands that Line refuses without a time. An Op not listed falls to the default and is
// accepted before boot, so a new one that needs the booted module must be added here.
bool NeedsBoot(Op op) {
  switch (op) {
    case Op::Down: case Op::Up: case Op::Event: case Op::Unload:
    case Op::SettingsChanged: case Op::LearnOn: case Op::LearnOff: case Op::LearnOnBad:
    case Op::KeyNames: case Op::FnKey: case Op::CloseControl:
      return true;
    default:
      return false;
  }
}

// Reads the script into script_ and keeps between lines what later lines depend on. After a throw,
// line_ and indent_ still describe the line being read, and ParseScript takes the place from them;
// a registry block without its end is therefore reported at its opening line.
class Reader {
 public:
  explicit Reader(Script* script) : script_(script) {}
  int LineNumber() const { return line_; }
  // The column of the line that `at` in the text read from it stands at.
  size_t Column(size_t at) const { return indent_ + at + 1; }

  // Reads lines[i] (and, for a registry block, the lines up to its end).
  void Line(const std::vector<std::string>& lines, size_t& i) {
    line_ = (int)i + 1;
    indent_ = 0;
    while (indent_ < lines[i].size() && IsBlank(lines[i][indent_])) indent_++;
    // The comment is cut from the end and the blanks before the text are counted in indent_, so an
    // offset in `text` still leads back to a column of the line.
    std::string text = Trim(WithoutComment(lines[i]));
    if (text.empty()) return;
    // Taken before Words runs, so an expectation keeps its quotes as written and an unpaired quote
    // in it is no fault.
    if (text[0] == '>') return Expect(text);
    std::vector<Token> words = Words(text);
    const std::string& first = words[0].text;
    // A quoted first word passes by these three cases and ends in Parse as an unknown command.
    if (!words[0].quoted && first == "registry" && words.size() == 1) return Registry(lines, i, true);
    if (!words[0].quoted && first == "keys") return Keys(words);
    if (!words[0].quoted && IsTime(first)) return Timed(text, words, lines, i);
    Command command;
    command.beforeBoot = true;
    // Untimed commands belong to the time before boot, so none may follow a timed line.
    if (timed_) throw BadInput{"a line after the first timed line must begin with a time"};
    Parse(text, words, 0, &command);
    // Tested after Parse because the Op is known only then.
    if (NeedsBoot(command.op)) throw BadInput{"\"" + first + "\" needs a time: it runs after boot"};
    script_->commands.push_back(command);
  }

 private:
  void Expect(const std::string& text) {
    Expectation e;
    e.line = line_;
    // A forbidden line has no time of its own: all that follows >! is text, even a leading number.
    e.forbidden = text.compare(0, 2, ">!") == 0;
    std::string rest = Trim(text.substr(e.forbidden ? 2 : 1));
    if (!e.forbidden) {
      size_t space = rest.find_first_of(" \t");
      std::string first = rest.substr(0, space);
      // The first word is tried as a time. One that begins like a number but is no range is a
      // fault rather than text, so `> 12ms late` is refused; text that begins with a digit or a
      // minus sign needs a time before it.
      if (ParseTimeRange(first, &e.from, &e.to)) {
        e.timed = true;
        rest = space == std::string::npos ? "" : Trim(rest.substr(space));
      } else if (!first.empty() && (std::isdigit((unsigned char)first[0]) || first[0] == '-')) {
        throw BadInput{"bad expectation time \"" + first + "\" (N or N..M)"};
      }
    }
    if (rest.empty()) throw BadInput{"an expectation without text"};
    e.text = rest;
    script_->expectations.push_back(e);
  }

  // The block from the line after lines[i] to its end line, which i is left on.
  void Registry(const std::vector<std::string>& lines, size_t& i, bool beforeBoot) {
    if (timed_ && beforeBoot)
      throw BadInput{"a registry block after the first timed line needs a time: N registry"};
    RegistryText block;
    // The number of the block's first line. Each script line gives one line of text, so line k of
    // the text is script line block.line + k - 1.
    block.line = line_ + 1;
    block.beforeBoot = beforeBoot;
    // The end line is compared as it stands, apart from blanks around it, so it can carry no
    // comment.
    size_t start = i + 1;
    // A line that begins with # is a script comment, also between continued
    // hex bytes (where .reg text takes none); it stays as a blank line so
    // that line numbers hold.
    for (i = start; i < lines.size() && Trim(lines[i]) != "end"; i++)
      block.text += (Trim(lines[i]).compare(0, 1, "#") == 0 ? "" : lines[i]) + "\n";
    if (i == lines.size()) throw BadInput{"registry without its end line"};
    size_t first = start;
    while (first < i && Trim(lines[first]).empty()) first++;
    if (first == i || !IsHeader(lines[first])) {
      block.text = "REGEDIT4\n" + block.text;
      block.headerAdded = true;
    }
    script_->registry.push_back(block);
  }

  void Keys(const std::vector<Token>& words) {
    if (timed_) throw BadInput{"keys must come before the first timed line"};
    // A flag of its own rather than a test for an empty table, since a keys line without names
    // counts as one too.
    if (haveKeys_) throw BadInput{"a second keys line"};
    haveKeys_ = true;
    script_->keysLine = line_;
    if (words.size() - 1 > kMaxKeys) throw BadInput{"the host's key table holds at most 256 keys"};
    for (size_t k = 1; k < words.size(); k++) {
      // A word's position is its key index, so a bare - must take a place: `keys A - B` gives A
      // index 0 and B index 2. A quoted "-" is a name.
      if (!words[k].quoted && words[k].text == "-")
        script_->keys.push_back(std::nullopt);
      else
        script_->keys.push_back(words[k].text);
    }
  }

  // A timed line; `N registry` also reads its block, up to the end line.
  void Timed(const std::string& text, const std::vector<Token>& words, const std::vector<std::string>& lines,
             size_t& i) {
    const std::string& word = words[0].text;
    // Read in base 10, unlike ParseNumber, so 010 is ten here. A + counts from the previous timed
    // line: 100, +50 and +50 give 100, 150 and 200.
    int64_t value = std::strtoll(word.c_str() + (word[0] == '+'), nullptr, 10);
    int64_t time = word[0] == '+' ? time_ + value : value;
    // Times may repeat but not fall, which keeps the timed commands in order of time as they are
    // appended.
    if (time < time_) throw BadInput{"time " + std::to_string(time) + " goes back before " + std::to_string(time_)};
    if (words.size() < 2) throw BadInput{"a time without a command"};
    time_ = time;
    timed_ = true;
    Command command;
    command.time = time;
    if (words.size() == 2 && !words[1].quoted && words[1].text == "registry") {
      command.line = line_;
      command.op = Op::Registry;
      // The index the block is about to get, so it must be taken before Registry appends the
      // block.
      command.value = (int64_t)script_->registry.size();
      Registry(lines, i, false);
      script_->commands.push_back(command);
      return;
    }
    Parse(text, words, 1, &command);
    if (IsHostCall(command.op) && unloaded_)
      throw BadInput{"the host calls nothing after it has unloaded the module"};
    if (command.op == Op::Unload) unloaded_ = true;
    script_->commands.push_back(command);
  }

  // The command that begins at words[at].
  void Parse(const std::string& text, const std::vector<Token>& words, size_t at, Command* c) {
    c->line = line_;
    std::string name = words[at].text;
    // The words after the command name, so argument numbers are the same with and without a time
    // in front.
    std::vector<Token> args(words.begin() + at + 1, words.end());
    // Throws when the argument is missing, so a branch never reads past the end; `count` asks for
    // the exact number.
    auto arg = [&](size_t k) -> const std::string& {
      if (k >= args.size()) throw BadInput{"\"" + name + "\" lacks an argument"};
      return args[k].text;
    };
    auto count = [&](size_t n) {
      if (args.size() != n) throw BadInput{"\"" + name + "\" takes " + std::to_string(n) + " argument(s)"};
    };
    auto onOff = [&]() {
      count(1);
      if (arg(0) != "on" && arg(0) != "off") throw BadInput{"\"" + name + "\" takes on or off"};
      return arg(0) == "on";
    };
    const std::vector<std::string>& known = CommandNames();
    // A quoted name is refused even when it is spelled right. The offset makes the column point to
    // the command word, not to the time before it.
    if (words[at].quoted || std::find(known.begin(), known.end(), name) == known.end())
      throw BadInput{UnknownCommand(name), words[at].at};
    auto simple = kSimpleCommands.find(name);
    if (simple != kSimpleCommands.end()) {
      count(0);
      c->op = simple->second;
    } else if (name == "down" || name == "up") {
      count(1);
      c->op = name == "down" ? Op::Down : Op::Up;
      c->key = Key(args[0]);
    } else if (name == "event") {
      count(2);
      c->op = Op::Event;
      c->value = Number(arg(0), "an event type");
      c->key = Key(args[1]);
    } else if (name == "foreground") {
      Foreground(args, c);
    } else if (name == "reg") {
      c->op = Op::Reg;
      // Cut from the text, not from the words, because Words drops the quotes a value line needs.
      // The first "reg" is the command itself, as only a time of digits and + can stand before it.
      std::string rest = Trim(text.substr(text.find("reg") + 3));
      if (!SplitRegEdit(rest, &c->name, &c->data)) throw BadInput{"reg takes [KEY] and at most one value line"};
    } else if (name == "lock") {
      c->op = Op::Lock;
      c->on = onOff();
    } else if (name == "ime") {
      count(1);
      c->op = Op::Ime;
      c->value = Number(arg(0), "an input-method mode");
    } else if (name == "shell-ready" || name == "wm-ready") {
      c->op = name == "shell-ready" ? Op::ShellReady : Op::WmReady;
      c->on = onOff();
    } else if (name == "fail") {
      Fail(args, c);
    } else if (name == "learn") {
      count(1);
      static const std::map<std::string, Op> kinds = {
          {"on", Op::LearnOn}, {"off", Op::LearnOff}, {"on-bad", Op::LearnOnBad}};
      auto kind = kinds.find(arg(0));
      if (kind == kinds.end()) throw BadInput{"learn takes on, off or on-bad"};
      c->op = kind->second;
    } else if (name == "bluetooth") {
      Bluetooth(args, c);
    } else if (name == "wifi") {
      Wifi(args, c);
    } else if (name == "display") {
      Display(args, c);
    } else if (name == "ras") {
      count(2);
      if (arg(0) != "connections") throw BadInput{"ras takes connections N"};
      c->op = Op::RasConnections;
      c->value = Number(arg(1), "a connection count");
      if (c->value < 0) throw BadInput{"a connection count cannot be negative"};
    } else if (name == "power") {
      Power(args, c);
    } else if (name == "registry") {
      throw BadInput{"registry takes no arguments: its .reg text follows on the next lines, up to end"};
    } else {
      // A known name without a branch above ends here, such as keys after a time.
      throw BadInput{"\"" + name + "\" takes no time: it stands before the first timed line"};
    }
  }

  int Key(const Token& word) {
    int64_t index;
    // A bare number is an index and is not looked up in the table, so a script without a keys line
    // can use it. A key whose name is a number is reached in quotes, as in `down "5"`.
    if (!word.quoted && ParseNumber(word.text, &index)) return (int)index;
    // Letter case counts, and of two keys with the same name the one with the lower index is
    // taken.
    for (size_t k = 0; k < script_->keys.size(); k++)
      if (script_->keys[k] && *script_->keys[k] == word.text) return (int)k;
    throw BadInput{UnknownKey(word.text), word.at};
  }

  // The message for a key name the table lacks: the nearest name and the table.
  std::string UnknownKey(const std::string& name) const {
    std::string what = "unknown key name \"" + name + "\"";
    std::vector<std::string> names;
    std::string table;
    for (size_t k = 0; k < script_->keys.size(); k++) {
      const std::optional<std::string>& key = script_->keys[k];
      if (key) names.push_back(*key);
      // Names that are empty or hold blanks are shown in quotes, as a script has to write them.
      // The table reads like: 0 A, 1 -, 2 "Two words".
      bool quote = key && (key->empty() || key->find_first_of(" \t") != std::string::npos);
      table += (k ? ", " : "") + std::to_string(k) + " " + (!key ? "-" : quote ? "\"" + *key + "\"" : *key);
    }
    if (names.empty()) return what + ": the script has no keys line with names, so keys go by index";
    // `names` is not empty here, so Nearest gives a valid index.
    return what + " (nearest: \"" + names[Nearest(name, names)] + "\"); the key table: " + table;
  }

  void Foreground(const std::vector<Token>& args, Command* c) {
    if (args.size() == 1 && !args[0].quoted && args[0].text == "none") {
      c->op = Op::ForegroundNone;
      return;
    }
    c->op = Op::Foreground;
    bool haveClass = false, haveProcess = false;
    for (const Token& word : args) {
      // Splits at the first =, so a value may hold more of them: title="a=b" gives a=b. Without an
      // = the key is the whole word, which is how ignores-close is told from ignores-close=1.
      size_t eq = word.text.find('=');
      std::string key = word.text.substr(0, eq), value = eq == std::string::npos ? "" : word.text.substr(eq + 1);
      if (key == "ignores-close" && eq == std::string::npos) {
        c->window.ignoresClose = true;
      } else if (key == "class" && eq != std::string::npos) {
        c->window.cls = value;
        haveClass = true;
      } else if (key == "title" && eq != std::string::npos) {
        c->window.title = value;
      } else if (key == "process" && eq != std::string::npos) {
        c->window.process = value;
        haveProcess = true;
      } else if ((key == "style" || key == "exstyle") && eq != std::string::npos) {
        int64_t bits = Number(value, "a style such as 0x10000");
        (key == "style" ? c->window.style : c->window.exStyle) = (uint32_t)bits;
      } else {
        throw BadInput{"foreground takes class=\"C\" title=\"T\" process=\"P\" [style=0xS] [exstyle=0xE] "
                       "[ignores-close], or none; not \"" + word.text + "\"",
                       word.at};
      }
    }
    // The title may be left out. An attribute counts as given even when its value is empty, as in
    // class="".
    if (!haveClass || !haveProcess) throw BadInput{"foreground needs class=\"...\" and process=\"...\""};
  }

  void Fail(const std::vector<Token>& args, Command* c) {
    if (args.empty()) throw BadInput{"fail takes FUNCTION [from N] [always|once]"};
    c->op = Op::Fail;
    c->name = args[0].text;
    // Without further words the function fails from its first call on, at every call. `from 3
    // once` gives value 3 and `on` false.
    c->value = 1;
    c->on = true;
    for (size_t k = 1; k < args.size(); k++) {
      // A `from` with nothing after it does not pass this test and ends in the fault below.
      if (args[k].text == "from" && k + 1 < args.size()) {
        c->value = Number(args[++k].text, "a call number");
        if (c->value < 1) throw BadInput{"calls are counted from 1"};
      } else if (args[k].text == "always" || args[k].text == "once") {
        c->on = args[k].text == "always";
      } else {
        throw BadInput{"fail takes FUNCTION [from N] [always|once]"};
      }
    }
  }

  void Bluetooth(const std::vector<Token>& args, Command* c) {
    // With any other number of words this stays empty, which matches no entry of the table.
    std::string what = args.size() == 2 ? args[0].text + " " + args[1].text : "";
    static const std::map<std::string, std::pair<Op, int>> fixed = {
        {"tray none", {Op::BluetoothTrayNone, 0}},
        {"radio off", {Op::BluetoothRadio, 0}},
        {"radio connectable", {Op::BluetoothRadio, 1}},
        {"radio discoverable", {Op::BluetoothRadio, 2}},
        {"library present", {Op::BluetoothLibrary, 3}},
        {"library none", {Op::BluetoothLibrary, 0}},
        {"library no-getmode", {Op::BluetoothLibrary, 1}},
        {"library no-setmode", {Op::BluetoothLibrary, 2}},
    };
    auto it = fixed.find(what);
    if (it != fixed.end()) {
      c->op = it->second.first;
      c->value = it->second.second;
    } else if (args.size() == 2 && args[0].text == "tray" && args[1].text.compare(0, 7, "status=") == 0) {
      c->op = Op::BluetoothTray;
      // Drops the seven characters of "status=" that the condition has just matched.
      c->value = Number(args[1].text.substr(7), "a status number");
    } else {
      throw BadInput{"bluetooth takes tray status=N, tray none, radio off|connectable|discoverable "
                     "or library present|none|no-getmode|no-setmode"};
    }
  }

  void Wifi(const std::vector<Token>& args, Command* c) {
    // Adapter names must be quoted and this none must not be, so an adapter may itself be called
    // "none" in the longer form.
    if (args.size() == 2 && args[0].text == "adapter" && args[1].text == "none" && !args[1].quoted) {
      c->op = Op::WifiAdapterNone;
      return;
    }
    const std::string state = args.size() == 3 ? args[2].text : "";
    // The size is tested first, so state[0] and state[1] are there to be read; D3 then gives 3.
    if (args.size() != 3 || args[0].text != "adapter" || !args[1].quoted || state.size() != 2 ||
        state[0] != 'D' || state[1] < '0' || state[1] > '4')
      throw BadInput{"wifi takes adapter \"VALUE-NAME\" D0..D4, or adapter none"};
    c->op = Op::WifiAdapter;
    c->name = args[1].text;
    c->value = state[1] - '0';
  }

  void Display(const std::vector<Token>& args, Command* c) {
    if (args.size() == 1 && args[0].text == "no-orientation") {
      c->op = Op::DisplayNoOrientation;
      return;
    }
    // -1 is no allowed angle, and ParseNumber leaves it in place when it refuses the word, so a
    // wrong word and a wrong number end in the same fault.
    int64_t degrees = -1;
    if (args.size() == 2 && args[0].text == "orientation") ParseNumber(args[1].text, &degrees);
    if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270)
      throw BadInput{"display takes orientation 0|90|180|270, or no-orientation"};
    c->op = Op::DisplayOrientation;
    c->value = degrees;
  }

  void Power(const std::vector<Token>& args, Command* c) {
    if (args.size() == 1 && args[0].text == "query-fails") {
      c->op = Op::PowerQueryFails;
    } else if (args.size() == 2 && args[0].text == "state") {
      c->op = Op::PowerState;
      c->value = Number(args[1].text, "power state flags such as 0x10000");
    } else {
      throw BadInput{"power takes state 0xFLAGS, or query-fails"};
    }
  }

  Script* script_;
  int line_ = 0;
  size_t indent_ = 0;  // the blanks before the current line's text
  // The time of the last timed line: what + adds to, and the least the next time may be. It starts
  // at 0.
  int64_t time_ = 0;
  // Set by the first timed line and never cleared; it closes the part of the script that runs
  // before boot.
  bool timed_ = false;
  bool haveKeys_ = false;
  bool unloaded_ = false;
};

}  // namespace

// A line break at the very end adds no empty line, and a last line without one still counts.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Takes off the carriage return of Windows line ends, so both kinds of file read alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool ScriptOptions(const std::string& text, const std::string& fileName, std::vector<std::string>* options,
                   std::string* error) {
  static const std::string kOptions = "# options:";
  options->clear();
  std::string first = text.substr(0, text.find('\n'));
  // A script without this first line has no options, which is no fault. To the Reader the line is
  // a comment.
  if (first.compare(0, kOptions.size(), kOptions) != 0) return true;
  std::string rest = first.substr(kOptions.size());
  // Counted for the column of a fault: in `# options: "a` it is 10 + 1 + 0 + 1 = 12, where the
  // quote stands.
  size_t indent = 0;
  while (indent < rest.size() && IsBlank(rest[indent])) indent++;
  try {
    // Words returns all the words or throws, so *options stays empty on a fault.
    for (const Token& word : Words(Trim(rest))) options->push_back(word.text);
    return true;
  } catch (const BadInput& e) {
    *error = DiagnosticText({fileName, 1, kOptions.size() + indent + e.at + 1, Severity::Error, e.what});
    return false;
  }
}

const std::vector<CommandForm>& CommandForms() { return kCommandForms; }

bool SplitRegEdit(const std::string& text, std::string* keyLine, std::string* valueLine) {
  if (text.empty() || text[0] != '[') return false;
  // The key line ends at the first ] that only blanks, a value line or the
  // end follow.
  for (size_t close = text.find(']'); close != std::string::npos; close = text.find(']', close + 1)) {
    // In `[HKLM\A]b] "V"="x"` the first ] is followed by b and passed over, so the key line is
    // `[HKLM\A]b]` and the value line `"V"="x"`.
    std::string rest = Trim(text.substr(close + 1));
    if (rest.empty() || rest[0] == '"' || rest[0] == '@') {
      *keyLine = text.substr(0, close + 1);
      *valueLine = rest;
      return true;
    }
  }
  return false;
}

bool ParseScript(const std::string& text, const std::string& fileName, Script* script,
                 std::string* error) {
  *script = Script();
  // One Reader serves all lines, as it carries the time and the other state between them.
  Reader reader(script);
  std::vector<std::string> lines = SplitLines(text);
  try {
    // Line moves i to the end line of a registry block, and the loop then steps past it. After a
    // fault *script holds what was read before it.
    for (size_t i = 0; i < lines.size(); i++) reader.Line(lines, i);
    return true;
  } catch (const BadInput& e) {
    *error = DiagnosticText({fileName, (size_t)reader.LineNumber(), reader.Column(e.at), Severity::Error, e.what});
    return false;
  }
}

}  // namespace sim
