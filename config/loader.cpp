// Loading the configuration from HKEY_LOCAL_MACHINE\Software\Quorvane.
//
// A load builds a whole new Configuration aside, in an arena of its own,
// starting from the settings and exception lists in force (an absent value,
// or a missing root key, keeps them), and publishes it in one step. Every
// value is read through the table of values, in its order. Keys are opened
// by their full path, one at a time, and each is closed before the next is
// opened. Paths are composed in full from the enumerated names: nothing is
// truncated. A load that cannot get the memory it needs publishes nothing:
// the configuration in force stays.
//
// What values of an unexpected size give:
// - a number whose data exceed 4 bytes (the registry reports ERROR_MORE_DATA)
//   gives the preset default, whatever the registry left in the buffer; data
//   of fewer than 4 bytes replace only the low bytes of the preset;
// - a string whose data exceed 2048 bytes gives the empty string;
// - a string that fills all 2048 bytes without a terminating NUL is cut to its
//   first 1023 characters; the text taken never extends past the buffer.
// An enumeration index that fails is skipped; a key that is gone while it is
// enumerated (invalid handle, key deleted) ends the enumeration.
#include "config/loader.h"

#include "config/binding_index.h"
#include "config/key_names.h"
#include "config/publication.h"
#include "config/registry_values.h"
#include "config/rule_index.h"
#include "config/text.h"
#include "config/values.h"
#include "device/vibration.h"
#include "explain/explain.h"

namespace {

// The longest path a load composes: the keys path and three names of at
// most 511 characters, with their separators.
const DWORD PathChars = 24 + 3 * NameChars + 16;

// A key path built in place: a child's name is pushed onto its parent's path
// and popped again, so no path is copied.
struct Path {
  WCHAR Chars[PathChars];
  DWORD Length;
};

void SetPath(Path& path, const WCHAR* text) {
  path.Length = (DWORD)wcslen(text);
  memcpy(path.Chars, text, (path.Length + 1) * sizeof(WCHAR));
}

// Appends "\" `name`; returns the length to pop back to.
DWORD Push(Path& path, const WCHAR* name, DWORD length) {
  DWORD parent = path.Length;
  path.Chars[parent] = TEXT('\\');
  memcpy(path.Chars + parent + 1, name, length * sizeof(WCHAR));
  path.Length = parent + 1 + length;
  path.Chars[path.Length] = 0;
  return parent;
}

void Pop(Path& path, DWORD parent) {
  path.Length = parent;
  path.Chars[parent] = 0;
}

HKEY OpenKey(const WCHAR* path) {
  HKEY key = NULL;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key) != ERROR_SUCCESS) return NULL;
  return key;
}

// Names enumerated into an arena, growing by doubling.
struct NameList {
  String* Items;
  DWORD Count;
  DWORD Capacity;
  Arena* Memory;
};

void AppendName(void* context, const WCHAR* name, DWORD length) {
  NameList& list = *static_cast<NameList*>(context);
  if (list.Count == list.Capacity) {
    DWORD capacity = list.Capacity == 0 ? 8 : list.Capacity * 2;
    String* items = AllocateArray<String>(*list.Memory, capacity);
    if (items == NULL) return;
    if (list.Count != 0) memcpy(items, list.Items, list.Count * sizeof(String));
    list.Items = items;
    list.Capacity = capacity;
  }
  list.Items[list.Count++] = CopyString(*list.Memory, name, length);
}

NameList Enumerate(HKEY key, bool subkeys, Arena& memory) {
  NameList list = {NULL, 0, 0, &memory};
  EnumerateNames(key, subkeys, AppendName, &list);
  return list;
}

void ReadString(HKEY key, const ValueDef& def, String& field, Arena& memory) {
  WCHAR text[StringValueChars];
  DWORD length = ReadStringValue(key, def.Name, text);
  if (def.Kind == EscapedKind) ConvertTextEscapes(text, &length);
  field = CopyString(memory, text, length);
}

// Where the rows of each level, and of each action type's payload, begin
// in the table of values, which is in that order; made once per load.
struct ValueRows {
  BYTE First[4 * 16 + 1];  // level * 16 + action type; one past: the end
};

