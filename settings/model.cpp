/*
 * Holds the settings as a registry tree in memory that can be edited, and moves it to and from the
 * registry. Loading makes two copies: Tree takes the edits, Loaded is the reference for HasEdits
 * and RevertModel until ApplyModel writes Tree. Edits go through a Node, a key with its level, and
 * a row of the Values table, which decides what may be read or stored there. CheckModel walks the
 * tree by the same table and reports what does not fit. Nodes and slot texts point into Tree, so
 * they do not outlive its keys.
 */
#include "settings/model.h"

#include "config/key_names.h"
#include "config/registry_values.h"
#include "platform/regfile/reg_buffer.h"
#include "settings/memory.h"
#include "settings/registry_tree.h"

namespace {

const DWORD MostTextChars = StringValueChars - 1;
const WCHAR KeysName[] = TEXT("Keys");
const WCHAR ExceptionsName[] = TEXT("WindowExceptions");
const WCHAR* const ListNames[3] = {TEXT("Class"), TEXT("Text"), TEXT("Process")};
const WCHAR RootName[] = TEXT("Quorvane");

DWORD Length(const WCHAR* text) { return (DWORD)wcslen(text); }

bool IsText(const ValueDef& def) { return def.Kind == StringKind || def.Kind == EscapedKind; }

const TreeValue* ValueOf(const Node& node, DWORD row) {
  return FindValue(node.Key, Values[row].Name, Length(Values[row].Name));
}

// What the loader reads from a number's data through a 4-byte buffer preset
// to `preset`: data of up to 4 bytes replace its low bytes; more give the preset.
LONG LoaderNumber(const TreeValue& value, LONG preset) {
  if (value.Size > 4) return preset;
  BYTE bytes[4] = {(BYTE)preset, (BYTE)(preset >> 8), (BYTE)(preset >> 16), (BYTE)(preset >> 24)};
  // With a preset of 500 (bytes F4 01 00 00) and one stored byte 01, the result is 01 01 00 00, or
  // 257: neither the stored 1 nor the preset.
  memcpy(bytes, value.Data, value.Size);
  return (LONG)((DWORD)bytes[0] | (DWORD)bytes[1] << 8 | (DWORD)bytes[2] << 16 | (DWORD)bytes[3] << 24);
}

// A REG_SZ of at most 1023 characters whose one NUL ends it.
bool PlainText(const TreeValue& value) {
  // Size counts bytes: an empty text is its NUL alone, 2 bytes, and "Foo" takes 8. An odd size
  // cannot be whole characters.
  if (value.Type != REG_SZ || value.Size < 2 || value.Size % 2 != 0) return false;
  DWORD units = value.Size / 2;
  const WCHAR* text = (const WCHAR*)value.Data;
  for (DWORD i = 0; i + 1 < units; i++)
    if (text[i] == 0) return false;
  return text[units - 1] == 0 && units - 1 <= MostTextChars;
}

LONG ActionTypeOf(const TreeKey* key) {
  const TreeValue* value = FindValue(key, TEXT("ActionType"), 10);
  return value != NULL ? LoaderNumber(*value, 0) : 0;
}

bool SetDword(TreeKey* key, const WCHAR* name, LONG number) {
  BYTE bytes[4] = {(BYTE)number, (BYTE)(number >> 8), (BYTE)(number >> 16), (BYTE)(number >> 24)};
  return SetValue(key, name, Length(name), REG_DWORD, bytes, 4);
}

// Turns a list's full registry path into one relative to the tree's root. The 1 skips the
// backslash after RootPath, so the entries of ExceptionPaths have to begin with RootPath.
const WCHAR* ExceptionsPath(int list) { return ExceptionPaths[list] + Length(RootPath) + 1; }

Node NoNode() {
  Node node = {NULL, 0};
  return node;
}

Node NodeOf(TreeKey* key, BYTE level) {
  Node node = {key, level};
  return node;
}

TreeKey* KeysKey(const SettingsModel& model) { return FindSubkey(model.Tree, KeysName, 4); }

// ------------------------------------------------------------ findings

struct Walk {
  FindingVisitor Visit;
  void* Context;
  // The path of the key being checked. Enter lengthens it, and the caller of Enter sets Size back
  // to the value it returned.
  RegBuffer Path;
};

// False means that there was no path text to report with, not that something was found; the
// callers pass it up and the walk stops.
bool Report(Walk& w, FindingKind kind, const WCHAR* name) {
  const WCHAR* path = RegBufferText(w.Path);
  if (path == NULL) return false;
  w.Visit(w.Context, kind, path, name);
  return true;
}

size_t Enter(Walk& w, const TreeKey& key) {
  size_t parent = w.Path.Size;
  if (parent != 0) RegBufferAppendUnit(w.Path, '\\');
  RegBufferAppendUnits(w.Path, key.Name, key.NameLength);
  return parent;
}

// One finding stands for the whole subtree; nothing below an unread key is visited.
bool Unread(Walk& w, const TreeKey& key) {
  size_t parent = Enter(w, key);
  bool reported = Report(w, UnreadKey, NULL);
  w.Path.Size = parent;
  return reported;
}

// The values of `node`: each one the loader does not read there, and each
// one it reads that is stored otherwise.
bool CheckValues(Walk& w, const Node& node) {
  LONG actionType = node.Level == ActionLevel ? ActionTypeOf(node.Key) : 0;
  for (const TreeValue* v = node.Key->Values; v != NULL; v = v->Next) {
    DWORD row = FindRow(node.Level, actionType, v->Name);
    bool reported = true;
    if (row == ValueCount) {
      // Looks again under every action type (-1): a name that belongs to another type is reported
      // as its payload, a name in no type as unknown.
      bool payload = node.Level == ActionLevel && FindRow(ActionLevel, -1, v->Name) != ValueCount;
      reported = Report(w, payload ? OtherPayload : UnknownValue, v->Name);
    } else if (ReadSlot(node, row).State == SlotKept) {
      reported = Report(w, KeptValue, v->Name);
    }
    if (!reported) return false;
  }
  return true;
}

bool IsGesture(const TreeKey& key) {
  for (UINT g = 0; g < GestureCount; g++)
    if (SameName(key.Name, key.NameLength, GestureNames[g], GestureNameLengths[g])) return true;
  return false;
}

bool CheckLeaf(Walk& w, const TreeKey& key, BYTE level);

bool CheckChildren(Walk& w, const TreeKey& key, BYTE level) {
  for (const TreeKey* k = key.Subkeys; k != NULL; k = k->Next) {
    // Under a binding each subkey is a rule, under a rule only the gesture names are read, and
    // under an action nothing is. level + 1 relies on the binding, rule and action levels having
    // consecutive numbers.
    bool read = level == RuleLevel ? IsGesture(*k) : level == BindingLevel;
    bool checked = read ? CheckLeaf(w, *k, (BYTE)(level + 1)) : Unread(w, *k);
    if (!checked) return false;
  }
  return true;
}

bool CheckLeaf(Walk& w, const TreeKey& key, BYTE level) {
  size_t parent = Enter(w, key);
  bool checked = CheckValues(w, NodeOf(const_cast<TreeKey*>(&key), level)) && CheckChildren(w, key, level);
  w.Path.Size = parent;
  return checked;
}

bool CheckKeys(Walk& w, const TreeKey& keys) {
  size_t parent = Enter(w, keys);
  bool checked = true;
  for (const TreeValue* v = keys.Values; v != NULL && checked; v = v->Next) checked = Report(w, UnknownValue, v->Name);
  for (const TreeKey* k = keys.Subkeys; k != NULL && checked; k = k->Next) {
    KeyId id;
    WCHAR canonical[16];
    // Parsing is not enough: a name that parses but differs from its canonical form is reported as
    // unread.
    bool binding = ParseKeyId(k->Name, &id) &&
                   SameName(k->Name, k->NameLength, canonical, CanonicalKeyName(id, canonical));
    checked = binding ? CheckLeaf(w, *k, BindingLevel) : Unread(w, *k);
  }
  w.Path.Size = parent;
  return checked;
}

bool CheckExceptions(Walk& w, const TreeKey& exceptions) {
  size_t parent = Enter(w, exceptions);
  bool checked = true;
  for (const TreeValue* v = exceptions.Values; v != NULL && checked; v = v->Next)
    checked = Report(w, UnknownValue, v->Name);
  for (const TreeKey* k = exceptions.Subkeys; k != NULL && checked; k = k->Next) {
    bool list = false;
    for (int i = 0; i < 3; i++) list = list || SameName(k->Name, k->NameLength, ListNames[i], Length(ListNames[i]));
    if (!list) checked = Unread(w, *k);
    // The values of a list are its entries and so no findings; its subkeys are.
    for (const TreeKey* s = k->Subkeys; list && s != NULL && checked; s = s->Next) {
      size_t listPath = Enter(w, *k);
      checked = Unread(w, *s);
      w.Path.Size = listPath;
    }
  }
  w.Path.Size = parent;
  return checked;
}

}  // namespace

