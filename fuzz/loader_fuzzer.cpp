// The loader on arbitrary registry trees under Software\Quorvane: key names
// of any text and length up to the platform's limit of 255, values of any
// name, type and size (strings with and without their terminator, around
// and beyond the 2048-byte buffer), thousands of keys and rules, keys
// removed, and registry calls failing. After every load the model's
// invariants hold, each key the loader opened is closed again, and a load
// of the same tree without failures gives the same configuration. What a
// configuration owns goes back when it is released (LeakSanitizer).
#include "fuzz/fuzz_check.h"
#include "support/model_view.h"
#include "fuzz/registry_writer.h"
#include "platform/text/utf8.h"
#include "support/loaded_configuration.h"

#include "config/key_names.h"
#include "config/loader.h"
#include "config/publication.h"
#include "device/vibration.h"
#include "tapmux.h"

#include "cesim/device.h"
#include "cesim/registry.h"

#include <string>
#include <vector>

namespace {

const WString Root = QuorvaneRoot;
const WString Keys = Root + u"\\Keys";

const std::vector<std::string> KeyWords = {
    "Keys", "WindowExceptions", "Class", "Text", "Process", "*", "**", " *", "Click",
    "DoubleClick", "LongPress", "0", "1", "2", "3", "12", "007", "7", "FN+3", "fn+3", "FN",
    "FN+", "FN+1+2", "AB+3", "+3", "-1", " 5", "2147483647", "-2147483648", "4294967301",
    "FN+-5", "Fn+0"};

const char* const RegistryCalls[] = {"RegOpenKeyExW", "RegQueryValueExW", "RegEnumKeyExW",
                                     "RegEnumValueW", "RegCloseKey", "CreateThread"};

struct Tree {
  std::vector<WString> keys{Root};
  bool failing = false;  // a registry call was made to fail
};

const WString& PickKey(FuzzedDataProvider& in, const Tree& tree) {
  return tree.keys[in.ConsumeIntegralInRange<size_t>(0, tree.keys.size() - 1)];
}

void AddKey(FuzzedDataProvider& in, Tree& tree) {
  WString path = PickKey(in, tree) + u"\\" + PickText(in, KeyWords, 300);
  if (CreateKey(path)) tree.keys.push_back(path);
}

void AddValue(FuzzedDataProvider& in, Tree& tree) {
  const WString path = PickKey(in, tree);
  WString name = PickText(in, LoaderValueNames, 600);
  DWORD type = PickType(in);
  SetValue(path, name, type, PickData(in, type));
}

// A thousand bindings or more, each with a rule and an action, or one
// binding with as many rules; few inputs ask for it, since it is slow.
bool AddMany(FuzzedDataProvider& in) {
  if (in.ConsumeIntegralInRange<int>(0, 255) != 255) return false;
  size_t count = in.ConsumeIntegralInRange<size_t>(1000, 2000);
  bool rules = in.ConsumeBool();
  for (size_t i = 0; i < count; i++) {
    WString number = text::Widen(std::to_string(rules ? 1 : i));
    WString binding = Keys + u"\\" + (i % 2 && !rules ? u"FN+" : u"") + number;
    WString rule = binding + u"\\" + (rules ? text::Widen("r" + std::to_string(i)) : WString(u"*"));
    SetNumber(binding, u"Active", 1);
    SetNumber(rule, u"ProcessKey", 1);
    SetText(rule, u"WindowText", u"w");
    SetNumber(rule + u"\\Click", u"ActionType", (DWORD)(i % 13));
  }
  return true;
}

void RemoveKey(FuzzedDataProvider& in, Tree& tree) {
  size_t at = in.ConsumeIntegralInRange<size_t>(0, tree.keys.size() - 1);
  if (at == 0) return;
  DeleteTree(tree.keys[at]);
  std::vector<WString> left;
  for (const WString& path : tree.keys)
    if (path.compare(0, tree.keys[at].size(), tree.keys[at]) != 0) left.push_back(path);
  tree.keys = left;
}

void InjectFailure(FuzzedDataProvider& in, Tree& tree) {
  const char* call = RegistryCalls[in.ConsumeIntegralInRange<size_t>(0, std::size(RegistryCalls) - 1)];
  cesim::Fail(call, in.ConsumeIntegralInRange<uint32_t>(1, 64), in.ConsumeBool());
  tree.failing = true;
}

void Build(FuzzedDataProvider& in, Tree& tree) {
  CreateKey(Root);
  while (in.remaining_bytes() > 0) {
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
      case 0:
      case 1:
      case 2: AddKey(in, tree); break;
      case 3:
      case 4:
      case 5:
      case 6: AddValue(in, tree); break;
      case 7:
        if (AddMany(in)) return;
        break;
      case 8: RemoveKey(in, tree); break;
      case 9: InjectFailure(in, tree); break;
    }
  }
}

// Every binding comes from its canonical subkey of "Keys" and has one entry
// per rule subkey, plus the default rule when there is no "*" subkey; with
// no call failing, every entry holds a rule.
WString CanonicalName(const KeyId& id) {
  WCHAR name[16];
  DWORD length = CanonicalKeyName(id, name);
  return WString(name, length);
}

