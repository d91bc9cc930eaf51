/*
 * Turns a key configuration into a simulator script that makes the configured gestures and states
 * beside each one what the trace should show. The registry files are first read back into a RegKey
 * tree, ReadTree flattens that tree into a TourConfig, and Writer walks it binding by binding.
 * Writer appends text to out_ and keeps the script's clock in t_, which the tap, remap and gesture
 * methods read and then move on. The windows for ActivateWindow actions have to be written before
 * any binding, because the expected effects look them up. The window choice made here decides
 * which rule's effects are predicted, so it must agree with the module's own choice.
 */
#include "tools/tapmux-sim/tour.h"

#include "tools/names/notes.h"
#include "tools/tapmux-conf/compile.h"
#include "tools/tapmux-conf/decompile.h"
#include "tools/tapmux-conf/reg_tree.h"

#include "platform/text/ascii_case.h"
#include "platform/text/trace_format.h"
#include "platform/text/utf8.h"
#include "platform/world/world.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>

namespace sim {
namespace {

// ------------------------------------------------ the configuration read back

struct TourAction {
  // ReadRule stores an action only with a type from 1 to 11, so 0 is seen only in a fresh object.
  long type = 0;
  std::map<std::u16string, long> numbers;
  std::map<std::u16string, std::u16string> texts;
  // An absent number reads as 0, so an option that is not set and one set to 0 act alike in
  // Effects.
  long Number(const std::u16string& name) const {
    auto it = numbers.find(name);
    return it == numbers.end() ? 0 : it->second;
  }
  std::u16string Text(const std::u16string& name) const {
    auto it = texts.find(name);
    return it == texts.end() ? u"" : it->second;
  }
};

// One rule of a binding, either for a window (match and text) or the fallback, where those two
// fields play no part in the choice.
struct TourRule {
  std::string name;  // the rule's key
  long match = 0;
  std::u16string text;
  // False lets the key pass to the system, and Rule then looks at neither mode nor actions.
  bool takes = false;
  long mode = 0, mapCode = 0, interval = 0;
  bool repeat = false;
  // Indexed 0 Click, 1 DoubleClick, 2 LongPress, the same order Gesture uses. An empty slot means
  // the gesture has no action, and with a mode other than 0 all three stay empty.
  std::optional<TourAction> actions[3];
};

struct TourBinding {
  // The key's position in the key table, and also the number that KeyTrap is expected to get.
  long index = 0;
  bool fn = false, active = false;
  std::vector<TourRule> rules;      // the window rules, in the order they are tried
  std::optional<TourRule> fallback;  // the "*" rule
};

struct TourConfig {
  long press = 300, release = 300;  // the module's timeouts unless the configuration gives its own
  // The list index is also the match number that rules use (0 class, 1 title, 2 process), which
  // lets Exceptions hand it straight to WindowFor.
  std::vector<std::u16string> exceptions[3];  // Class, Text, Process
  std::vector<TourBinding> bindings;
};

// Names are compared without regard to ASCII case, as registry names are. The pointer returned
// points into the key and is good only while the key's values stay unchanged.
const conf::RegValue* ValueIn(const conf::RegKey& key, const std::u16string& name) {
  for (const conf::RegValue& v : key.values)
    if (text::AsciiUpper(v.name) == text::AsciiUpper(name)) return &v;
  return nullptr;
}

// A value whose data is not exactly four bytes counts as absent, whatever its declared type.
long NumberIn(const conf::RegKey& key, const std::u16string& name, long absent) {
  const conf::RegValue* v = ValueIn(key, name);
  if (v == nullptr || v->data.size() != 4) return absent;
  // The bytes are little-endian. Going through int32_t keeps the sign where long is wider than 32
  // bits: FF FF FF FF must come out as -1, because KeyMapCode and KeyCode are compared with -1
  // later.
  return (long)(int32_t)((uint32_t)v->data[0] | (uint32_t)v->data[1] << 8 | (uint32_t)v->data[2] << 16 |
                         (uint32_t)v->data[3] << 24);
}

// Reads the data as little-endian UTF-16 up to the first zero unit or the end, so data without a
// terminator is accepted and an odd last byte is dropped. An absent value gives an empty string.
std::u16string TextIn(const conf::RegKey& key, const std::u16string& name) {
  const conf::RegValue* v = ValueIn(key, name);
  std::u16string text;
  for (size_t i = 0; v != nullptr && i + 1 < v->data.size(); i += 2) {
    char16_t c = (char16_t)(v->data[i] | v->data[i + 1] << 8);
    if (c == 0) break;
    text += c;
  }
  return text;
}

const conf::RegKey* SubkeyIn(const conf::RegKey& key, const std::u16string& name) {
  for (const conf::RegKey& sub : key.subkeys)
    if (text::AsciiUpper(sub.name) == text::AsciiUpper(name)) return &sub;
  return nullptr;
}

// A TypeText's stored text as the module types it: the first backslash-r,
// backslash-n and backslash-t become a carriage return, a line feed and a
// tab, in this order, once each.
std::u16string Typed(std::u16string text) {
  const char16_t letters[3] = {u'r', u'n', u't'}, controls[3] = {u'\r', u'\n', u'\t'};
  for (int e = 0; e < 3; e++) {
    size_t at = text.find(std::u16string{u'\\', letters[e]});
    // Two characters become one, so a stored a\nb\nc ends up with one line feed and its second \n
    // still spelled out.
    if (at != std::u16string::npos) text.replace(at, 2, 1, controls[e]);
  }
  return text;
}

// Flattens one rule key. Absent numbers become 0, so a rule without ProcessKey passes the key and
// one without KeyMode is a gesture rule.
TourRule ReadRule(const conf::RegKey& key) {
  TourRule rule;
  rule.name = text::Narrow(key.name);
  rule.takes = NumberIn(key, u"ProcessKey", 0) != 0;
  rule.match = NumberIn(key, u"MatchType", 0);
  rule.text = TextIn(key, u"WindowText");
  rule.mode = NumberIn(key, u"KeyMode", 0);
  rule.mapCode = NumberIn(key, u"KeyMapCode", 0);
  rule.interval = NumberIn(key, u"KeyRepeatInterval", 0);
  rule.repeat = NumberIn(key, u"RepeatKey", 0) != 0;
  static const char16_t* const gestures[3] = {u"Click", u"DoubleClick", u"LongPress"};
  // Gesture subkeys are read for mode 0 only; under any other mode the loop ends before its first
  // pass.
  for (int g = 0; g < 3 && rule.mode == 0; g++) {
    const conf::RegKey* action = SubkeyIn(key, gestures[g]);
    if (action == nullptr) continue;
    TourAction a;
    a.type = NumberIn(*action, u"ActionType", 0);
    // Words indexes a table of twelve names with this number, so nothing outside 1 to 11 may get
    // through.
    if (a.type < 1 || a.type > 11) continue;
    for (const conf::RegValue& v : action->values) {
      // The value's type, not its name, decides which map it goes to. Number finds only REG_DWORD
      // values and Text only the others.
      if (v.type == REG_DWORD) a.numbers[v.name] = NumberIn(*action, v.name, 0);
      else a.texts[v.name] = TextIn(*action, v.name);
    }
    // Done once here, so Effects already sees the control characters. A TypeText without a Text
    // value gets an empty one.
    if (a.type == 3) a.texts[u"Text"] = Typed(a.Text(u"Text"));
    rule.actions[g] = a;
  }
  return rule;
}

// Works on copies, so the tree may go away once this returns. Missing subkeys simply leave the
// matching part of the configuration empty.
TourConfig ReadTree(const conf::RegKey& root) {
  TourConfig config;
  config.press = NumberIn(root, u"KeyPressTimeout", 300);
  config.release = NumberIn(root, u"DoubleClickTimeout", 300);
  static const char16_t* const lists[3] = {u"Class", u"Text", u"Process"};
  // The entries of an exception list are the names of its values; their data is not looked at.
  if (const conf::RegKey* exceptions = SubkeyIn(root, u"WindowExceptions"))
    for (int l = 0; l < 3; l++)
      if (const conf::RegKey* list = SubkeyIn(*exceptions, lists[l]))
        for (const conf::RegValue& v : list->values) config.exceptions[l].push_back(v.name);
  const conf::RegKey* keys = SubkeyIn(root, u"Keys");
  for (size_t k = 0; keys != nullptr && k < keys->subkeys.size(); k++) {
    const conf::RegKey& key = keys->subkeys[k];
    TourBinding binding;
    // FN+12 gives fn true and index 12, while 12 alone gives fn false and the same index. The
    // prefix has to be in capitals.
    binding.fn = key.name.compare(0, 3, u"FN+") == 0;
    // strtol stops at the first character that is no digit and gives 0 when there is no number at
    // all.
    binding.index = std::strtol(text::Narrow(key.name.substr(binding.fn ? 3 : 0)).c_str(), nullptr, 10);
    binding.active = NumberIn(key, u"Active", 0) != 0;
    // The order of the subkeys is kept, because Chosen takes the first rule that matches.
    for (const conf::RegKey& rule : key.subkeys) {
      if (rule.name == u"*")
        binding.fallback = ReadRule(rule);
      else
        binding.rules.push_back(ReadRule(rule));
    }
    config.bindings.push_back(binding);
  }
  return config;
}

// The configuration the files make, read back through the readable format:
// imported on a scratch device as Windows imports them, decompiled (as the
// module's loader reads the registry) and compiled again into its tree.
TourConfig ReadConfiguration(const std::vector<ConfigFile>& files, const KeyNames& keys) {
  conf::KeyTable table;
  table.given = !keys.empty();
  // A key without a name still takes a place in the table, so that positions remain key indexes.
  for (auto& key : keys) table.names.push_back(key ? *key : "");
  std::string toml;
  {
    conf::ScratchDevice device;
    for (const ConfigFile& file : files) ImportRegistryFile(file.reg, true);
    toml = conf::Decompile(table, "the tour");
  }
  conf::RegKey tree;
  std::vector<conf::Error> errors;
  // A configuration that fails to compile ends the whole tour with an exception that carries the
  // errors, so no partial script is written.
  if (!conf::Compile(toml, &tree, nullptr, &errors))
    throw std::runtime_error("the configuration does not read back: " + conf::Describe("the tour", errors));
  return ReadTree(tree);
}

// ------------------------------------------------------------- the script

// A window the tour brings to the front, as a script line names it.
struct TourWindow {
  std::string cls, title, process;  // process: its image path
  // The form in which the expected lines name a window. It leaves out the process, so windows with
  // the same class and title look alike there.
  std::string Traced() const { return "<" + cls + " " + trace::QuoteUtf8(title) + ">"; }
};

std::string Lower(std::string s) {
  // The cast matters: std::tolower is undefined for a negative char, which the bytes of a UTF-8
  // name can be.
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole string is returned.
std::string FileName(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

// A string in a script's double quotes: \" for a quote, and \\ for a
// backslash that a quote or a backslash follows.
std::string ScriptString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); i++) {
    // A backslash before an ordinary letter stays single, so \Windows\tour.exe is written as it
    // is. One at the very end is doubled, since it would otherwise escape the closing quote.
    if (text[i] == '"') out += "\\\"";
    else if (text[i] == '\\' && (i + 1 == text.size() || text[i + 1] == '"' || text[i + 1] == '\\')) out += "\\\\";
    else out += text[i];
  }
  return out + "\"";
}

std::string Hex(unsigned long value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%lx", value);
  return buf;
}

// Builds the script in memory. It keeps references to the configuration and the key names, so both
// must outlive it, and it is meant for one call of Script, as out_, t_ and targets_ are not reset.
class Writer {
 public:
  Writer(const TourConfig& config, const KeyNames& keys) : c_(config), keys_(keys) {}

