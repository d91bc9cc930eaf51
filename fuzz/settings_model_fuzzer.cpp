// The settings model on arbitrary trees under Software\Quorvane, then
// edited within the table of values' ranges: applied to a registry
// without the tree, the tree it loaded comes back exactly and the module
// loads it to the same configuration; every edit reads back as written; an
// edit never adds a finding (it writes only values the loader reads, as the
// loader reads them); the registry holds what the model holds after Apply.
#include "fuzz/fuzz_check.h"
#include "fuzz/registry_writer.h"
#include "platform/text/utf8.h"
#include "support/loaded_configuration.h"

#include "settings/model.h"
#include "settings/registry_tree.h"

#include "cesim/device.h"
#include "cesim/registry.h"

#include <string>
#include <vector>

namespace {

const WString Root = QuorvaneRoot;

const std::vector<std::string> KeyWords = {"Keys", "WindowExceptions", "Class", "Text", "Process", "*", "games",
                                           "Click", "DoubleClick", "LongPress", "0", "3", "007", "7", "FN+3",
                                           "fn+3", "AB+3", "Extra"};

void Build(FuzzedDataProvider& in) {
  std::vector<WString> keys{Root};
  CreateKey(Root);
  for (int steps = in.ConsumeIntegralInRange<int>(0, 40); steps > 0 && in.remaining_bytes() > 0; steps--) {
    const WString& at = keys[in.ConsumeIntegralInRange<size_t>(0, keys.size() - 1)];
    if (in.ConsumeBool()) {
      WString path = at + u"\\" + text::Widen(KeyWords[in.ConsumeIntegralInRange<size_t>(0, KeyWords.size() - 1)]);
      if (CreateKey(path)) keys.push_back(path);
    } else {
      DWORD type = PickType(in);
      SetValue(at, PickText(in, LoaderValueNames, 20), type, PickData(in, type));
    }
  }
}

size_t Findings(const SettingsModel& model) {
  size_t count = 0;
  FUZZ_CHECK(CheckModel(model, [](void* c, FindingKind, const WCHAR*, const WCHAR*) { ++*(size_t*)c; }, &count),
             "the check has its memory");
  return count;
}

// A number within `row`'s range, mostly; sometimes any.
LONG PickValue(FuzzedDataProvider& in, DWORD row) {
  const ValueDef& def = Values[row];
  if (in.ConsumeIntegralInRange<int>(0, 7) == 0) return (LONG)PickNumber(in);
  if (def.Also != 0 && in.ConsumeBool()) return def.Also;
  return in.ConsumeIntegralInRange<LONG>(def.Low, def.High);
}

// A node of the model to edit: the settings, a binding, a rule or an action.
Node PickNode(FuzzedDataProvider& in, SettingsModel& model) {
  KeyId id = {in.ConsumeIntegralInRange<LONG>(-2, 9), (BYTE)in.ConsumeBool()};
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return SettingsNode(model);
    case 1: return AddBinding(model, id);
    default: break;
  }
  Node binding = AddBinding(model, id);
  if (binding.Key == nullptr) return binding;
  Node rule = AddRule(binding, in.ConsumeBool() ? u"*" : u"games");
  if (rule.Key == nullptr || in.ConsumeBool()) return rule;
  Gesture gesture = (Gesture)in.ConsumeIntegralInRange<int>(0, 2);
  Node action = FindAction(rule, gesture);
  if (action.Key == nullptr || in.ConsumeBool()) action = SetActionType(rule, gesture, in.ConsumeIntegralInRange<LONG>(1, 11));
  return action;
}

void Edit(FuzzedDataProvider& in, SettingsModel& model) {
  Node node = PickNode(in, model);
  if (node.Key == nullptr) return;
  DWORD row = in.ConsumeIntegralInRange<DWORD>(0, ValueCount - 1);
  const ValueDef& def = Values[row];
  if (in.ConsumeIntegralInRange<int>(0, 5) == 0) {
    ClearSlot(node, row);
    if (RowReadAt(node, row)) FUZZ_CHECK(ReadSlot(node, row).State == SlotAbsent, "a cleared value is absent");
    return;
  }
  if (def.Kind == StringKind || def.Kind == EscapedKind) {
    WString text = PickText(in, {"\\Windows\\camera.exe", "a\\nb", ""}, 40);
    if (SetText(node, row, text.c_str(), (DWORD)text.size()) != Edited) return;
    Slot slot = ReadSlot(node, row);
    FUZZ_CHECK(slot.State == SlotShown && WString(slot.Text, slot.Length) == text, "a text reads back");
    return;
  }
  LONG value = PickValue(in, row);
  EditResult result = SetNumber(node, row, value);
  if (result == EditOutOfRange) FUZZ_CHECK(!InRange(row, value), "only a number out of range is refused");
  if (result != Edited) return;
  Slot slot = ReadSlot(node, row);
  FUZZ_CHECK(slot.State == SlotShown, "an edited number is shown");
  FUZZ_CHECK(slot.Number == (def.Kind == FlagKind ? (value != 0) : value), "an edited number reads back");
}

std::string RegistryTree() {
  std::string text = cesim::reg::ExportFile(HKEY_LOCAL_MACHINE, Root);
  return text.empty() ? "REGEDIT4\n" : text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  cesim::Boot();
  Build(in);
  const std::string before = RegistryTree();
  cesim::Shutdown();
  size_t line = 0;
  std::string problem;
  if (!cesim::reg::CheckText(before, &line, &problem)) return 0;  // a value cesim's export cannot write
  const std::string expected = LoadedConfiguration(before);

  cesim::Boot();
  std::string error;
  FUZZ_CHECK(cesim::reg::ImportText(before, "tree.reg", &error), "cesim's export imports");
  // (What the export's text gives back: an odd-sized string of hex bytes is
  // made whole on the way, as Windows makes it.)
  const std::string imported = RegistryTree();
  SettingsModel model;
  FUZZ_CHECK(LoadModel(model), "the model loads");
  size_t found = Findings(model);
  Protocol protocol;
  RegisterProtocol(protocol);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, Root.c_str());
  FUZZ_CHECK(ApplyModel(model, protocol) == AppliedNoModule, "the tree is written");
  const std::string applied = RegistryTree();
  FUZZ_CHECK(applied == imported, "the tree read is the tree written");

  int edits = in.ConsumeIntegralInRange<int>(0, 30);
  for (int i = 0; i < edits; i++) Edit(in, model);
  FUZZ_CHECK(Findings(model) <= found, "an edit adds no finding");
  FUZZ_CHECK(ApplyModel(model, protocol) == AppliedNoModule, "the edits are written");
  TreeKey* written = nullptr;
  FUZZ_CHECK(ReadRegistryTree(HKEY_LOCAL_MACHINE, Root.c_str(), &written), "the registry reads");
  FUZZ_CHECK(!HasEdits(model), "applied");
  SettingsModel reread;
  FUZZ_CHECK(LoadModelFrom(reread, written), "a model of what was written");
  FUZZ_CHECK(Findings(reread) <= found, "what was written adds no finding");
  FreeModel(reread);
  FreeKey(written);
  FreeModel(model);
  cesim::Shutdown();
  FUZZ_CHECK(LoadedConfiguration(applied) == expected, "the module loads the written tree alike");
  return 0;
}