// ------------------------------------------------------------- loading

bool LoadModelFrom(SettingsModel& model, const TreeKey* tree) {
  // Trees the model already holds are overwritten, not freed. With no tree to load, Loaded stays
  // null and the editable tree starts as an empty root.
  model.Loaded = tree != NULL ? CopyKey(tree) : NULL;
  model.Tree = tree != NULL ? CopyKey(tree) : NewKey(RootName, Length(RootName));
  if (model.Tree != NULL && (tree == NULL || model.Loaded != NULL)) return true;
  FreeModel(model);
  return false;
}

bool LoadModel(SettingsModel& model) {
  TreeKey* tree = NULL;
  model.Tree = NULL;
  model.Loaded = NULL;
  if (!ReadRegistryTree(HKEY_LOCAL_MACHINE, RootPath, &tree)) return false;
  bool loaded = LoadModelFrom(model, tree);
  FreeKey(tree);
  return loaded;
}

void FreeModel(SettingsModel& model) {
  FreeKey(model.Tree);
  FreeKey(model.Loaded);
  model.Tree = NULL;
  model.Loaded = NULL;
}

bool HasEdits(const SettingsModel& model) {
  if (model.Loaded == NULL) return model.Tree->Values != NULL || model.Tree->Subkeys != NULL;
  return !SameTree(model.Tree, model.Loaded);
}

