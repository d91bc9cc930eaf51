// tapmux-conf's round trip, both ways, on generated inputs.
// - A readable configuration made of the format's own names, the registry
//   names of the table's rows and slips of both, with values of every kind:
//   either it does not compile, or its .reg file decompiles to a readable
//   form that compiles to the very same file.
// - A registry tree under Software\Quorvane of the loader's value names and
//   others, of any type and size, and keys of any name: it decompiles to a
//   readable form that compiles, to a tree the module loads to the same
//   configuration (support/loaded_configuration.h), which goes round again
//   unchanged.
#include "fuzz/fuzz_check.h"
#include "fuzz/registry_writer.h"
#include "support/loaded_configuration.h"

#include "tools/tapmux-conf/compile.h"
#include "tools/tapmux-conf/decompile.h"
#include "tools/tapmux-conf/format.h"
#include "tools/tapmux-conf/reg_tree.h"
#include "tools/tapmux-conf/toml_text.h"
#include "tools/names/virtual_keys.h"

#include "cesim/device.h"
#include "cesim/registry.h"

#include "platform/text/utf8.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> TextWords = {"", "x", "X", "\\Windows\\camera.exe", "phone.exe", "Phone.EXE",
                                            "a\nb", "a\\nb", "\n\\n", "\r\t\\r\\t", "\\", "'", "\"", "\xC3\xA9",
                                            "Inbox", "-video", "1 a", "*", "#2", "FN+Up"};
const std::vector<std::string> KeyWords = {"Up", "Down", "Camera", "FUNC", "#2", "#-1", "#11", "FN+Up", "FN+#2"};
const std::vector<std::string> KeySlips = {"camera", "FN+", "#x", "A"};
// Slips of a field's name; among them a field given again in quotes (the
// same key to TOML), a dotted name and one deeper than the format reads.
const std::vector<std::string> Slips = {"remapp", "clik", "acton", "ActonType", "Keycode", "keys", "key",
                                        "settings", "when", "active", "action", "\"remap\"", "\"ActionType\"",
                                        "click.ActionType", "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o"};

// The list must not be empty: size() - 1 would wrap round to the largest size_t.
std::string Pick(FuzzedDataProvider& in, const std::vector<std::string>& words) {
  return words[in.ConsumeIntegralInRange<size_t>(0, words.size() - 1)];
}

// The context is printed before the abort, so the generated text can be read beside the crash
// report.
void Check(bool condition, const char* what, const std::string& context) {
  if (condition) return;
  std::fprintf(stderr, "broken: %s\n%s\n", what, context.c_str());
  std::abort();
}

// ------------------------------------------------ readable configurations

class TomlWriter {
 public:
  explicit TomlWriter(FuzzedDataProvider& in) : in_(in) {}

  std::string File() {
    // Three files in four list key names. The line has to come before the tables, since TOML
    // counts a bare key after a header as part of that table.
    if (in_.ConsumeIntegralInRange<int>(0, 3) != 0)
      out_ += "keys = [\"Up\", \"Down\", \"Camera\", \"FUNC\", \"A\", \"A\"]\n";
    // The size is tested between tables, so the last one may carry the text past 4000 bytes.
    while (in_.remaining_bytes() > 0 && out_.size() < 4000) {
      switch (in_.ConsumeIntegralInRange<int>(0, 6)) {
        case 0:
          // TOML refuses a table defined twice, so a repeated draw writes nothing. It has still
          // used up input, which lets the loop end.
          if (tables_.insert("settings").second) Settings();
          break;
        case 1:
          if (tables_.insert("exceptions").second) Exceptions();
          break;
        case 2:
        case 3: Binding(); break;
        // Draws 4 to 6. These need no entry in tables_, because a [[...]] header may repeat and
        // appends another rule to the same key.
        default: WindowRule(); break;
      }
    }
    return out_;
  }