  std::string Script(const std::vector<ConfigFile>& files) {
    std::string names;
    for (const ConfigFile& file : files) names += (names.empty() ? "" : " ") + file.reg.name;
    Comment("A tour of " + names + ", written by tapmux-sim --tour. It presses every bound key in front of");
    Comment("every window its rules name, as each gesture with an action is made (a tap, two taps, a hold),");
    Comment("or holds a remapped key until it repeats; each > line says what the configuration tells the");
    Comment("key to do (KeyPressTimeout " + std::to_string(c_.press) + " ms, DoubleClickTimeout " +
            std::to_string(c_.release) + " ms). Check it, or draw it:");
    std::string config;
    for (const ConfigFile& file : files) config += " --config " + file.reg.name;
    Comment("  tapmux-sim" + config + " --check tour.sim");
    Comment("  tapmux-sim" + config + " --timeline tour.svg tour.sim");
    // Without key names no keys line is written, and KeyArgument then names every key by its
    // index.
    if (!keys_.empty()) out_ += KeysLine();
    // Has to run before the bindings: Effects dereferences the window Found returns, which exists
    // only because this pass made it.
    Targets();
    for (const TourBinding& binding : c_.bindings) Binding(binding);
    Exceptions();
    return out_;
  }

 private:
  void Comment(const std::string& text) { out_ += "#" + (text.empty() ? "" : " " + text) + "\n"; }
  void Blank() { out_ += "\n"; }
  void At(int64_t time, const std::string& command) { out_ += std::to_string(time) + " " + command + "\n"; }
  // An exact moment is written as one number, a span as two: 150 and 150 give "> 150 ...", 150 and
  // 170 give "> 150..170 ...".
  void Expect(int64_t from, int64_t to, const std::string& text) {
    out_ += "> " + std::to_string(from) + (to != from ? ".." + std::to_string(to) : "") + " " + text + "\n";
  }