bool RevertModel(SettingsModel& model) {
  // Copied before the old tree goes, so that running out of memory keeps the edits. After a
  // success, nodes taken from the old tree are no longer valid.
  TreeKey* tree = model.Loaded != NULL ? CopyKey(model.Loaded) : NewKey(RootName, Length(RootName));
  if (tree == NULL) return false;
  FreeKey(model.Tree);
  model.Tree = tree;
  return true;
}

ApplyResult ApplyModel(SettingsModel& model, const Protocol& protocol) {
  if (!ReplaceRegistryTree(HKEY_LOCAL_MACHINE, RootPath, model.Tree)) return ApplyFailed;
  // The registry is written by now, so a failed copy does not fail the call; Loaded then stays as
  // it was.
  TreeKey* loaded = CopyKey(model.Tree);
  if (loaded != NULL) {
    FreeKey(model.Loaded);
    model.Loaded = loaded;
  }
  return NotifySettingsChanged(protocol) ? Applied : AppliedNoModule;
}

Node SettingsNode(const SettingsModel& model) { return NodeOf(model.Tree, SettingsLevel); }

// --------------------------------------------------------------- values

DWORD FindRow(BYTE level, LONG actionType, const WCHAR* name) {
  DWORD length = Length(name);
  for (DWORD row = 0; row < ValueCount; row++) {
    const ValueDef& def = Values[row];
    if (def.Level != level) continue;
    // Rows with ActionType 0 are shared by all types, and an actionType of -1 accepts the rows of
    // every type. An actionType of 0 finds only the shared rows.
    if (level == ActionLevel && def.ActionType != 0 && actionType != -1 && def.ActionType != actionType) continue;
    if (SameName(def.Name, Length(def.Name), name, length)) return row;
  }
  return ValueCount;
}