DWORD Order(const ValueDef& def) { return def.Level * 16u + def.ActionType; }

void FindRows(ValueRows& rows) {
  DWORD row = 0;
  for (DWORD order = 0; order <= 4 * 16; order++) {
    while (row < ValueCount && Order(Values[row]) < order) row++;
    rows.First[order] = (BYTE)row;
  }
}

// Reads the values of `level` (and, for an action's payload, of its type)
// into `record`. Settings are preset to the values in force, everything
// else to its default.
void ReadValues(HKEY key, const ValueRows& rows, BYTE level, BYTE actionType, void* record,
                Arena& memory) {
  DWORD order = level * 16u + actionType;
  for (DWORD i = rows.First[order]; i < rows.First[order + 1]; i++) {
    const ValueDef& def = Values[i];
    BYTE* field = (BYTE*)record + def.Offset;
    if (def.Kind == StringKind || def.Kind == EscapedKind) {
      ReadString(key, def, *(String*)field, memory);
      continue;
    }
    DWORD preset = level == SettingsLevel ? *(DWORD*)field : (DWORD)def.Default;
    DWORD value = ReadNumber(key, def.Name, preset);
    if (def.Kind == FlagKind)
      *field = value != 0;
    else
      *(DWORD*)field = value;
  }
}

// The action of one gesture; null when its key is missing or its type is
// not 1 to 11.
Action* LoadAction(const Path& path, const ValueRows& rows, Arena& memory) {
  HKEY key = OpenKey(path.Chars);
  if (!key) return NULL;
  Action head;
  ReadValues(key, rows, ActionLevel, 0, &head, memory);
  Action* action = NULL;
  if (head.ActionType >= ActionRunProgram && head.ActionType <= ActionNativeKeyPress)
    action = (Action*)Allocate(memory, sizeof(Action));
  if (action != NULL) {
    action->ActionType = head.ActionType;
    ReadValues(key, rows, ActionLevel, (BYTE)head.ActionType, &action->Payload, memory);
  }
  RegCloseKey(key);
  return action;
}

WindowRule* LoadRule(Path& path, const ValueRows& rows, KeyBinding* owner, Arena& memory) {
  HKEY key = OpenKey(path.Chars);
  if (!key) return NULL;
  WindowRule* rule = (WindowRule*)Allocate(memory, sizeof(WindowRule));
  if (rule == NULL) {
    RegCloseKey(key);
    return NULL;
  }
  ReadValues(key, rows, RuleLevel, 0, rule, memory);
  rule->Owner = owner;
  RegCloseKey(key);
  if (rule->KeyMode != GestureMode) return rule;
  for (UINT g = 0; g < GestureCount; g++) {
    DWORD parent = Push(path, GestureNames[g], GestureNameLengths[g]);
    rule->GestureActions[g] = LoadAction(path, rows, memory);
    Pop(path, parent);
  }
  return rule;
}

bool IsFallback(const String& name) { return wcscmp(name.Chars, FallbackRuleName) == 0; }

// Moves "*" to the front of the rule names; false when there is none, so
// entry 0 is left for the default rule.
bool FallbackFirst(NameList& names) {
  for (DWORD i = 0; i < names.Count; i++) {
    if (!IsFallback(names.Items[i])) continue;
    String fallback = names.Items[i];
    memmove(names.Items + 1, names.Items, i * sizeof(String));
    names.Items[0] = fallback;
    return true;
  }
  return false;
}