  std::string KeysLine() const {
    std::string line = "keys";
    for (auto& key : keys_) {
      // A bare - marks a key without a name, so a key really named - has to be quoted, as does one
      // with a blank, a quote or a # in it.
      bool plain = key && !key->empty() && key->find_first_of(" \t\"#") == std::string::npos && *key != "-";
      line += " " + (!key || key->empty() ? std::string("-") : plain ? *key : ScriptString(*key));
    }
    return line + "\n";
  }

  // How a script names key `index`: its name when the table gives it one
  // of its own that a script line can hold, else its index.
  std::string KeyArgument(long index) const {
    if (index < 0 || (size_t)index >= keys_.size() || !keys_[(size_t)index]) return std::to_string(index);
    const std::string& name = *keys_[(size_t)index];
    // A name that two keys share would not tell which one is meant, so both are then written by
    // index.
    size_t same = (size_t)std::count_if(keys_.begin(), keys_.end(), [&](auto& k) { return k && *k == name; });
    // A name that begins with a digit or a sign also gives way to the index, so that it cannot be
    // mistaken for a number.
    bool plain = !name.empty() && same == 1 && name.find_first_of(" \t\"#") == std::string::npos &&
                 !std::isdigit((unsigned char)name[0]) && name[0] != '+' && name[0] != '-';
    return plain ? name : std::to_string(index);
  }

  std::string KeyWords(const TourBinding& b) const {
    std::string key = "Keys\\" + std::string(b.fn ? "FN+" : "") + std::to_string(b.index);
    std::string name = b.index >= 0 && (size_t)b.index < keys_.size() && keys_[(size_t)b.index]
                           ? *keys_[(size_t)b.index]
                           : "";
    return key + (name.empty() ? "" : " (" + std::string(b.fn ? "FN + " : "") + name + ")");
  }

