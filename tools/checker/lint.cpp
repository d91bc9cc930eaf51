#include "tools/checker/lint.h"

#include "tools/checker/reg_text.h"
#include "tools/names/value_texts.h"
#include "tools/scenario/nearest.h"
#include "tools/simulation/dump.h"
#include "tools/simulation/explain.h"
#include "tools/tapmux-conf/format.h"

#include "cesim/provisioning.h"
#include "cesim/registry.h"
#include "platform/text/trace_format.h"
#include "platform/text/utf8.h"
#include "platform/world/world.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace sim {
namespace {

using reference::Row;

// ------------------------------------------------------- the tree of keys

struct Value {
  std::string name;  // UTF-8
  DWORD type;
  std::vector<BYTE> data;
  size_t file, line;
};

struct Key {
  std::string name;
  size_t file = 0, line = 0;
  std::vector<std::pair<size_t, size_t>> sections;  // (file, line) of each [KEY] line that names it
  std::vector<Value> values;
  std::vector<std::unique_ptr<Key>> children;
};

std::string Fold(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

bool Same(const std::string& a, const std::string& b) { return Fold(a) == Fold(b); }

Key* Child(Key& key, const std::string& name) {
  for (auto& child : key.children)
    if (Same(child->name, name)) return child.get();
  return nullptr;
}

const Value* ValueOf(const Key& key, const std::string& name) {
  for (const Value& v : key.values)
    if (Same(v.name, name)) return &v;
  return nullptr;
}

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// An error about a file's text, or about the files as a whole (line 0).
Finding Made(const std::string& file, size_t line, const std::string& path, const std::string& reason,
             const std::string& fix) {
  Finding f;
  f.file = file;
  f.line = line;
  f.path = path;
  f.reason = reason;
  f.fix = fix;
  return f;
}

// Applies one file's records to the tree of HKEY_LOCAL_MACHINE; returns the
// records that fall under another root, and a finding for each value the
// file sets again where it set it already (the later one wins).
void Apply(Key& machine, const std::vector<cesim::reg::LineRecord>& records, size_t file,
           std::vector<const cesim::reg::LineRecord*>* elsewhere, const std::string& fileName,
           std::vector<Finding>* twice) {
  for (const auto& r : records) {
    if (r.root != HKEY_LOCAL_MACHINE) {
      elsewhere->push_back(&r);
      continue;
    }
    Key* key = &machine;
    Key* parent = nullptr;
    bool gone = false;
    for (const std::u16string& part : r.path) {
      std::string name = text::Narrow(part);
      Key* child = Child(*key, name);
      if (child == nullptr) {
        if (r.kind != cesim::reg::LineRecord::CreateKey) {
          gone = true;
          break;
        }
        key->children.push_back(std::make_unique<Key>());
        child = key->children.back().get();
        child->name = name;
        child->file = file;
        child->line = r.line;
      }
      parent = key;
      key = child;
    }
    if (gone) continue;
    std::string name = text::Narrow(r.name);
    auto& values = key->values;
    auto same = [&](const Value& v) { return Same(v.name, name); };
    switch (r.kind) {
      case cesim::reg::LineRecord::CreateKey: key->sections.push_back({file, r.line}); break;
      case cesim::reg::LineRecord::DeleteKey:
        if (parent != nullptr)
          parent->children.erase(std::find_if(parent->children.begin(), parent->children.end(),
                                              [&](const std::unique_ptr<Key>& k) { return k.get() == key; }));
        break;
      case cesim::reg::LineRecord::SetValue: {
        auto before = std::find_if(values.begin(), values.end(), same);
        if (before != values.end() && before->file == file) {
          std::string path;
          for (const std::u16string& part : r.path) path += (path.empty() ? "" : "\\") + text::Narrow(part);
          Finding f;
          f.file = fileName;
          f.line = r.line;
          f.path = path;
          f.severity = Severity::Warning;
          f.notation = true;
          std::vector<size_t> lines;
          for (auto& [in, line] : key->sections)
            if (in == file) lines.push_back(line);
          f.reason = Quote(name) + " is set again: this value replaces the one of line " + std::to_string(before->line);
          f.fix = "give each value once";
          if (lines.size() > 1)
            f.fix = "the key's section stands at lines " + std::to_string(lines[0]) + " and " +
                    std::to_string(lines[1]) + ": make it one, each value once";
          twice->push_back(f);
        }
        values.erase(std::remove_if(values.begin(), values.end(), same), values.end());
        values.push_back({name, r.type, r.data, file, r.line});
        break;
      }
      case cesim::reg::LineRecord::DeleteValue:
        values.erase(std::remove_if(values.begin(), values.end(), same), values.end());
        break;
    }
  }
}

// ------------------------------------------------------------- the walk

const char kMsNames[][20] = {"KeyPressTimeout", "DoubleClickTimeout", "KeyRepeatInterval"};

std::string Hex8(uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", value);
  return buf;
}

std::string VkWords(long code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%02lx", code & 0xFF);
  return VirtualKeyName((int)(code & 0xFF)) + " (" + buf + ")";
}

// What the module reads from a value of any type: a number through a 4-byte
// buffer preset to `preset`, a string up to its first NUL.
long long ReadNumber(const Value& v, uint32_t preset, bool isUnsigned) {
  uint32_t word = preset;
  if (v.data.size() <= 4)
    for (size_t i = 0; i < v.data.size(); i++) word = (word & ~(0xFFu << (8 * i))) | ((uint32_t)v.data[i] << (8 * i));
  return isUnsigned ? (long long)word : (long long)(int32_t)word;
}

std::string ReadString(const Value& v) {
  if (v.data.size() > 2048) return "";
  std::u16string units;
  for (size_t i = 0; i < v.data.size(); i += 2) {
    char16_t c = (char16_t)(v.data[i] | (i + 1 < v.data.size() ? v.data[i + 1] << 8 : 0));
    if (c == 0) break;
    units += c;
  }
  return text::Narrow(units);
}

bool DecimalNumber(const std::string& text) {
  return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

// What a readable file writes for the allowed values of a numbered choice,
// and a .reg file: "0 (paste) or 1 (type)".
std::string Choices(const std::string& name) {
  static const std::vector<std::pair<std::string, std::string>> fixed = {
      {"MatchType", "0 (class), 1 (title) or 2 (process)"},
      {"KeyMode", "0 (gestures) or 1 (remap)"},
      {"ActionType", "1 to 11, the action types"},
      {"RotationAngle", "1 (90 degrees), 2 (180) or 3 (270)"},
  };
  for (auto& [row, words] : fixed)
    if (row == name) return words;
  std::u16string wide = text::Widen(name);
  const std::vector<conf::Word>* words = conf::WordsOf(wide.c_str());
  if (words == nullptr) return "";
  std::string out;
  for (size_t i = 0; i < words->size(); i++)
    out += std::string(i == 0 ? "" : i + 1 == words->size() ? " or " : ", ") + std::to_string((*words)[i].number) +
           " (" + (*words)[i].word + ")";
  return out;
}

class Walk {
 public:
  Walk(const std::vector<RegistryFile>& files, const KeyNames& keys, const DumpedConfiguration& loaded,
       std::vector<Finding>* out)
      : files_(files), keys_(keys), loaded_(loaded), out_(out) {}

  void Root(const Key& root, const std::string& path) {
    Values(root, path, reference::Rows(SettingsLevel, 0), "at the root");
    for (auto& child : root.children) {
      if (Same(child->name, "WindowExceptions"))
        Exceptions(*child, path + "\\" + child->name);
      else if (Same(child->name, "Keys"))
        KeysKey(*child, path + "\\" + child->name);
      else
        UnknownKey(*child, path, {"WindowExceptions", "Keys"});
    }
  }

 private:
  Finding& Add(Severity severity, size_t file, size_t line, const std::string& path, const std::string& reason,
               const std::string& fix = "") {
    Finding f;
    f.file = files_[file].name;
    f.line = line;
    f.path = path;
    f.reason = reason;
    f.fix = fix;
    f.severity = severity;
    out_->push_back(f);
    return out_->back();
  }

  // A finding about `key` that stands at its value `name` when the key has
  // it (so that a readable file's finding stands at the field that gave it).
  Finding& AddAt(Severity severity, const Key& key, const std::string& name, const std::string& path,
                 const std::string& reason, const std::string& fix = "") {
    const Value* v = ValueOf(key, name);
    Finding& f = v != nullptr ? Add(severity, v->file, v->line, path, reason, fix)
                              : Add(severity, key.file, key.line, path, reason, fix);
    if (v != nullptr) f.value = v->name;
    return f;
  }

  void UnknownKey(const Key& key, const std::string& parent, const std::vector<std::string>& known) {
    std::string near = Suggestion(key.name, known);
    Add(Severity::Error, key.file, key.line, parent + "\\" + key.name,
        "unknown key " + Quote(key.name) + ": the module reads nothing there",
        near.empty() ? "the keys here: " + Listed(known) : "did you mean " + Quote(near) + "?");
  }

  static std::string ReadWhere(const ValueDef& def) {
    if (def.Level == RuleLevel) return "in a rule, a subkey of the binding such as \"*\"";
    if (def.Level == BindingLevel) return "in the binding's own key";
    return std::string("by ") + reference::ActionName(def.ActionType) + ", ActionType " + std::to_string(def.ActionType);
  }

  static std::string Listed(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return list;
  }

  // The values of one key against the rows the module reads there. The
  // range of a value named in `unused` is not checked: the key's other
  // values make the module ignore it.
  void Values(const Key& key, const std::string& path, const std::vector<Row>& rows, const std::string& where,
              const std::vector<Row>& elsewhere = {}, const std::vector<std::string>& unused = {}) {
    std::vector<std::string> known;
    for (const Row& row : rows) known.push_back(row.name);
    for (const Value& v : key.values) {
      const Row* row = nullptr;
      for (const Row& r : rows)
        if (Same(r.name, v.name)) row = &r;
      if (row != nullptr) {
        Check(v, *row, path, std::find(unused.begin(), unused.end(), row->name) == unused.end());
        continue;
      }
      const Row* other = nullptr;
      for (const Row& r : elsewhere)
        if (Same(r.name, v.name)) other = &r;
      if (other != nullptr) {
        Add(Severity::Error, v.file, v.line, path, Quote(v.name) + " is not read " + where + ": ignored",
            "it is read " + ReadWhere(*other->def));
        continue;
      }
      std::string near = Suggestion(v.name, known);
      Add(Severity::Error, v.file, v.line, path, "unknown value " + Quote(v.name) + " " + where + ": ignored",
          near.empty() ? "the values read " + where + ": " + Listed(known) : "did you mean " + Quote(near) + "?");
    }
  }

  // A value of a known name: its type and size, then (when it is used) its
  // number's range.
  void Check(const Value& v, const Row& row, const std::string& path, bool used) {
    const ValueDef& def = *row.def;
    const reference::ValueText* text = reference::TextOf(def);
    bool number = def.Kind == NumberKind || def.Kind == FlagKind;
    if (!number) {
      if (v.type != REG_SZ && v.type != REG_EXPAND_SZ)
        Add(Severity::Error, v.file, v.line, path,
            Quote(v.name) + " is of type " + std::to_string(v.type) + " where a string belongs: read as " +
                trace::QuoteUtf8(ReadString(v)),
            "write " + Quote(v.name) + "=\"...\"");
      else if (v.data.size() > 2048)
        Add(Severity::Error, v.file, v.line, path, Quote(v.name) + " is longer than 2048 bytes: read as the empty string",
            "keep it to 1023 characters");
      return;
    }
    std::string absent = def.Level == SettingsLevel ? "the value in force is kept" : "read as " + std::to_string(def.Default);
    if (v.type == REG_SZ) {
      std::string written = ReadString(v);
      std::string fix = DecimalNumber(written)
                            ? "write " + Quote(v.name) + "=dword:" + Hex8((uint32_t)std::stoul(written))
                            : "write " + Quote(v.name) + "=dword:...";
      if (v.data.size() > 4)
        Add(Severity::Error, v.file, v.line, path,
            Quote(v.name) + " is the string " + trace::QuoteUtf8(written) +
                " where a number belongs: more than 4 bytes, so " + absent,
            fix);
      else
        Add(Severity::Error, v.file, v.line, path,
            Quote(v.name) + " is the string " + trace::QuoteUtf8(written) +
                " where a number belongs: read by its bytes as " +
                std::to_string(ReadNumber(v, (uint32_t)def.Default, def.Unsigned)),
            fix);
      return;
    }
    if (v.type != REG_DWORD || v.data.size() != 4) {
      Add(Severity::Error, v.file, v.line, path,
          Quote(v.name) + " is of type " + std::to_string(v.type) + " with " + std::to_string(v.data.size()) +
              " bytes where a 4-byte number belongs: " +
              (v.data.size() > 4 ? absent : "read as " + std::to_string(ReadNumber(v, (uint32_t)def.Default, def.Unsigned))),
          "write " + Quote(v.name) + "=dword:...");
      return;
    }
    long long value = ReadNumber(v, 0, def.Unsigned);
    if (!used) return;
    if (!reference::InRange(def, value)) {
      std::string outside = text != nullptr ? text->outside : "";
      bool key = row.name == "KeyMapCode" || row.name == "KeyCode";
      if (key) outside = "its low byte is sent, " + VkWords((long)value);
      bool nothing = key && (value & 0xFF) == 0;  // VK 0, which no application acts on
      if (nothing) outside += ", which does nothing";
      std::string choices = Choices(row.name);
      Add((text != nullptr && text->outsideFails) || nothing ? Severity::Error : Severity::Warning, v.file, v.line, path,
          Quote(v.name) + " is " + std::to_string(value) + ", outside " + reference::RangeWords(def) +
              (outside.empty() ? "" : ": " + outside),
          nothing ? (row.name == "KeyCode" ? "write the virtual key, 1 to 254, or -1 to send nothing"
                                           : "write the virtual key the key becomes, 1 to 254, or -1 to send nothing")
          : choices.empty() ? ""
                            : "write " + choices);
      return;
    }
    for (const char* ms : kMsNames) {
      std::string hex = Hex8((uint32_t)value);
      hex.erase(0, std::min(hex.find_first_not_of('0'), hex.size() - 1));
      if (row.name == ms && value >= 0x100 && DecimalNumber(hex) && !cesim::prov::IsDocument(files_[v.file].bytes)) {
        Finding& f = Add(Severity::Warning, v.file, v.line, path,
                         Quote(v.name) + " is dword:" + hex + ", hexadecimal: " + std::to_string(value) + " ms",
                         "for " + hex + " ms write dword:" + Hex8((uint32_t)std::stoul(hex)));
        f.notation = true;
      }
    }
  }

  // A process's file name that can never be the foreground's: a path (the
  // module compares the part after the last backslash) or a name without
  // an extension (every program's file has one). The fix's name, or "".
  static std::string ProcessFault(const std::string& name, std::string* reason) {
    if (name.find('\\') != std::string::npos) {
      *reason = "the path " + trace::QuoteUtf8(name) + " never matches: a process is compared by its file name only";
      return name.substr(name.rfind('\\') + 1);
    }
    if (!name.empty() && name.find('.') == std::string::npos) {
      *reason = trace::QuoteUtf8(name) + " never matches: a process's file name has its extension";
      return name + ".exe";
    }
    return "";
  }

  // What a file name or path holds that no file name does: a control
  // character (a backslash and n in a string made it a line feed); "" for none.
  static std::string ControlIn(const std::string& name, std::string* fix) {
    static const char* const names[] = {"a tab", "a line feed", "a vertical tab", "a form feed", "a carriage return"};
    for (char c : name) {
      if ((unsigned char)c >= 0x20) continue;
      *fix = "write \\\\ for a backslash: \\n and \\r in a string are a line feed and a carriage return";
      return c >= 9 && c <= 13 ? names[c - 9] : "a control character";
    }
    return "";
  }

  // A path or process name that holds a control character: an error at it.
  void PlainName(const Key& key, const std::string& value, const std::string& path, const std::string& what,
                 const std::string& name) {
    std::string fix, control = ControlIn(name, &fix);
    if (control.empty()) return;
    Finding& f = AddAt(Severity::Error, key, value, path,
                       what + " " + trace::QuoteUtf8(name) + " holds " + control + ", which no file name holds", fix);
    if (value.empty()) f.value = name;
  }

  void Exceptions(const Key& key, const std::string& path) {
    if (!key.values.empty())
      Add(Severity::Error, key.values[0].file, key.values[0].line, path,
          "values directly under WindowExceptions are ignored: the lists are its subkeys Class, Text and Process",
          "put each under WindowExceptions\\Class, \\Text or \\Process");
    for (auto& list : key.children) {
      std::string listPath = path + "\\" + list->name;
      if (!Same(list->name, "Class") && !Same(list->name, "Text") && !Same(list->name, "Process")) {
        UnknownKey(*list, path, {"Class", "Text", "Process"});
        continue;
      }
      for (const Value& v : list->values) {
        if (!Same(list->name, "Process")) continue;
        std::string reason, fixed = ProcessFault(v.name, &reason), fix, control = ControlIn(v.name, &fix);
        if (fixed.empty() && control.empty()) continue;
        Finding& f = fixed.empty() ? Add(Severity::Error, v.file, v.line, listPath,
                                         "the process name " + trace::QuoteUtf8(v.name) + " holds " + control +
                                             ", which no file name holds",
                                         fix)
                                   : Add(Severity::Error, v.file, v.line, listPath, reason, "write " + trace::QuoteUtf8(fixed));
        f.value = v.name;
      }
    }
  }

  // ----------------------------------------------------------- bindings

  std::string KeyList() const {
    std::string list;
    for (size_t i = 0; i < keys_.size(); i++)
      list += (i ? ", " : "") + std::to_string(i) + " " + (keys_[i] ? *keys_[i] : "-");
    return list;
  }

  // How the module reads a subkey name of Keys: false when it names no key.
  static bool ReadKeyName(const std::string& name, std::string* canonical, long* index) {
    size_t plus = name.find('+');
    bool fn = plus != std::string::npos;
    if (fn && (plus != 2 || !Same(name.substr(0, 2), "FN"))) return false;
    std::string number = fn ? name.substr(plus + 1) : name;
    size_t at = 0;
    while (at < number.size() && (number[at] == ' ' || (number[at] >= '\t' && number[at] <= '\r'))) at++;
    long long value = 0;
    bool negative = at < number.size() && number[at] == '-';
    if (at < number.size() && (number[at] == '-' || number[at] == '+')) at++;
    for (; at < number.size() && number[at] >= '0' && number[at] <= '9'; at++)
      value = std::min<long long>(value * 10 + (number[at] - '0'), 0x80000000LL);
    *index = (long)std::max<long long>(negative ? -value : std::min<long long>(value, 0x7FFFFFFF), -0x80000000LL);
    *canonical = (fn ? "FN+" : "") + std::to_string(*index);
    return true;
  }

  void KeysKey(const Key& keys, const std::string& path) {
    for (const Value& v : keys.values)
      Add(Severity::Error, v.file, v.line, path, "unknown value " + Quote(v.name) + " under Keys: ignored",
          "bindings are its subkeys: give it in the binding's own key, Keys\\N");
    for (auto& key : keys.children) {
      std::string keyPath = path + "\\" + key->name, canonical;
      long index = 0;
      if (!ReadKeyName(key->name, &canonical, &index)) {
        Add(Severity::Error, key->file, key->line, keyPath, Quote(key->name) + " names no key: the module ignores it",
            "name it by the key's index, N or FN+N" + Named(key->name));
        continue;
      }
      const DumpedBinding* binding = loaded_.Binding(canonical);
      if (!Same(key->name, canonical) || binding == nullptr) {
        Add(Severity::Error, key->file, key->line, keyPath,
            Quote(key->name) + " gives no binding: the module reads it as key " + canonical + ", whose key is Keys\\" +
                canonical,
            "name it by the key's index, N or FN+N" + Named(key->name));
        continue;
      }
      if (!keys_.empty() && (index < 0 || (size_t)index >= keys_.size()))
        Add(Severity::Error, key->file, key->line, keyPath,
            "key " + std::to_string(index) + " is not in the key table (" + std::to_string(keys_.size()) +
                " keys: " + KeyList() + "): the host never offers it",
            "bind a key of the table");
      else if (!keys_.empty() && canonical.compare(0, 3, "FN+") == 0 && world::FnKeyOf(keys_) <= 0)
        Add(Severity::Error, key->file, key->line, keyPath,
            "the key table has no FN key (the last key whose name begins with FUNC, never key 0), so no key takes "
            "the input method to its FN layer and this binding never fires",
            "bind Keys\\" + std::to_string(index) + ", or give the host's FN key a name beginning with FUNC");
      Binding(*key, keyPath, *binding);
    }
  }

  // ", as Keys\6 is Camera" when the name is a key's name.
  std::string Named(const std::string& name) const {
    for (size_t i = 0; i < keys_.size(); i++)
      if (keys_[i] && Same(*keys_[i], name)) return ": Keys\\" + std::to_string(i) + " is " + *keys_[i];
    return "";
  }

  void Binding(const Key& key, const std::string& path, const DumpedBinding& binding) {
    Values(key, path, reference::Rows(BindingLevel, 0), "in a binding", reference::Rows(RuleLevel, 0));
    if (ValueOf(key, "Active") == nullptr)
      Add(Severity::Error, key.file, key.line, path, "no \"Active\": the binding does nothing, every event of the key passes",
          "add \"Active\"=dword:00000001");
    else if (binding.values.Number("Active") &&
             std::none_of(binding.rules.begin(), binding.rules.end(),
                          [](const DumpedRule& r) { return r.values.Number("ProcessKey") != 0; }))
      Add(Severity::Warning, key.file, key.line, path, "the key passes everywhere: no rule has \"ProcessKey\"=dword:00000001");
    for (size_t i = 0; i < binding.rules.size(); i++) {
      const DumpedRule& rule = binding.rules[i];
      const Key* ruleKey = nullptr;
      for (auto& child : key.children)
        if (!rule.name.empty() && Same(child->name, rule.name)) ruleKey = child.get();
      if (ruleKey != nullptr) Rule(*ruleKey, path + "\\" + ruleKey->name, rule, binding, i);
    }
  }

  // ------------------------------------------------------------- rules

  void Rule(const Key& key, const std::string& path, const DumpedRule& rule, const DumpedBinding& binding, size_t at) {
    long mode = rule.values.Number("KeyMode");
    std::vector<std::string> unused;
    if (mode != 1) unused = {"KeyMapCode", "KeyRepeatInterval"};
    else if (!rule.values.Number("RepeatKey")) unused = {"KeyRepeatInterval"};
    Values(key, path, reference::Rows(RuleLevel, 0), "in a rule", reference::Rows(BindingLevel, 0), unused);
    bool fallback = rule.name == reference::FallbackRuleName();
    long match = rule.values.Number("MatchType");
    std::string text = rule.values.Text("WindowText");
    if (!fallback && match >= 0 && match <= 2) Chosen(key, path, binding, at, match, text);
    bool takes = rule.values.Number("ProcessKey") != 0;
    bool acts = mode == 1 || !rule.actions.empty();
    if (!takes && acts)
      AddAt(Severity::Error, key, "ProcessKey", path,
            "\"ProcessKey\" is 0 or absent: the rule passes the key, so it does nothing else",
            "add \"ProcessKey\"=dword:00000001");
    if (mode == 1) Remap(key, path, rule);
    for (auto& child : key.children) {
      bool gesture = false;
      for (int g = 0; g < 3; g++) gesture = gesture || Same(child->name, reference::GestureName(g));
      std::string childPath = path + "\\" + child->name;
      if (!gesture)
        UnknownKey(*child, path, {reference::GestureName(0), reference::GestureName(1), reference::GestureName(2)});
      else if (mode != 0)
        Add(Severity::Error, child->file, child->line, childPath,
            "ignored: a rule in remap mode (KeyMode 1) runs no actions",
            "give the actions to a rule of its own, or leave out the remap");
      else
        Action(*child, childPath, rule);
    }
  }

  // Whether the rule can ever be chosen.
  void Chosen(const Key& key, const std::string& path, const DumpedBinding& binding, size_t at, long match,
              const std::string& text) {
    static const char* const kinds[3] = {"class", "title", "process"};
    std::u16string units = text::Widen(text);
    const Value* written = ValueOf(key, "WindowText");
    bool string = written == nullptr || written->type == REG_SZ || written->type == REG_EXPAND_SZ;
    std::string reason, fixed = match == 2 && string ? ProcessFault(text, &reason) : "";
    if (text.empty()) {
      Add(Severity::Error, key.file, key.line, path, "no WindowText: the rule is never chosen",
          "add \"WindowText\"=\"...\", the class, title or process it is for");
    } else if (match < 2 && units.size() > 63) {
      AddAt(Severity::Error, key, "WindowText", path,
            std::string("a ") + kinds[match] + " of " + std::to_string(units.size()) +
                " characters: only 63 are read, so the rule is never chosen",
            "a window's " + std::string(kinds[match]) + " is read as its first 63 characters: match another way");
    } else if (!fixed.empty()) {
      AddAt(Severity::Error, key, "WindowText", path, reason, "write \"WindowText\"=" + trace::QuoteUtf8(fixed));
    } else if (std::string unused; match == 2 && string && !ControlIn(text, &unused).empty()) {
      PlainName(key, "WindowText", path, "the process name", text);
    } else if (match == 2 && units.size() >= 100) {
      AddAt(Severity::Error, key, "WindowText", path, "a process name of 100 characters or more never matches");
    }
    for (size_t i = 0; i < at; i++) {
      const DumpedRule& earlier = binding.rules[i];
      std::string other = earlier.values.Text("WindowText");
      if (earlier.values.Number("MatchType") == match && !text.empty() &&
          (match == 2 ? Same(other, text) : other == text)) {
        AddAt(Severity::Error, key, "WindowText", path,
              "never chosen: the rule " + Quote(earlier.name) + " before it has the same " + kinds[match] + " " +
                  trace::QuoteUtf8(other),
              "leave it out, or merge it into " + Quote(earlier.name));
        break;
      }
    }
  }

  void Remap(const Key& key, const std::string& path, const DumpedRule& rule) {
    if (ValueOf(key, "KeyMapCode") == nullptr)
      Add(Severity::Error, key.file, key.line, path,
          "a remap without \"KeyMapCode\": the key is taken and VK 0 is sent, so nothing happens",
          "add \"KeyMapCode\"=dword:... (the virtual key), or dword:ffffffff (-1) to take the key and send nothing");
    if (rule.values.Number("RepeatKey") && ValueOf(key, "KeyRepeatInterval") == nullptr)
      AddAt(Severity::Error, key, "RepeatKey", path, "\"RepeatKey\" without \"KeyRepeatInterval\": the key does not repeat",
            "add \"KeyRepeatInterval\"=dword:... (milliseconds between repeats)");
  }

  // ----------------------------------------------------------- actions

  void Action(const Key& key, const std::string& path, const DumpedRule& rule) {
    const Value* typeValue = ValueOf(key, "ActionType");
    const DumpedAction* loaded = nullptr;
    for (auto& a : rule.actions)
      if (Same(a.gesture, key.name)) loaded = &a;
    long type = loaded != nullptr ? loaded->values.Number("ActionType") : 0;
    std::vector<Row> rows = reference::Rows(ActionLevel, 0);
    std::vector<Row> payload = reference::Rows(ActionLevel, (int)type);
    rows.insert(rows.end(), payload.begin(), payload.end());
    std::vector<Row> others;
    for (int t = 1; t <= 11; t++)
      if (t != type)
        for (const Row& r : reference::Rows(ActionLevel, t)) others.push_back(r);
    std::string where = loaded != nullptr ? std::string("by ") + reference::ActionName(type) : "in this action";
    std::vector<std::string> unused;
    if (type == 9 && loaded->values.Number("RotationType") != 0) unused.push_back("RotationAngle");
    Values(key, path, rows, where, others, unused);
    for (auto& child : key.children)
      Add(Severity::Error, child->file, child->line, path + "\\" + child->name,
          "unknown key " + Quote(child->name) + " under an action: the module reads nothing there",
          "an action's values stand in its own key");
    if (typeValue == nullptr) {
      Add(Severity::Error, key.file, key.line, path, "no \"ActionType\": the gesture does nothing",
          "add \"ActionType\"=dword:... (1 to 11)");
      return;
    }
    if (loaded == nullptr) return;  // its ActionType's finding says why
    if (type == 1 && loaded->values.Text("Path").empty())
      AddAt(Severity::Error, key, "Path", path, "a RunProgram without \"Path\": nothing runs",
            "add \"Path\"=\"\\\\Windows\\\\...\"");
    if (type == 1) PlainName(key, "Path", path, "the path", loaded->values.Text("Path"));
    if (type == 2 && ValueOf(key, "KeyCode") == nullptr)
      Add(Severity::Error, key.file, key.line, path, "a SendKey without \"KeyCode\": VK 0 is sent, which does nothing",
          "add \"KeyCode\"=dword:... (the virtual key)");
    if (type == 3) Typed(key, path, *loaded);
    if (Same(key.name, reference::GestureName(1))) {
      bool click = std::any_of(rule.actions.begin(), rule.actions.end(),
                               [](const DumpedAction& a) { return a.gesture == reference::GestureName(0); });
      if (click)
        Add(Severity::Note, key.file, key.line, path,
            "the DoubleClick action delays the rule's Click by DoubleClickTimeout: it runs " + Setting("DoubleClickTimeout") +
                " ms after the release");
    }
  }

  // What a TypeText that types character by character (Method 1) cannot
  // type: the first carriage return, which it drops, and a character past
  // U+FFFF, which goes out as its two UTF-16 halves one after the other.
  void Typed(const Key& key, const std::string& path, const DumpedAction& action) {
    if (action.values.Number("Method") != 1) return;
    std::u16string typed = text::Widen(action.values.Text("Text"));
    if (typed.find(u'\r') != std::u16string::npos)
      AddAt(Severity::Warning, key, "Text", path,
            "the first carriage return is not typed: typing drops it, so that a CR LF line end arrives as one line feed",
            typed.find(u'\n') == std::u16string::npos ? "for the Enter key, send it: a SendKey of VK_RETURN"
                                                      : "write the line break as a line feed alone");
    for (size_t i = 0; i + 1 < typed.size(); i++) {
      if (typed[i] < 0xD800 || typed[i] > 0xDBFF || typed[i + 1] < 0xDC00 || typed[i + 1] > 0xDFFF) continue;
      char code[16], halves[32];
      unsigned point = 0x10000 + (((unsigned)typed[i] - 0xD800) << 10) + ((unsigned)typed[i + 1] - 0xDC00);
      std::snprintf(code, sizeof code, "U+%04X", point);
      std::snprintf(halves, sizeof halves, "U+%04X and U+%04X", (unsigned)typed[i], (unsigned)typed[i + 1]);
      AddAt(Severity::Warning, key, "Text", path,
            trace::QuoteUtf8(text::Narrow(typed.substr(i, 2))) + " (" + code +
                ") lies past U+FFFF: typed, it goes out as its two UTF-16 halves, " + halves +
                ", which a program takes as two broken characters",
            "paste the text (Method 0)");
      break;
    }
  }

  std::string Setting(const std::string& name) const {
    for (auto& s : loaded_.settings)
      if (s.name == name) return s.value;
    return "?";
  }

  const std::vector<RegistryFile>& files_;
  const KeyNames& keys_;
  const DumpedConfiguration& loaded_;
  std::vector<Finding>* out_;
};

// The configuration the module's own load published from the files.
DumpedConfiguration Load(const std::vector<RegistryFile>& files, const KeyNames& keys, const std::string& modulePath) {
  Script script;
  script.keys = keys;
  RunOptions options;
  options.registry = files;
  options.asWindows = true;
  options.modulePath = modulePath;
  std::vector<DumpBlock> blocks = DumpBlocks(Run(script, options).module);
  return blocks.empty() ? DumpedConfiguration() : ReadDump(blocks[0]);
}

// The records of `file` (a provisioning document when `document`), and a
// finding for each line its reader skips, or for a file it reads nothing of.
void ReadFile(const RegistryFile& file, bool document, std::vector<cesim::reg::LineRecord>* records,
              std::vector<Finding>* findings) {
  if (document) {
    size_t line = 0;
    std::string refused;
    if (!cesim::prov::ReadRecords(file.bytes, records, &line, &refused))
      findings->push_back(
          Made(file.name, line, "", "the configuration manager applies nothing from this document: " + refused, ""));
    return;
  }
  std::vector<std::string> skipped;
  if (!cesim::reg::ReadLines(file.bytes, records, &skipped)) {
    findings->push_back(Made(file.name, 0, "", "Windows imports nothing from this file: " +
                                                   skipped.back().substr(skipped.back().find(": ") + 2),
                             "begin it with a line REGEDIT4 or Windows Registry Editor Version 5.00"));
    return;
  }
  for (const std::string& s : skipped)
    findings->push_back(Made(file.name, std::stoul(s), "", "Windows skips this line: " + s.substr(s.find(": ") + 2), ""));
}

}  // namespace

std::vector<Finding> Lint(const std::vector<RegistryFile>& files, const KeyNames& keys,
                          const std::string& modulePath) {
  std::vector<Finding> findings;
  Key machine;
  std::vector<std::vector<cesim::reg::LineRecord>> records(files.size());
  std::vector<const cesim::reg::LineRecord*> elsewhere;
  for (size_t f = 0; f < files.size(); f++) {
    bool document = cesim::prov::IsDocument(files[f].bytes);
    ReadFile(files[f], document, &records[f], &findings);
    size_t before = elsewhere.size();
    Apply(machine, records[f], f, &elsewhere, files[f].name, &findings);
    for (size_t i = before; i < elsewhere.size(); i++) {
      std::string path;
      for (auto& part : elsewhere[i]->path) path += (path.empty() ? "" : "\\") + text::Narrow(part);
      if (Fold(path).rfind(Fold(reference::RootPath()), 0) == 0 && elsewhere[i]->kind == cesim::reg::LineRecord::CreateKey)
        findings.push_back(Made(files[f].name, elsewhere[i]->line, path,
                            "under HKEY_CURRENT_USER: the module reads HKEY_LOCAL_MACHINE only",
                            "write [HKEY_LOCAL_MACHINE\\" + path + "]"));
    }
    if (document) continue;  // the rest is about how a .reg file writes its text
    std::vector<Finding> text = RegTextFindings(files[f], records[f]);
    findings.insert(findings.end(), text.begin(), text.end());
  }
  Key* root = &machine;
  std::string path;
  for (size_t from = 0, slash;; from = slash + 1) {
    slash = reference::RootPath().find('\\', from);
    std::string part = reference::RootPath().substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    root = root != nullptr ? Child(*root, part) : nullptr;
    path += (path.empty() ? "" : "\\") + part;
    if (slash == std::string::npos) break;
  }
  if (root == nullptr) {
    if (!files.empty())
      findings.push_back(Made(files[0].name, 0, "", "no key HKEY_LOCAL_MACHINE\\" + reference::RootPath() +
                                                    ": the module reads nothing from these files",
                          "put the configuration under [HKEY_LOCAL_MACHINE\\" + reference::RootPath() + "]"));
  } else {
    DumpedConfiguration loaded = Load(files, keys, modulePath);
    Walk(files, keys, loaded, &findings).Root(*root, path);
  }
  std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
    auto order = [&](const Finding& x) {
      size_t f = 0;
      while (f < files.size() && files[f].name != x.file) f++;
      return std::make_pair(f, x.line);
    };
    return order(a) < order(b);
  });
  return findings;
}