 private:
  std::string Text() {
    // 1100 lies beyond the 1023 units that fit a 2048-byte buffer with a terminator; 8 and 40 are
    // well within it.
    static const size_t Sizes[] = {8, 40, 1100};
    return conf::TomlText(PickText(in_, TextWords, Sizes[in_.ConsumeIntegralInRange<size_t>(0, 2)]));
  }
  std::string Integer() {
    // 4294967295 is the largest DWORD and 4294967296 the first number past it. The index bound 17
    // below goes with the 18 entries here.
    static const int64_t Interesting[] = {0, 1, 2, 3, 7, 11, 38, 90, 100, 254, 255, 270, 300,
                                          -1, 2147483647, 4294967295LL, -2147483648LL, 4294967296LL};
    return std::to_string(in_.ConsumeBool() ? Interesting[in_.ConsumeIntegralInRange<size_t>(0, 17)]
                                            : in_.ConsumeIntegral<int32_t>());
  }
  std::string Bool() { return in_.ConsumeBool() ? "true" : "false"; }
  std::string VirtualKey() {
    // Half the draws (2 and 3) take a known name, a quarter the word for an arbitrary byte and a
    // quarter a number.
    switch (in_.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: return Integer();
      case 1: return conf::TomlString(conf::VirtualKeyWord(in_.ConsumeIntegral<uint8_t>()));
      default: return conf::TomlString(Pick(in_, conf::VirtualKeyNames()));
    }
  }
  std::string Keys() {
    std::string keys;
    for (const ValueDef* modifier : conf::ModifierRows())
      if (in_.ConsumeBool()) keys += text::Narrow(modifier->Name) + "+";
    // A draw of 0, one in eight, ends the combination with nothing, a misspelling or two keys in
    // place of one.
    return conf::TomlString(keys + (in_.ConsumeIntegralInRange<int>(0, 7)
                                        ? conf::VirtualKeyWord(in_.ConsumeIntegral<uint8_t>())
                                        : Pick(in_, {"", "Shft", "A+B"})));
  }
  // Now and then a value of the wrong kind.
  std::string Any() {
    switch (in_.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: return Integer();
      case 1: return Bool();
      case 2: return Text();
      default: return "[1, 2]";
    }
  }
  std::string Value(conf::FieldForm form, const WCHAR* row) {
    // One value in sixteen is of an arbitrary kind. Exhausted input draws the bottom of a range,
    // so testing for the top keeps the values written after that point to the proper kind.
    if (in_.ConsumeIntegralInRange<int>(0, 15) == 15) return Any();
    switch (form) {
      case conf::TextForm:
      case conf::TypedTextForm: return Text();
      case conf::FlagForm:
      case conf::SwitchForm: return Bool();
      case conf::WordsForm: {
        // The starting entry puts a made-up word beside the row's own and keeps the list from
        // being empty for Pick.
        std::vector<std::string> words = {"nonsense"};
        for (const conf::Word& word : *conf::WordsOf(row)) words.push_back(word.word);
        return conf::TomlString(Pick(in_, words));
      }
      case conf::DurationForm: return Integer();
      case conf::KeysForm: return Keys();
      // These are written without quotes, so TOML reads them as integers.
      case conf::DegreesForm: return Pick(in_, {"90", "180", "270", "0", "45"});
    }
    // Reached by a form that the switch does not list.
    return Any();
  }
  std::string RawValue(const ValueDef& row) {
    if (in_.ConsumeIntegralInRange<int>(0, 15) == 15) return Any();
    if (row.Kind == StringKind || row.Kind == EscapedKind) return Text();
    // Only a flag row draws the extra boolean, because && stops early for the others. Half the
    // flags are then written as true or false, the rest as numbers.
    return row.Kind == FlagKind && in_.ConsumeBool() ? Bool() : Integer();
  }
  // The fields of one table, each name once.
  struct Fields {
    std::vector<std::string> lines;
    std::set<std::string> names;
    // The first value of a name stays and later ones are dropped, since TOML refuses a duplicate
    // key. Order therefore matters to callers: once Action has written ActionType, RawFields
    // cannot replace it.
    void Add(const std::string& name, const std::string& value) {
      if (names.insert(name).second) lines.push_back(name + " = " + value);
    }
    std::string Join(const char* separator) const {
      std::string out;
      for (const std::string& line : lines) out += (out.empty() ? "" : separator) + line;
      return out;
    }
  };
  // The registry's names, now and then a slip.
  void RawFields(const std::vector<const ValueDef*>& rows, Fields* fields) {
    // The test of remaining_bytes is what ends this loop on exhausted input, which draws 0, and 0
    // here means another field.
    while (!rows.empty() && in_.remaining_bytes() > 0 && in_.ConsumeIntegralInRange<int>(0, 3) == 0) {
      const ValueDef& row = *rows[in_.ConsumeIntegralInRange<size_t>(0, rows.size() - 1)];
      fields->Add(conf::RowName(row), RawValue(row));
    }
    if (in_.ConsumeIntegralInRange<int>(0, 31) == 31) fields->Add(Pick(in_, Slips), Any());
  }