  // ---------------------------------------------------------- windows

  // Every class, title and process file name the configuration names.
  bool Named(const std::string& text) const {
    // The kind of match is ignored and case does not count, which is stricter than the matching
    // itself. A name that passes here therefore collides with no rule or exception of any kind.
    for (const TourBinding& b : c_.bindings)
      for (const TourRule& r : b.rules)
        if (text::Narrow(r.text) == text || Lower(text::Narrow(r.text)) == Lower(text)) return true;
    for (auto& list : c_.exceptions)
      for (auto& entry : list)
        if (Lower(text::Narrow(entry)) == Lower(text)) return true;
    return false;
  }

  // A name of the tour's own that nothing in the configuration names.
  std::string Own(const std::string& base, const std::string& suffix = "") const {
    std::string name = base + suffix;
    // The number goes before the suffix: tour.exe, then tour2.exe, tour3.exe. The loop ends
    // because the configuration names only finitely many.
    for (int n = 2; Named(name); n++) name = base + std::to_string(n) + suffix;
    return name;
  }

  // A window that matches no window rule and no exception, so in front of it the fallback rule
  // decides, or the key passes when there is none.
  TourWindow Plain() const {
    return {Own("TourWindow"), Own("tapmux tour"), "\\Windows\\" + Own("tour", ".exe")};
  }

  // Only the property the rule tests is replaced. The other two keep the tour's own names, so
  // another rule can match this window only through that same property.
  TourWindow WindowFor(long match, const std::string& text) const {
    TourWindow w = Plain();
    if (match == 0) w.cls = text;
    if (match == 1) w.title = text;
    if (match == 2) w.process = "\\Windows\\" + text;
    return w;
  }

  // What the module reads of the window: a class and a title of at most
  // 63 characters, a process file name of at most 99.
  static std::string Read(const std::string& text, size_t most) {
    // The limit counts UTF-16 units, not UTF-8 bytes, hence the trip through Widen.
    std::u16string units = text::Widen(text);
    return text::Narrow(units.substr(0, std::min(units.size(), most)));
  }

  // Class and title must agree in case as well, a process name need not. A rule text of more than
  // 63 units can never equal a class or title cut to 63. A process file name of 100 units or more
  // is not cut but matches nothing, and an empty text matches nothing either.
  bool Matches(long match, const std::u16string& ruleText, const TourWindow& w) const {
    std::string text = text::Narrow(ruleText);
    if (text.empty()) return false;
    if (match == 0) return Read(w.cls, 63) == text;
    if (match == 1) return Read(w.title, 63) == text;
    std::string file = FileName(w.process);
    return match == 2 && text::Widen(file).size() < 100 && Lower(file) == Lower(text);
  }

  // The exception list entry the window matches, "" for none.
  std::string Excepted(const TourWindow& w) const {
    for (auto& entry : c_.exceptions[2]) {
      std::string file = FileName(w.process);
      if (!entry.empty() && Lower(file) == Lower(text::Narrow(entry))) return "WindowExceptions\\Process";
    }
    for (auto& entry : c_.exceptions[0])
      if (Read(w.cls, 63) == text::Narrow(entry)) return "WindowExceptions\\Class";
    for (auto& entry : c_.exceptions[1])
      if (Read(w.title, 63) == text::Narrow(entry)) return "WindowExceptions\\Text";
    return "";
  }

  // The rule the module chooses for the window: the first window rule
  // that matches it, else the fallback (null when there is none).
  const TourRule* Chosen(const TourBinding& b, const TourWindow& w) const {
    for (const TourRule& r : b.rules)
      if (Matches(r.match, r.text, w)) return &r;
    return b.fallback ? &*b.fallback : nullptr;
  }

  // Uses the current time without moving it, so the window comes forward at the same moment as
  // whatever is written next.
  void Bring(const TourWindow& w) {
    At(t_, "foreground class=" + ScriptString(w.cls) + " title=" + ScriptString(w.title) +
               " process=" + ScriptString(w.process));
  }

  // The windows the ActivateWindow actions bring forward, made at boot:
  // one for each search that no window made before answers.
  void Targets() {
    for (const TourBinding& b : c_.bindings) {
      std::vector<const TourRule*> rules;
      for (const TourRule& r : b.rules) rules.push_back(&r);
      if (b.fallback) rules.push_back(&*b.fallback);
      for (const TourRule* r : rules)
        for (auto& a : r->actions) {
          // Skips a search with neither class nor title, which means the desktop, and one that an
          // earlier window already answers. Inactive bindings are searched too, which costs at
          // most a spare window.
          if (!a || a->type != 4 || (a->Text(u"Class").empty() && a->Text(u"Text").empty()) || Found(*a)) continue;
          if (targets_.empty()) {
            Blank();
            Comment("The windows the ActivateWindow actions bring to the front.");
          }
          TourWindow w = NewTarget(*a);
          targets_.push_back(w);
          // These lines carry no time, unlike those Bring writes, so they belong to the state at
          // the start.
          out_ += "foreground class=" + ScriptString(w.cls) + " title=" + ScriptString(w.title) +
                  " process=" + ScriptString(w.process) + "\n";
        }
    }
  }