std::string FindingText(const Finding& f, Severity severity) {
  std::string message = (f.path.empty() ? "" : f.path + ": ") + f.reason + (f.fix.empty() ? "" : " (" + f.fix + ")");
  return DiagnosticText({f.file, f.line, f.column, severity, message});
}

std::string FindingText(const Finding& f) { return FindingText(f, f.severity); }

size_t Count(const std::vector<Finding>& findings, Severity severity) {
  return (size_t)std::count_if(findings.begin(), findings.end(), [&](const Finding& f) { return f.severity == severity; });
}

std::string CountLine(const std::vector<Finding>& findings) {
  auto counted = [](size_t n, const std::string& one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); };
  size_t errors = Count(findings, Severity::Error), warnings = Count(findings, Severity::Warning);
  size_t notes = Count(findings, Severity::Note);
  std::string kinds = errors == 0 ? counted(warnings, "warning")
                      : warnings == 0 ? counted(errors, "error")
                                      : counted(errors, "error") + ", " + counted(warnings, "warning");
  if (errors + warnings == 0) return notes == 0 ? "no findings" : "no findings (and " + counted(notes, "note") + ")";
  return counted(errors + warnings, "finding") + " (" + kinds + ")" + (notes == 0 ? "" : " and " + counted(notes, "note"));
}

std::string KeyTableDifference(const KeyNames& here, const KeyNames& there) {
  auto name = [](const KeyNames& keys, size_t i) {
    return i >= keys.size() ? std::string("no key") : keys[i] && !keys[i]->empty() ? Quote(*keys[i]) : "a key without a name";
  };
  for (size_t i = 0; i < std::max(here.size(), there.size()); i++) {
    std::string a = name(here, i), b = name(there, i);
    if (a != b) return "key " + std::to_string(i) + " is " + a + " here and " + b + " there";
  }
  return "";
}

}  // namespace sim
