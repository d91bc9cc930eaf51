// The settings model: the configuration tree under
// HKEY_LOCAL_MACHINE\Software\Quorvane as the application edits it. It
// holds the tree as read and reads and writes every value through the
// loader's own table of values (config/values.h), so names, kinds, ranges
// and defaults are the loader's: an edit writes only a value the loader
// reads, at the level and in the action type that reads it, as a REG_DWORD
// or REG_SZ within the table's range. Whatever else the tree holds (a value or key the loader does not
// read, a value of another type or outside its range) is reported by
// CheckModel and kept as it was: an edit never rewrites it, Apply writes
// only what changed.
//
// Owned by the application's one UI thread.
#pragma once

#include "config/model.h"
#include "config/values.h"
#include "settings/protocol.h"
#include "settings/tree.h"

struct SettingsModel {
  TreeKey* Tree;    // the configuration as edited; never null once loaded
  TreeKey* Loaded;  // as read, for Revert and HasEdits; null when there was none
};

// Reads the registry's tree; false when it could not be read (no memory, a
// registry call that failed): the model is then empty.
bool LoadModel(SettingsModel& model);
// A model of `tree` (copied), as if read from the registry.
bool LoadModelFrom(SettingsModel& model, const TreeKey* tree);
void FreeModel(SettingsModel& model);
bool HasEdits(const SettingsModel& model);
// Drops the edits: the tree as read. False when there is no memory (the
// edits then stay).
bool RevertModel(SettingsModel& model);

enum ApplyResult {
  Applied = 0,        // written, flushed, and the module reloaded
  AppliedNoModule,    // written and flushed; no module runs to reload
  ApplyFailed,        // the registry could not be written; it holds what it held
};
// Writes what changed, flushes, and tells the module; the model then holds
// what was written as loaded.
ApplyResult ApplyModel(SettingsModel& model, const Protocol& protocol);

// A key of the tree with the level it stands at (ValueLevel).
struct Node {
  TreeKey* Key;
  BYTE Level;
};
Node SettingsNode(const SettingsModel& model);

// ------------------------------------------------------------ values

enum SlotState {
  SlotAbsent = 0,  // not stored: the loader gives the default (a setting keeps the one in force)
  SlotShown = 1,   // stored as the application writes it, within the table's range
  SlotKept = 2,    // stored otherwise: shown as the loader reads it, kept as it is
};
struct Slot {
  SlotState State;
  LONG Number;         // numbers and flags: what the loader reads (the default when absent)
  const WCHAR* Text;   // strings, as stored (Shown only); valid until the next edit
  DWORD Length;
};

// The row of the table named `name` at `level` (and for an action's
// payload, of `actionType`); ValueCount when there is none.
DWORD FindRow(BYTE level, LONG actionType, const WCHAR* name);
// Whether `row` is read at `node` (an action's payload rows by its type).
bool RowReadAt(const Node& node, DWORD row);
// Whether the module gives `value` a meaning in `row`.
bool InRange(DWORD row, LONG value);
Slot ReadSlot(const Node& node, DWORD row);

enum EditResult { Edited = 0, EditNotRead, EditOutOfRange, EditTooLong, EditNoMemory };
EditResult SetNumber(const Node& node, DWORD row, LONG value);
// At most StringValueChars - 1 characters (1023).
EditResult SetText(const Node& node, DWORD row, const WCHAR* text, DWORD length);
EditResult ClearSlot(const Node& node, DWORD row);

// ------------------------------------------------------ the structure

// The bindings the loader finds, in KeyId order: each KeyId once, with its
// canonical key. Fills at most `capacity` (the lowest KeyIds) and returns
// how many it filled; BindingCapacity is always enough.
struct BindingRef {
  KeyId Id;
  Node Binding;
};
DWORD BindingCapacity(const SettingsModel& model);
DWORD ListBindings(const SettingsModel& model, BindingRef* out, DWORD capacity);
Node FindBinding(const SettingsModel& model, const KeyId& id);  // Key null when none
// A new binding, active, with no rule; or the one there is.
Node AddBinding(SettingsModel& model, const KeyId& id);
void RemoveBinding(SettingsModel& model, const KeyId& id);

// A binding's rules in the loader's order: the fallback rule "*" first, then
// the others as enumerated. Returns how many there are; fills at most
// `capacity` (SubkeyCount of the binding's key is enough).
DWORD ListRules(const Node& binding, Node* out, DWORD capacity);
Node AddRule(const Node& binding, const WCHAR* name);
void RemoveRule(const Node& binding, const WCHAR* name);

// The action key of a gesture (Key null when none).
Node FindAction(const Node& rule, Gesture gesture);
// The gesture's action set to `actionType` (1 to 11): the payload values of
// the type it had are removed, those of the new type are left to be set.
Node SetActionType(const Node& rule, Gesture gesture, LONG actionType);
void RemoveAction(const Node& rule, Gesture gesture);

// The exception lists: 0 classes, 1 titles, 2 processes; an entry is a
// value name (its data, an empty string, is not read).
bool AddException(SettingsModel& model, int list, const WCHAR* name);
void RemoveException(SettingsModel& model, int list, const WCHAR* name);
// The list's key (Key null when it has none); its values are the entries.
Node ExceptionList(const SettingsModel& model, int list);

// ---------------------------------------------------- what is kept

enum FindingKind {
  UnknownValue = 0,  // a value the loader does not read here
  OtherPayload,      // a payload value of another action type
  KeptValue,         // a value the loader reads, stored otherwise (SlotKept)
  UnreadKey,         // a key the loader does not read (a binding's other spelling, an unknown subkey)
};
// `path` is below the root ("" for the root); `name` is the value's, null for a key.
typedef void (*FindingVisitor)(void* context, FindingKind kind, const WCHAR* path, const WCHAR* name);
// False when there was no memory for the paths.
bool CheckModel(const SettingsModel& model, FindingVisitor visit, void* context);