bool RowReadAt(const Node& node, DWORD row) {
  if (node.Key == NULL || row >= ValueCount || Values[row].Level != node.Level) return false;
  return node.Level != ActionLevel || Values[row].ActionType == 0 || Values[row].ActionType == ActionTypeOf(node.Key);
}

bool InRange(DWORD row, LONG value) {
  const ValueDef& def = Values[row];
  // Also is one extra value permitted outside Low to High. 0 there means that there is none, so 0
  // itself can be allowed only by the range.
  return (value >= def.Low && value <= def.High) || (def.Also != 0 && value == def.Also);
}

Slot ReadSlot(const Node& node, DWORD row) {
  const ValueDef& def = Values[row];
  Slot slot = {SlotAbsent, def.Default, NULL, 0};
  const TreeValue* value = node.Key != NULL ? ValueOf(node, row) : NULL;
  if (value == NULL) return slot;
  slot.State = SlotKept;
  if (IsText(def)) {
    if (PlainText(*value)) {
      slot.State = SlotShown;
      // Points into the tree's own data, so it must not be used after the value is changed or
      // removed or the model reverted.
      slot.Text = (const WCHAR*)value->Data;
      slot.Length = value->Size / 2 - 1;
    }
    return slot;
  }
  slot.Number = LoaderNumber(*value, def.Default);
  // A number stored in another type or size still gives what the loader makes of its bytes in
  // Number, but only a 4-byte REG_DWORD within the range is SlotShown.
  if (value->Type == REG_DWORD && value->Size == 4 && InRange(row, slot.Number)) slot.State = SlotShown;
  return slot;
}

EditResult SetNumber(const Node& node, DWORD row, LONG value) {
  if (!RowReadAt(node, row) || IsText(Values[row])) return EditNotRead;
  if (!InRange(row, value)) return EditOutOfRange;
  // A new action type first drops the values that belong to the old type alone, which would
  // otherwise turn into OtherPayload findings. Setting the same type again removes nothing. This
  // relies on ActionType being the one numeric action row that all types share.
  if (Values[row].Level == ActionLevel && Values[row].ActionType == 0) {
    LONG old = ActionTypeOf(node.Key);
    for (DWORD r = 0; r < ValueCount && old != value; r++)
      if (Values[r].Level == ActionLevel && Values[r].ActionType != 0 && Values[r].ActionType == old)
        RemoveValue(node.Key, Values[r].Name, Length(Values[r].Name));
  }
  if (Values[row].Kind == FlagKind) value = value != 0;
  return SetDword(node.Key, Values[row].Name, value) ? Edited : EditNoMemory;
}

EditResult SetText(const Node& node, DWORD row, const WCHAR* text, DWORD length) {
  if (!RowReadAt(node, row) || !IsText(Values[row])) return EditNotRead;
  if (length > MostTextChars) return EditTooLong;
  // A NUL inside would make ReadSlot take the stored value as kept and no longer show it.
  for (DWORD i = 0; i < length; i++)
    if (text[i] == 0) return EditOutOfRange;
  // The copy supplies the NUL that text need not have after its length characters; 3 characters
  // are stored as 8 bytes.
  WCHAR* stored = CopyText(text, length);
  if (stored == NULL) return EditNoMemory;
  bool set = SetValue(node.Key, Values[row].Name, Length(Values[row].Name), REG_SZ, (const BYTE*)stored,
                      (length + 1) * sizeof(WCHAR));
  Free(stored);
  return set ? Edited : EditNoMemory;
}