  std::string Action() {
    const std::vector<conf::ActionForm>& forms = conf::ActionForms();
    const conf::ActionForm& form = forms[in_.ConsumeIntegralInRange<size_t>(0, forms.size() - 1)];
    // A quarter of the actions are just the name as a string; the rest become inline tables.
    if (in_.ConsumeIntegralInRange<int>(0, 3) == 0) return conf::TomlString(form.name);
    Fields fields;
    size_t first = 0;
    // The action is named in one of three ways: 0 by its number, 1 by its name, 2 and 3 by a key
    // called after the form. A form that is not primary is named as for 1 when 2 or 3 is drawn.
    int type = in_.ConsumeIntegralInRange<int>(0, 3);
    if (type == 0) {
      fields.Add("ActionType", std::to_string(form.type));
    } else if (type == 1 || !form.primary) {
      fields.Add("action", conf::TomlString(form.name));
    } else {
      // Relies on a primary form having at least one field. That field's value goes under the
      // form's name, so the loop below starts at 1 and does not write it again under its own name.
      fields.Add(conf::TomlKey(form.name), Value(form.fields[0].form, form.fields[0].row));
      first = 1;
    }
    for (size_t i = first; i < form.fields.size(); i++)
      if (in_.ConsumeBool()) fields.Add(form.fields[i].name, Value(form.fields[i].form, form.fields[i].row));
    RawFields(conf::RowsOf(ActionLevel, (BYTE)form.type), &fields);
    return "{ " + fields.Join(", ") + " }";
  }

  // The fields come by value and may already be partly filled: Binding passes its active line in,
  // so one set of names covers the whole table.
  void RuleFields(bool window, Fields fields) {
    if (window && in_.ConsumeIntegralInRange<int>(0, 7)) {
      fields.Add(Pick(in_, {"class", "title", "process"}), Text());
      if (in_.ConsumeBool()) fields.Add("name", Text());
    }
    if (in_.ConsumeIntegralInRange<int>(0, 3) == 0) fields.Add("pass", Bool());
    // A third of the rules remap and the others take gestures, though the raw fields added below
    // can mix the two.
    if (in_.ConsumeIntegralInRange<int>(0, 2) == 0) {
      fields.Add("remap", VirtualKey());
      if (in_.ConsumeBool()) fields.Add("repeat", Integer());
    } else {
      for (UINT g = 0; g < GestureCount; g++)
        if (in_.ConsumeBool()) fields.Add(conf::GestureField((int)g), Action());
    }
    RawFields(conf::RowsOf(RuleLevel, 0), &fields);
    out_ += fields.Join("\n") + "\n";
  }