// The binding whose key is `path`; null when its key cannot be opened.
KeyBinding* LoadBindingAt(const KeyId& id, Path& path, const ValueRows& rows, Configuration& config,
                          Arena& scratch) {
  HKEY key = OpenKey(path.Chars);
  if (!key) return NULL;
  KeyBinding* binding = (KeyBinding*)Allocate(config.Memory, sizeof(KeyBinding));
  if (binding == NULL) {
    RegCloseKey(key);
    return NULL;
  }
  binding->KeyIndex = id.KeyIndex;
  binding->FnLayer = id.FnLayer;
  ReadValues(key, rows, BindingLevel, 0, binding, config.Memory);
  NameList names = Enumerate(key, true, scratch);
  RegCloseKey(key);

  bool hasFallback = FallbackFirst(names);
  binding->RuleCount = (hasFallback ? 0 : 1) + names.Count;
  binding->Rules = AllocateArray<WindowRule*>(config.Memory, binding->RuleCount);
  if (binding->Rules == NULL) return binding;
  DWORD next = 0;
  if (!hasFallback) {
    WindowRule* fallback = (WindowRule*)Allocate(config.Memory, sizeof(WindowRule));
    if (fallback != NULL) MakeDefaultRule(*fallback, binding);
    binding->Rules[next++] = fallback;
  }
  for (DWORD i = 0; i < names.Count; i++) {
    DWORD parent = Push(path, names.Items[i].Chars, names.Items[i].Length);
    binding->Rules[next++] = LoadRule(path, rows, binding, config.Memory);
    IF_EXPLAINING(NameRule(binding->Rules[next - 1], names.Items[i], config.Memory));
    Pop(path, parent);
  }
  IndexRules(*binding, config.Memory);
  return binding;
}

// One binding, under `path` (the keys path, and then back to it); null when
// its key cannot be opened.
KeyBinding* LoadBinding(const KeyId& id, Path& path, const ValueRows& rows, Configuration& config,
                        Arena& scratch) {
  WCHAR name[16];
  DWORD keys = Push(path, name, CanonicalKeyName(id, name));
  KeyBinding* binding = LoadBindingAt(id, path, rows, config, scratch);
  Pop(path, keys);
  return binding;
}

// The KeyIds of the subkey names of "Keys", in order, each once.
struct KeyIdList {
  KeyId* Items;
  DWORD Count;
};

bool Seen(const KeyIdList& ids, const KeyId& id, DWORD* table, DWORD mask) {
  for (DWORD slot = ((DWORD)id.KeyIndex * 2654435761u ^ id.FnLayer) & mask;; slot = (slot + 1) & mask) {
    if (table[slot] == 0) {
      table[slot] = ids.Count + 1;
      return false;
    }
    if (ids.Items[table[slot] - 1] == id) return true;
  }
}

KeyIdList ReadKeyIds(Arena& scratch) {
  KeyIdList ids = {NULL, 0};
  HKEY key = OpenKey(KeysPath);
  if (!key) return ids;
  NameList names = Enumerate(key, true, scratch);
  RegCloseKey(key);
  DWORD slots = 4;
  while (slots < names.Count * 2) slots *= 2;
  DWORD* table = AllocateArray<DWORD>(scratch, slots);
  ids.Items = AllocateArray<KeyId>(scratch, names.Count);
  if (table == NULL || ids.Items == NULL) return ids;
  for (DWORD i = 0; i < names.Count; i++) {
    KeyId id;
    if (!ParseKeyId(names.Items[i].Chars, &id)) continue;
    if (!Seen(ids, id, table, slots - 1)) ids.Items[ids.Count++] = id;
  }
  return ids;
}

void LoadBindings(Configuration& config, const ValueRows& rows, Arena& scratch) {
  KeyIdList ids = ReadKeyIds(scratch);
  config.Bindings = AllocateArray<KeyBinding*>(config.Memory, ids.Count);
  if (config.Bindings == NULL) return;
  Path path;
  SetPath(path, KeysPath);
  for (DWORD i = 0; i < ids.Count; i++) {
    KeyBinding* binding = LoadBinding(ids.Items[i], path, rows, config, scratch);
    if (binding != NULL) config.Bindings[config.BindingCount++] = binding;
  }
  config.Presses = AllocateArray<PressState>(config.Memory, config.BindingCount);
  for (DWORD i = 0; config.Presses != NULL && i < config.BindingCount; i++) config.Presses[i].Idle = 1;
  IndexBindings(config);
}

StringList CopyList(const StringList& list, Arena& memory) {
  StringList copy = {AllocateArray<String>(memory, list.Count), 0};
  for (DWORD i = 0; copy.Items != NULL && i < list.Count; i++)
    copy.Items[copy.Count++] = CopyString(memory, list.Items[i].Chars, list.Items[i].Length);
  return copy;
}