  // The window made for the search of `a`: its class and title, or names
  // of the tour's own for the one it leaves out.
  TourWindow NewTarget(const TourAction& a) const {
    std::string cls = text::Narrow(a.Text(u"Class")), title = text::Narrow(a.Text(u"Text"));
    return {cls.empty() ? Own("TourTarget") : cls, title.empty() ? Own("tapmux tour target") : title,
            "\\Windows\\" + Own("tourtarget", ".exe")};
  }

  // The first window made that answers the search of `a` (FindWindowW by
  // its class and title, an empty one taking no part).
  const TourWindow* Found(const TourAction& a) const {
    std::string cls = text::Narrow(a.Text(u"Class")), title = text::Narrow(a.Text(u"Text"));
    for (const TourWindow& w : targets_)
      if ((cls.empty() || w.cls == cls) && (title.empty() || w.title == title)) return &w;
    return nullptr;
  }

  // ---------------------------------------------------------- bindings

  void Binding(const TourBinding& b) {
    Blank();
    Comment(KeyWords(b) + (b.active ? "" : ": not active, so every event of the key passes"));
    // With no key table at all, every index from 0 up is accepted.
    if (b.index < 0 || (!keys_.empty() && (size_t)b.index >= keys_.size())) {
      Comment("  not in the key table: the host never offers it");
      return;
    }
    long fn = world::FnKeyOf(keys_);
    if (b.fn && fn <= 0) {
      Comment("  the key table has no FN key, so this binding never fires");
      return;
    }
    // The tap is made with no rule, so the expected result is that the key passes.
    if (!b.fn && fn > 0 && b.index == fn) {
      Comment("  the host's FN key: it passes, whatever its binding");
      Tap(b, nullptr, Plain());
      return;
    }
    std::vector<TourWindow> windows;
    for (const TourRule& r : b.rules) {
      if (r.match < 0 || r.match > 2 || r.text.empty()) {
        Comment("  rule \"" + r.name + "\" names no window it can match: never chosen");
        continue;
      }
      TourWindow w = WindowFor(r.match, text::Narrow(r.text));
      const TourRule* chosen = Chosen(b, w);
      // The window was made for this very rule, so losing it has two causes: the module cannot
      // read it as written, for example a title over 63 units, or an earlier rule has it. Of two
      // rules for the class Explore, the second is reported here.
      if (chosen != &r) {
        Comment("  rule \"" + r.name + "\" is never chosen: " +
                (chosen == nullptr || chosen == &*b.fallback ? std::string("no window the module reads matches it")
                                                             : "the rule \"" + chosen->name + "\" matches its window first"));
        continue;
      }
      // An excepted window makes the key pass whatever the rule says, so pressing it here would
      // show nothing of the rule. Exceptions presses a key in front of such windows.
      std::string excepted = Excepted(w);
      if (!excepted.empty()) {
        Comment("  rule \"" + r.name + "\": its window is excepted by " + excepted);
        continue;
      }
      static const char* const kinds[3] = {"class", "title", "process"};
      Rule(b, &r, w, "rule \"" + r.name + "\", " + kinds[r.match] + " " + trace::QuoteUtf8(text::Narrow(r.text)) +
                         ": in front of " + w.Traced() + " of " + w.process);
    }
    TourWindow other = Plain();
    Rule(b, Chosen(b, other), other,
         std::string(b.rules.empty() ? "" : "no rule matches: ") +
             (b.fallback ? "the fallback rule \"*\"" : "no \"*\" rule, so the key passes") + ": in front of " +
             other.Traced() + " of " + other.process);
  }

  // The gestures of the rule the window chooses (null: the key passes).
  void Rule(const TourBinding& b, const TourRule* rule, const TourWindow& w, const std::string& what) {
    Comment("  " + what);
    if (!b.active || rule == nullptr || !rule->takes) {
      if (b.active && rule != nullptr) Comment("  the rule passes the key (ProcessKey 0)");
      Tap(b, nullptr, w);
      return;
    }
    if (rule->mode == 1) return Remap(b, *rule, w);
    if (rule->mode != 0) {
      Comment("  KeyMode " + std::to_string(rule->mode) + ": the key is taken and nothing else happens");
      Tap(b, rule, w);
      return;
    }
    bool any = false;
    for (int g = 0; g < 3; g++)
      if (rule->actions[g]) {
        Gesture(b, *rule, g, w);
        any = true;
      }
    if (!any) {
      Comment("  no gesture has an action: the key is taken and nothing runs");
      Tap(b, rule, w);
    }
  }

  // The FN key through the host before a key of the FN layer.
  void Fn(const TourBinding& b) {
    if (!b.fn) return;
    std::string fn = KeyArgument(world::FnKeyOf(keys_));
    At(t_, "down " + fn);
    At(t_ + 50, "up " + fn);
    t_ += 250;
  }

  // A press the rule (null: none, the key passes) takes or passes, and
  // nothing else.
  void Tap(const TourBinding& b, const TourRule* rule, const TourWindow& w) {
    Bring(w);
    Fn(b);
    std::string key = KeyArgument(b.index);
    // KeyTrap gives 0 for a key the module takes and 1 for one it lets pass.
    std::string taken = rule != nullptr ? "0" : "1";
    At(t_, "down " + key);
    At(t_ + 50, "up " + key);
    Expect(t_, t_, "KeyTrap(1, " + std::to_string(b.index) + ") = " + taken);
    Expect(t_ + 50, t_ + 50, "KeyTrap(2, " + std::to_string(b.index) + ") = " + taken);
    // With both timeouts at 300 a tap at 100 is released at 150, and the next step begins at 750.
    t_ += 50 + Gap();
  }