  void Settings() {
    Fields fields;
    for (const conf::Field& field : conf::SettingFields())
      if (in_.ConsumeBool()) fields.Add(field.name, Value(field.form, field.row));
    RawFields(conf::RowsOf(SettingsLevel, 0), &fields);
    out_ += "[settings]\n" + fields.Join("\n") + "\n";
  }

  void Exceptions() {
    // The header is written even when all three lists are skipped, so an empty table is tried too.
    out_ += "[exceptions]\n";
    for (const char* list : {"classes", "titles", "processes"}) {
      if (in_.ConsumeBool()) continue;
      // Exhausted input draws 0, which ends the list begun here.
      std::string items;
      while (in_.ConsumeIntegralInRange<int>(0, 2)) items += (items.empty() ? "" : ", ") + Text();
      out_ += std::string(list) + " = [" + items + "]\n";
    }
  }

  std::string Key() {
    return "key." + conf::TomlKey(Pick(in_, in_.ConsumeIntegralInRange<int>(0, 15) == 15 ? KeySlips : KeyWords));
  }

  void Binding() {
    std::string key = Key();
    if (!tables_.insert(key).second) return;
    out_ += "[" + key + "]\n";
    Fields fields;
    if (in_.ConsumeIntegralInRange<int>(0, 3) == 0) fields.Add("active", Bool());
    // Half the bindings get no rule fields in their own table, which then holds the active line or
    // nothing.
    if (in_.ConsumeBool())
      RuleFields(false, fields);
    else
      out_ += fields.Join("\n") + "\n";
  }

  void WindowRule() {
    out_ += "[[" + Key() + ".when]]\n";
    RuleFields(true, Fields());
  }

  FuzzedDataProvider& in_;
  std::string out_;
  std::set<std::string> tables_;
};

void FromToml(FuzzedDataProvider& in) {
  std::string toml = TomlWriter(in).File();
  conf::RegKey tree;
  std::vector<conf::Error> errors;
  if (!conf::Compile(toml, &tree, nullptr, &errors)) {
    // A refusal is a valid outcome, but it has to say why; no round trip follows it.
    Check(!errors.empty(), "a refused file has errors", toml);
    return;
  }
  std::string compiled = conf::RegFile(tree);
  std::string decompiled, error;
  Check(conf::DecompileFile(compiled, "fuzz.reg", conf::KeyTable(), &decompiled, &error), "a compiled file imports",
        toml + error);
  conf::RegKey again;
  Check(conf::Compile(decompiled, &again, nullptr, &errors), "the decompiled form compiles",
        toml + "\n---\n" + decompiled + conf::Describe("decompiled", errors));
  Check(conf::RegFile(again) == compiled, "compile, decompile, compile: the same file", toml + "\n---\n" + decompiled);
}

// ------------------------------------------------------ registry trees

const WString Root = QuorvaneRoot;

// Near pairs such as 5 and 05, FN+2 and fn+2, or Click and click put names that differ by a zero
// or by case into one tree.
const std::vector<std::string> KeyNames = {"Keys", "WindowExceptions", "Class", "Text", "Process", "Other",
                                           "0", "2", "5", "05", "FN+2", "fn+2", "-1", "Camera", "AB+3", "FN",
                                           "*", "**", "1 a", "2 b", "1", "a", "Click", "DoubleClick",
                                           "LongPress", "click", "Tap"};

std::vector<BYTE> Meaningful(FuzzedDataProvider& in, DWORD* type) {
  if (in.ConsumeBool()) {
    *type = REG_DWORD;
    // The number is stored low byte first, as a REG_DWORD is: 300 (0x12C) becomes 2C 01 00 00.
    DWORD value = PickNumber(in);
    return std::vector<BYTE>{(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16), (BYTE)(value >> 24)};
  }
  *type = REG_SZ;
  // The terminator is part of the data, and the size is counted in bytes: "x" gives two units, 4
  // bytes.
  WString text = PickText(in, TextWords, 40) + u'\0';
  const BYTE* bytes = (const BYTE*)text.data();
  return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(WCHAR));
}