// An exception list: the value names of its key; empty without the key.
StringList ReadExceptions(const WCHAR* path, Arena& memory) {
  StringList list = {NULL, 0};
  HKEY key = OpenKey(path);
  if (!key) return list;
  NameList names = Enumerate(key, false, memory);
  RegCloseKey(key);
  list.Items = names.Items;
  list.Count = names.Count;
  return list;
}

StringList* ExceptionList(Configuration& config, int which) {
  StringList* lists[3] = {&config.ClassExceptions, &config.TextExceptions, &config.ProcessExceptions};
  return lists[which];
}
const StringList& ExceptionList(const Configuration& config, int which) {
  return *ExceptionList(const_cast<Configuration&>(config), which);
}

// A configuration with the settings and lists in force and empty tables;
// null when there is no memory for it.
Configuration* EmptyTablesFromCurrent() {
  const Configuration& current = *CurrentConfiguration();
  Configuration* next = (Configuration*)LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(Configuration));
  if (next == NULL) return NULL;
  next->Settings = current.Settings;
  for (int i = 0; i < 3; i++)
    *ExceptionList(*next, i) = CopyList(ExceptionList(current, i), next->Memory);
  IndexBindings(*next);
  return next;
}

// Publishes `next` unless its memory ran out, which keeps the
// configuration in force; true when it was published.
bool PublishIfWhole(Configuration* next, const Arena& scratch) {
  if (next->Memory.Failed || scratch.Failed) {
    FreeConfiguration(next);
    return false;
  }
  PublishConfiguration(next);
  return true;
}

}  // namespace

// The first \r, \n and \t are found in one pass: converting one never makes
// or breaks another (each starts with its own backslash and none turns into
// a backslash), so converting them in this order or all at once is alike.
void ConvertTextEscapes(WCHAR* text, DWORD* length) {
  const WCHAR letters[3] = {TEXT('r'), TEXT('n'), TEXT('t')};
  const WCHAR controls[3] = {TEXT('\r'), TEXT('\n'), TEXT('\t')};
  DWORD first[3] = {*length, *length, *length};
  bool any = false;
  for (const WCHAR* slash = wcschr(text, TEXT('\\')); slash != NULL; slash = wcschr(slash + 1, TEXT('\\'))) {
    DWORD i = (DWORD)(slash - text);
    for (int e = 0; e < 3; e++) {
      if (text[i + 1] != letters[e] || first[e] != *length) continue;
      first[e] = i;
      any = true;
    }
  }
  if (!any) return;
  DWORD out = 0;
  for (DWORD i = 0; i < *length; i++) {
    int e = 0;
    while (e < 3 && first[e] != i) e++;
    if (e < 3) {
      text[out++] = controls[e];
      i++;
    } else {
      text[out++] = text[i];
    }
  }
  text[out] = 0;
  *length = out;
}

void ClearConfiguration() {
  Configuration* next = EmptyTablesFromCurrent();
  Arena none = {NULL, NULL, 0, FALSE};
  if (next != NULL) PublishIfWhole(next, none);
}

void LoadConfiguration() {
  Configuration* next = EmptyTablesFromCurrent();
  if (next == NULL) return;
  Arena scratch = {NULL, NULL, 0, FALSE};
  HKEY root = OpenKey(RootPath);
  if (!root) {
    PublishIfWhole(next, scratch);
    IF_EXPLAINING(ExplainLoad());
    return;
  }
  ValueRows rows;
  FindRows(rows);
  ReadValues(root, rows, SettingsLevel, 0, &next->Settings, next->Memory);
  IF_EXPLAINING(NoteSettingsFound(root));
  RegCloseKey(root);
  for (int i = 0; i < 3; i++) *ExceptionList(*next, i) = ReadExceptions(ExceptionPaths[i], next->Memory);
  LoadBindings(*next, rows, scratch);
  GlobalSettings settings = next->Settings;
  bool published = PublishIfWhole(next, scratch);
  FreeArena(scratch);
  IF_EXPLAINING(ExplainLoad());
  if (!published) return;
  if (settings.VibrateOnKeyPress || settings.VibrateOnAction)
    StartVibrationThread();
  else
    StopVibrationThread();
}