void CheckAgainstRegistry(const Configuration& config) {
  for (DWORD i = 0; i < config.BindingCount; i++) {
    const KeyBinding* binding = config.Bindings[i];
    WString path = Keys + u"\\" + CanonicalName(KeyId{binding->KeyIndex, binding->FnLayer});
    long rules = SubkeyCount(path);
    FUZZ_CHECK(rules >= 0, "a binding comes from its canonical key");
    long expected = rules + (HasSubkey(path, u"*") ? 0 : 1);
    FUZZ_CHECK((long)binding->RuleCount == expected, "one entry per rule subkey, default rule first");
    for (DWORD r = 0; r < binding->RuleCount; r++)
      FUZZ_CHECK(binding->Rules[r] != nullptr, "no empty entry without a failure");
  }
}

bool SameText(const String& a, const String& b) { return Str(a) == Str(b); }

bool SameAction(const Action* a, const Action* b) {
  if (!a || !b) return a == b;
  if (a->ActionType != b->ActionType) return false;
  const auto& pa = a->Payload;
  const auto& pb = b->Payload;
  if (a->ActionType == ActionRunProgram)
    return SameText(pa.RunProgram.Path, pb.RunProgram.Path) &&
           SameText(pa.RunProgram.Argument, pb.RunProgram.Argument);
  if (a->ActionType == ActionTypeText)
    return SameText(pa.TypeText.Text, pb.TypeText.Text) && pa.TypeText.Method == pb.TypeText.Method;
  return true;
}

bool SameRule(const WindowRule* a, const WindowRule* b) {
  if (!a || !b) return a == b;
  if (a->MatchType != b->MatchType || !SameText(a->WindowText, b->WindowText) ||
      a->ProcessKey != b->ProcessKey || a->KeyMode != b->KeyMode || a->KeyMapCode != b->KeyMapCode ||
      a->KeyRepeatInterval != b->KeyRepeatInterval || a->RepeatKey != b->RepeatKey)
    return false;
  for (UINT g = 0; g < GestureCount; g++)
    if (!SameAction(a->GestureActions[g], b->GestureActions[g])) return false;
  return true;
}

void CheckSame(const Configuration& a, const Configuration& b) {
  FUZZ_CHECK(List(a.ClassExceptions) == List(b.ClassExceptions) &&
                 List(a.TextExceptions) == List(b.TextExceptions) &&
                 List(a.ProcessExceptions) == List(b.ProcessExceptions),
             "the same lists from the same tree");
  FUZZ_CHECK(a.BindingCount == b.BindingCount, "the same bindings from the same tree");
  for (DWORD i = 0; i < a.BindingCount; i++) {
    const KeyBinding* binding = a.Bindings[i];
    const KeyBinding* other = b.Bindings[i];
    FUZZ_CHECK(other->KeyIndex == binding->KeyIndex && other->FnLayer == binding->FnLayer &&
                   other->Active == binding->Active && other->RuleCount == binding->RuleCount,
               "the same binding from the same tree");
    for (DWORD r = 0; r < binding->RuleCount; r++)
      FUZZ_CHECK(SameRule(RuleAt(*binding, r), RuleAt(*other, r)), "the same rules");
  }
}

void CheckLoad(const Tree& tree, size_t handlesBefore) {
  const Configuration& config = *CurrentConfiguration();
  FUZZ_CHECK_NO_FAULTS(ConfigurationFaults(config));
  FUZZ_CHECK_NO_FAULTS(FreshPressStateFaults(config));
  if (tree.failing) return;  // a failed RegCloseKey leaves its key open
  CheckAgainstRegistry(config);
  size_t vibration = VibrationThreadHandle ? 1 : 0;
  if (cesim::OpenHandles() != handlesBefore + vibration)
    std::fprintf(stderr, "%zu handles, %zu before, vibration %zu\n%s", cesim::OpenHandles(),
                 handlesBefore, vibration, cesim::reg::Export(HKEY_LOCAL_MACHINE, Root).c_str());
  FUZZ_CHECK(cesim::OpenHandles() == handlesBefore + vibration, "every key opened is closed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  cesim::Boot();
  BeginLoads();
  Tree tree;
  Build(in, tree);
  size_t handles = cesim::OpenHandles();

  if (tree.failing) {
    LoadConfiguration();
    CheckLoad(tree, handles);
    cesim::ClearFailures();
    tree.failing = false;
    handles = cesim::OpenHandles() - (VibrationThreadHandle ? 1 : 0);  // a failed close keeps its key
  }
  LoadConfiguration();
  {
    // A reader keeps the configuration it holds across the reload.
    ConfigReader first;
    FUZZ_CHECK_NO_FAULTS(ConfigurationFaults(*first));
    LoadConfiguration();
    CheckLoad(tree, handles);
    CheckSame(*first, *CurrentConfiguration());
  }
  ClearConfiguration();
  FUZZ_CHECK(CurrentConfiguration()->BindingCount == 0, "a cleared configuration has no bindings");

  EndLoads();
  cesim::Shutdown();
  return 0;
}