  // The pause after a gesture: the longer timeout, at most 10000 ms, plus 300 ms, so that the next
  // press is not taken as part of the last gesture. Defaults of 300 and 300 give 600.
  int64_t Gap() const { return std::min<int64_t>(std::max(c_.press, c_.release), 10000) + 300; }

  void Remap(const TourBinding& b, const TourRule& rule, const TourWindow& w) {
    std::string key = KeyArgument(b.index);
    long vk = rule.mapCode & 0xFF;
    std::string name = VirtualKeyName((int)vk);
    const int64_t delay = 200;  // the module's typematic delay before the first repeat
    // An interval of 0 or less, or above 5000 ms, is written as a plain hold without repeats.
    bool repeats = rule.repeat && rule.interval > 0 && rule.interval <= 5000;
    // The key goes up half an interval after the third repeat, well before a fourth. With an
    // interval of 100 the repeats come 300, 400 and 500 ms after the press and the release at 550.
    int64_t hold = repeats ? delay + 3 * rule.interval + rule.interval / 2 : 100;
    if (rule.mapCode == -1)
      Comment("  remapped to KeyMapCode -1: the key is taken and nothing is sent");
    else
      Comment("  held, it is " + name + (repeats ? ", repeated " + std::to_string(delay + rule.interval) +
                                                      " ms after the press and every " +
                                                      std::to_string(rule.interval) + " ms after that"
                                                : ""));
    Bring(w);
    Fn(b);
    // Compares the whole code, not its low byte: a code of 0xFF has the same low byte but is still
    // sent as key 255.
    if (rule.mapCode == -1) {
      At(t_, "down " + key);
      At(t_ + 100, "up " + key);
      Expect(t_, t_, "KeyTrap(1, " + std::to_string(b.index) + ") = 0");
      // The counterpart of an expected line: no keybd_event at all may show up here.
      out_ += ">! keybd_event(...)\n";
      Expect(t_ + 100, t_ + 100, "KeyTrap(2, " + std::to_string(b.index) + ") = 0");
      t_ += 100 + Gap();
      return;
    }
    At(t_, "down " + key);
    At(t_ + hold, "up " + key);
    std::string down = "keybd_event(" + std::to_string(vk) + ", 0, 0x4, 0)";
    Expect(t_, t_, down);
    Expect(t_, t_, "KeyTrap(1, " + std::to_string(b.index) + ") = 0");
    for (int r = 1; repeats && r <= 3; r++) {
      int64_t at = t_ + delay + r * rule.interval;
      // A repeat comes from a timer, so it gets 10 ms of room, while the press and the release are
      // expected to the millisecond.
      Expect(at, at + 10, down);
    }
    Expect(t_ + hold, t_ + hold, "keybd_event(" + std::to_string(vk) + ", 0, 0x6, 0)");
    t_ += hold + Gap();
  }

  // ----------------------------------------------------------- gestures

  void Gesture(const TourBinding& b, const TourRule& rule, int g, const TourWindow& w) {
    static const char* const names[3] = {"Click", "DoubleClick", "LongPress"};
    const TourAction& action = *rule.actions[g];
    // A Click has to wait only when the same rule also has a DoubleClick, since a second press
    // might still come.
    bool waits = g == 0 && rule.actions[1].has_value();
    // Half the timeout at most, so a tap ends before it becomes a LongPress and the second press
    // comes in time for a DoubleClick. A timeout of 300 gives 50, one of 60 gives 30.
    int64_t tap = std::min<int64_t>(50, c_.press / 2), gap = std::min<int64_t>(50, c_.release / 2);
    // A press timeout of 0 or 1 halves to 0 and leaves no time for a tap. Timeouts above 10000 ms
    // are turned down where the gesture would have to wait them out, the same limit Gap has.
    if (tap < 1 || (g == 1 && gap < 1) || (g == 2 && c_.press > 10000) || (waits && c_.release > 10000)) {
      Comment("  " + std::string(names[g]) + ": the timeouts leave no room to make it");
      return;
    }
    std::string how = g == 0 ? (waits ? "a tap: the Click " + std::to_string(c_.release) +
                                            " ms after the release (the rule waits for a DoubleClick)"
                                      : "a tap: the Click at the release")
                      : g == 1 ? "two taps: the DoubleClick at the second press"
                               : "a hold: the LongPress " + std::to_string(c_.press) +
                                     " ms after the press, while the key is down";
    Comment("  " + std::string(names[g]) + ", " + how + ": " + Words(action));
    Bring(w);
    Before(action);
    Fn(b);
    std::string key = KeyArgument(b.index);
    // Read only now because Fn may have moved t_.
    int64_t start = t_, at = 0, end = 0;
    At(start, "down " + key);
    // With timeouts of 300 and a start at 100, the tap is released at 150 and the Click comes
    // then, or at 450 if it waits. Two taps press again at 200, which is when the DoubleClick
    // comes, and release at 250. A hold gives the LongPress at 400 and releases at 500.
    if (g == 0) {
      end = start + tap;
      at = end + (waits ? c_.release : 0);
    } else if (g == 1) {
      At(start + tap, "up " + key);
      At(start + tap + gap, "down " + key);
      end = start + 2 * tap + gap;
      at = start + tap + gap;
    } else {
      end = start + c_.press + 100;
      at = start + c_.press;
    }
    At(end, "up " + key);
    Expect(start, start, "KeyTrap(1, " + std::to_string(b.index) + ") = 0");
    Effects(action, b, w, at, at + 20);
    // A waiting Click runs after the release, so the later of the two moments counts.
    t_ = std::max(end, at) + Gap();
  }