// The tree's .reg file, as the registry editor writes it.
std::string BuildTree(FuzzedDataProvider& in) {
  // The simulated device lasts for this call alone. The tree leaves it as text, so nothing stays
  // behind for the next input.
  cesim::Boot();
  std::vector<WString> keys = {Root};
  std::vector<std::string> valueNames = {"Foo", ""};
  for (DWORD i = 0; i < ValueCount; i++) valueNames.push_back(text::Narrow(Values[i].Name));
  CreateKey(Root);
  for (int steps = 0; steps < 96 && in.remaining_bytes() > 0; steps++) {
    // This refers into keys, which push_back below may reallocate. The path is built before that,
    // and the step ends right after it.
    const WString& at = keys[in.ConsumeIntegralInRange<size_t>(0, keys.size() - 1)];
    if (in.ConsumeIntegralInRange<int>(0, 2) == 0) {
      // A .reg file has no way of writing a line break in a key's name.
      WString name = PickText(in, KeyNames, 300);
      // The name a, line break, b becomes axb.
      for (char16_t& c : name)
        if (c == u'\r' || c == u'\n') c = u'x';
      // Only a key that was really created joins the list, so later steps do not build on a
      // refused name.
      WString path = at + u"\\" + name;
      if (CreateKey(path)) keys.push_back(path);
      continue;
    }
    WString name = PickText(in, valueNames, 600);
    DWORD type = REG_NONE;
    // Either branch sets the type along with the data; REG_NONE is just the value before that.
    std::vector<BYTE> data = in.ConsumeBool() ? Meaningful(in, &type) : PickData(in, type = PickType(in));
    SetValue(at, name, type, data);
  }
  std::string reg = cesim::reg::ExportFile(HKEY_LOCAL_MACHINE, Root);
  cesim::Shutdown();
  return reg;
}

void FromRegistry(FuzzedDataProvider& in) {
  conf::KeyTable keys;
  keys.given = in.ConsumeBool();
  // The list has an empty name, one name given twice, and two that look like the #number and FN+
  // spellings of a key.
  if (keys.given) keys.names = {"Up", "Down", "Camera", "", "A", "A", "#3", "FN+x"};
  std::string reg = BuildTree(in);
  std::string toml, error;
  Check(conf::DecompileFile(reg, "fuzz.reg", keys, &toml, &error), "an exported tree imports", error);
  conf::RegKey tree;
  std::vector<conf::Error> errors;
  Check(conf::Compile(toml, &tree, nullptr, &errors), "a decompiled tree compiles",
        toml + conf::Describe("decompiled", errors));
  // The tree may hold values the loader ignores, such as Foo, so the two files need not be equal.
  // What the module loads from each is compared instead.
  std::string compiled = conf::RegFile(tree);
  std::string loaded = LoadedConfiguration(reg), again = LoadedConfiguration(compiled);
  Check(loaded == again, "the module loads the compiled form alike",
        toml + "\n--- from the tree\n" + loaded + "\n--- from the readable form\n" + again);
  // Here the files themselves can be compared, because the starting point is already the
  // compiler's own output.
  std::string decompiled;
  conf::DecompileFile(compiled, "fuzz.reg", keys, &decompiled, &error);
  conf::RegKey round;
  Check(conf::Compile(decompiled, &round, nullptr, &errors) && conf::RegFile(round) == compiled,
        "the compiled form goes round unchanged", toml + "\n---\n" + decompiled);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // FuzzedDataProvider takes integers from the end of the data, so the lowest bit of the last byte
  // chooses the direction. An empty input draws false and tries a tree with nothing but its root
  // key.
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool())
    FromToml(in);
  else
    FromRegistry(in);
  return 0;
}