EditResult ClearSlot(const Node& node, DWORD row) {
  if (!RowReadAt(node, row)) return EditNotRead;
  RemoveValue(node.Key, Values[row].Name, Length(Values[row].Name));
  return Edited;
}

// ------------------------------------------------------------ structure

DWORD BindingCapacity(const SettingsModel& model) {
  const TreeKey* keys = KeysKey(model);
  // An upper bound for ListBindings, which stores at most one entry for each subkey.
  return keys != NULL ? SubkeyCount(keys) : 0;
}

DWORD ListBindings(const SettingsModel& model, BindingRef* out, DWORD capacity) {
  const TreeKey* keys = KeysKey(model);
  DWORD stored = 0;
  for (const TreeKey* k = keys != NULL ? keys->Subkeys : NULL; k != NULL; k = k->Next) {
    KeyId id;
    if (!ParseKeyId(k->Name, &id)) continue;
    WCHAR canonical[16];
    // The key listed is the canonically spelt one, whatever spelling led to it; when only another
    // spelling exists, the id is left out. Two spellings of one id meet the duplicate check below.
    TreeKey* key = FindSubkey(keys, canonical, CanonicalKeyName(id, canonical));
    if (key == NULL) continue;
    DWORD at = 0;
    while (at < stored && out[at].Id < id) at++;
    if (at < stored && out[at].Id == id) continue;
    // When out is full, an id past the last is skipped and a smaller one pushes the last out, so
    // the lowest ids remain. With room for 2 and ids ordered like 5 and 9 held, 7 gives at = 1,
    // stored drops to 1, and 5 and 7 result.
    if (stored == capacity) {
      if (at == stored) continue;
      stored--;
    }
    memmove(out + at + 1, out + at, (stored - at) * sizeof(BindingRef));
    out[at].Id = id;
    out[at].Binding = NodeOf(key, BindingLevel);
    stored++;
  }
  return stored;
}

Node FindBinding(const SettingsModel& model, const KeyId& id) {
  const TreeKey* keys = KeysKey(model);
  WCHAR canonical[16];
  DWORD length = CanonicalKeyName(id, canonical);
  return NodeOf(keys != NULL ? FindSubkey(keys, canonical, length) : NULL, BindingLevel);
}

Node AddBinding(SettingsModel& model, const KeyId& id) {
  TreeKey* keys = AddSubkey(model.Tree, KeysName, 4);
  WCHAR canonical[16];
  DWORD length = CanonicalKeyName(id, canonical);
  // Noted before AddSubkey, so that only a new binding gets Active = 1 and is taken out again if
  // that fails; an existing one keeps its own value.
  bool added = keys != NULL && FindSubkey(keys, canonical, length) == NULL;
  TreeKey* key = keys != NULL ? AddSubkey(keys, canonical, length) : NULL;
  if (key == NULL) return NoNode();
  Node binding = NodeOf(key, BindingLevel);
  if (added && SetNumber(binding, FindRow(BindingLevel, 0, TEXT("Active")), 1) != Edited) {
    RemoveSubkey(keys, canonical, length);
    return NoNode();
  }
  return binding;
}

void RemoveBinding(SettingsModel& model, const KeyId& id) {
  TreeKey* keys = KeysKey(model);
  WCHAR canonical[16];
  if (keys != NULL) RemoveSubkey(keys, canonical, CanonicalKeyName(id, canonical));
}