  // The device state an action reads, set as it begins.
  void Before(const TourAction& a) {
    switch (a.type) {
      case 6:
        At(t_, "bluetooth tray none");
        At(t_, "bluetooth radio off");
        break;
      case 7: At(t_, "wifi adapter " + ScriptString(kAdapter) + " D4"); break;
      case 8: At(t_, "power state 0x10000"); break;
      case 9: At(t_, "display orientation 0"); break;
      case 10: At(t_, "ras connections 1"); break;
      default: break;
    }
  }

  // Safe to index without a check only because ReadRule keeps types from 1 to 11.
  static std::string Words(const TourAction& a) {
    static const char* const kinds[12] = {"",           "RunProgram", "SendKey",    "TypeText",        "ActivateWindow",
                                          "CloseForeground", "ToggleBluetooth", "ToggleWifi", "PowerControl",
                                          "RotateScreen", "HangUpConnection", "NativeKeyPress"};
    return kinds[a.type];
  }

  // What the action does, as the trace writes it, between `from` and `to`.
  void Effects(const TourAction& a, const TourBinding& b, const TourWindow& w, int64_t from, int64_t to) {
    auto expect = [&](const std::string& text) { Expect(from, to, text); };
    auto key = [&](long vk, bool up) { expect("keybd_event(" + std::to_string(vk) + ", 0, " + (up ? "0x6" : "0x4") + ", 0)"); };
    switch (a.type) {
      case 1: {
        std::u16string path = a.Text(u"Path"), argument = a.Text(u"Argument");
        if (path.empty()) return Comment("  (no Path: nothing runs)");
        expect("ShellExecuteEx({lpVerb=\"Open\", lpFile=" + trace::QuoteUtf8(text::Narrow(path)) + ", lpParameters=" +
               (argument.empty() ? std::string("NULL") : trace::QuoteUtf8(text::Narrow(argument))) + ", nShow=1})");
        return;
      }
      case 2: {
        long code = a.Number(u"KeyCode"), target = a.Number(u"Target");
        if (code == -1) return Comment("  (KeyCode -1: nothing is sent)");
        static const std::pair<const char16_t*, long> modifiers[5] = {
            {u"Ctrl", 17}, {u"Shift", 16}, {u"Alt", 18}, {u"Win", 91}, {u"RWin", 92}};
        // Modifiers go down in table order and come up in reverse around the key. Ctrl and Shift
        // with C give 17, 16 and 67 down, then 67, 16 and 17 up.
        for (auto& [name, vk] : modifiers)
          if (a.Number(name)) key(vk, false);
        // Target 0 sends the low byte as a key event, target 1 posts the whole code as a message.
        // With any other target only the modifiers are sent.
        if (target == 0) {
          key(code & 0xFF, false);
          key(code & 0xFF, true);
        } else if (target == 1) {
          std::string vk = std::to_string((unsigned long)code);
          expect("PostKeybdMessage(-1, " + vk + ", 0x80, 1, [0x80], [" + vk + "])");
          expect("PostKeybdMessage(-1, " + vk + ", 0x20000, 1, [0x20000], [" + vk + "])");
        }
        for (int m = 4; m >= 0; m--)
          if (a.Number(modifiers[m].first)) key(modifiers[m].second, true);
        return;
      }
      case 3: {
        std::u16string text = a.Text(u"Text");
        long method = a.Number(u"Method");
        if (method == 0) {
          expect("SetClipboardData(13, " + trace::QuoteUtf8(text::Narrow(text)) + ") = 1");
          key(17, false);
          key('V', false);
          return;
        }
        if (method != 1) return;
        size_t cr = text.find(u'\r');
        if (cr != std::u16string::npos) text.erase(cr, 1);  // typing drops the first carriage return
        // Only the first eight characters are expected one by one, to keep the script short. The
        // rest are counted in a comment: a text of 11 gives 3 more.
        for (size_t i = 0; i < text.size() && i < 8; i++) {
          std::string unit = std::to_string((unsigned)text[i]);
          expect("PostKeybdMessage(-1, 0, 0x80, 1, [0x80], [" + unit + "])");
        }
        if (text.size() > 8) Comment("  (and " + std::to_string(text.size() - 8) + " characters more)");
        return;
      }
      case 4: {
        if (a.Text(u"Class").empty() && a.Text(u"Text").empty())
          return expect("SetForegroundWindow(<DesktopExplorerWindow \"Desktop\">)");
        std::string cls = text::Narrow(a.Text(u"Class")), title = text::Narrow(a.Text(u"Text"));
        // A class or title that a rule or an exception also names may belong to a window the tour
        // itself has brought forward, so the window found is not certain and nothing is expected.
        if ((!cls.empty() && Named(cls)) || (!title.empty() && Named(title)))
          return Comment("  (a window of the tour's own answers that search too: which one comes forward is the "
                         "window manager's order)");
        return expect("SetForegroundWindow(" + Found(a)->Traced() + ")");
      }
      case 5:
        if (a.Number(u"Minimize")) return expect("ShowWindow(" + w.Traced() + ", 6)");
        // For a window of the class Explore, key events are expected in place of a message: 92 is
        // held while 117 is pressed and released.
        if (w.cls == "Explore") {
          key(92, false);
          key(117, false);
          key(117, true);
          key(92, true);
          return;
        }
        return expect("SendMessageW(" + w.Traced() + ", 16, 0, 0) = 0");
      // Before has switched the radio off, so the toggle can only turn it on, and Discoverable
      // picks which of the two modes it gets.
      case 6: return expect("BthSetMode(" + std::string(a.Number(u"Discoverable") ? "2" : "1") + ")");
      case 7: return expect("SetDevicePower(" + trace::QuoteUtf8(kAdapter) + ", 1, 0)");
      case 8: {
        static const unsigned long states[3] = {0x100000, 0x200000, 0x800000};  // from on: idle; suspend; reset
        // Any type other than 0, 1 or 2 gives a state of 0 and does not index the table.
        long type = a.Number(u"PowerType");
        return expect("SetSystemPowerState(NULL, " + Hex(type >= 0 && type <= 2 ? states[type] : 0) + ", 0x1000)");
      }
      case 9: {
        long type = a.Number(u"RotationType"), angle = a.Number(u"RotationAngle");
        // Orientations are the values 1, 2 and 4, so angle 3 becomes 4 while 1 and 2 stand for
        // themselves. Anything else means orientation 0, for which the trace leaves the field out.
        unsigned long to = type == 1 ? 4 : type == 0 && angle >= 1 && angle <= 3 ? (angle == 3 ? 4 : (unsigned long)angle) : 0;
        return expect("ChangeDisplaySettingsEx(NULL, {dmSize=192, dmFields=0x800000" +
                      (to == 0 ? std::string() : ", dmDisplayOrientation=" + Hex(to)) + "}, NULL, 0x40000000, NULL) = 0");
      }
      case 10: return expect("RasHangUp(...)");
      case 11:
        expect("HostKeyDown(" + std::to_string(b.index) + ", ...)");
        expect("HostKeyHold(" + std::to_string(b.index) + ", ...)");
        expect("HostKeyUp(" + std::to_string(b.index) + ", ...)");
        return;
      default: return;
    }
  }

  // ----------------------------------------------------------- exceptions

  void Exceptions() {
    const TourBinding* key = nullptr;
    long fn = world::FnKeyOf(keys_);
    // Takes the first active binding that can be pressed by itself: not on the FN layer, inside
    // the key table if there is one, and not the FN key, which passes anyway and would prove
    // nothing.
    for (const TourBinding& b : c_.bindings)
      if (key == nullptr && b.active && !b.fn && b.index >= 0 && (keys_.empty() || (size_t)b.index < keys_.size()) &&
          b.index != fn)
        key = &b;
    static const char* const lists[3] = {"Class", "Text", "Process"};
    for (int l = 0; l < 3; l++)
      for (const std::u16string& entry : c_.exceptions[l]) {
        std::string text = text::Narrow(entry);
        Blank();
        Comment("WindowExceptions\\" + std::string(lists[l]) + " lists " + trace::QuoteUtf8(text));
        // A process entry with a backslash can match no window, because only the part after the
        // last backslash is compared. One without a dot is passed over as well.
        if (text.empty() || (l == 2 && (text.find('\\') != std::string::npos || text.find('.') == std::string::npos))) {
          Comment("  no window's " + std::string(l == 2 ? "process" : l == 0 ? "class" : "title") +
                  " the tour can make matches it");
          continue;
        }
        if (key == nullptr) {
          Comment("  no active binding to press in front of it");
          continue;
        }
        Comment("  in front of its window every key passes: " + KeyWords(*key));
        Tap(*key, nullptr, WindowFor(l, text));
      }
  }

  // Shared by Before and Effects, so that the adapter set up is the one whose power change is
  // expected.
  static constexpr const char* kAdapter = "{98C5250D-C29A-4985-AE5F-AFE5367E5006}\\TOURWLAN";

  const TourConfig& c_;
  const KeyNames& keys_;
  std::string out_;
  // The script's clock in milliseconds: the moment at which the next step begins.
  int64_t t_ = 100;
  std::vector<TourWindow> targets_;
};

}  // namespace

// The configuration lives in this function, so it outlasts the Writer that refers to it. Throws
// std::runtime_error when the files do not read back.
std::string TourScript(const std::vector<ConfigFile>& files, const KeyNames& keys) {
  TourConfig config = ReadConfiguration(files, keys);
  return Writer(config, keys).Script(files);
}

}  // namespace sim