DWORD ListRules(const Node& binding, Node* out, DWORD capacity) {
  DWORD count = 0;
  const TreeKey* fallback = NULL;
  for (const TreeKey* k = binding.Key->Subkeys; k != NULL; k = k->Next)
    if (fallback == NULL && wcscmp(k->Name, FallbackRuleName) == 0) fallback = k;
  // The fallback rule comes first whatever its place in the tree. The count goes on past capacity,
  // so a result above capacity tells the caller that out was too small.
  if (fallback != NULL && count++ < capacity) out[0] = NodeOf(const_cast<TreeKey*>(fallback), RuleLevel);
  for (const TreeKey* k = binding.Key->Subkeys; k != NULL; k = k->Next) {
    if (k == fallback) continue;
    if (count < capacity) out[count] = NodeOf(const_cast<TreeKey*>(k), RuleLevel);
    count++;
  }
  return count;
}

Node AddRule(const Node& binding, const WCHAR* name) {
  DWORD length = Length(name);
  // A registry key name holds at most 255 characters, and a backslash would separate it into two
  // keys.
  if (length == 0 || length >= 256 || wcschr(name, '\\') != NULL) return NoNode();
  return NodeOf(AddSubkey(binding.Key, name, length), RuleLevel);
}

void RemoveRule(const Node& binding, const WCHAR* name) { RemoveSubkey(binding.Key, name, Length(name)); }

Node FindAction(const Node& rule, Gesture gesture) {
  return NodeOf(FindSubkey(rule.Key, GestureNames[gesture], GestureNameLengths[gesture]), ActionLevel);
}

Node SetActionType(const Node& rule, Gesture gesture, LONG actionType) {
  DWORD row = FindRow(ActionLevel, 0, TEXT("ActionType"));
  if (!InRange(row, actionType)) return NoNode();
  // Tells a key made here from one that was there: only the new one is removed when the type
  // cannot be stored.
  bool added = FindSubkey(rule.Key, GestureNames[gesture], GestureNameLengths[gesture]) == NULL;
  Node action = NodeOf(AddSubkey(rule.Key, GestureNames[gesture], GestureNameLengths[gesture]), ActionLevel);
  if (action.Key == NULL) return action;
  if (SetNumber(action, row, actionType) == Edited) return action;
  if (added) RemoveAction(rule, gesture);
  return NoNode();
}

void RemoveAction(const Node& rule, Gesture gesture) {
  RemoveSubkey(rule.Key, GestureNames[gesture], GestureNameLengths[gesture]);
}

Node ExceptionList(const SettingsModel& model, int list) {
  const WCHAR* path = ExceptionsPath(list);
  return NodeOf(FindPath(model.Tree, path, Length(path)), SettingsLevel);
}

bool AddException(SettingsModel& model, int list, const WCHAR* name) {
  DWORD length = Length(name);
  if (length == 0) return false;
  const WCHAR* path = ExceptionsPath(list);
  TreeKey* key = CreatePath(model.Tree, path, Length(path));
  // The entry is the value's name; its data is an empty REG_SZ, just the 2-byte NUL. An entry
  // already there keeps its data.
  const WCHAR empty = 0;
  return key != NULL && (FindValue(key, name, length) != NULL ||
                         SetValue(key, name, length, REG_SZ, (const BYTE*)&empty, sizeof empty));
}

void RemoveException(SettingsModel& model, int list, const WCHAR* name) {
  Node key = ExceptionList(model, list);
  if (key.Key != NULL) RemoveValue(key.Key, name, Length(name));
}

// ------------------------------------------------------------- findings

bool CheckModel(const SettingsModel& model, FindingVisitor visit, void* context) {
  Walk w = {visit, context, RegBuffer()};
  RegBufferInit(w.Path, AppMemory);
  bool checked = CheckValues(w, SettingsNode(model));
  for (const TreeKey* k = model.Tree->Subkeys; k != NULL && checked; k = k->Next) {
    if (SameName(k->Name, k->NameLength, KeysName, 4))
      checked = CheckKeys(w, *k);
    else if (SameName(k->Name, k->NameLength, ExceptionsName, Length(ExceptionsName)))
      checked = CheckExceptions(w, *k);
    else
      checked = Unread(w, *k);
  }
  RegBufferFree(w.Path);
  return checked;
}
