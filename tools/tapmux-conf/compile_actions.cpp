#include "tools/tapmux-conf/compile_parts.h"

#include "tools/tapmux-conf/fields.h"
#include "tools/scenario/nearest.h"

namespace conf {
namespace {

const char kAction[] = "action";

std::vector<std::string> ActionNames() {
  std::vector<std::string> names;
  for (const ActionForm& form : ActionForms()) names.push_back(form.name);
  return names;
}

const ActionForm* NamedAction(const Node& node, Context& context) {
  if (node.kind == Node::String)
    if (const ActionForm* form = FindAction(node.text)) return form;
  // Only a string can be misspelled, so other kinds of node get the list of actions but no
  // suggestion.
  std::string near = node.kind == Node::String ? sim::Suggestion(node.text, ActionNames()) : "";
  std::string all;
  for (const std::string& name : ActionNames()) all += (all.empty() ? "" : ", ") + name;
  context.Fail(node.at,
               (node.kind == Node::String ? "unknown action \"" + node.text + "\"" : "an action name is needed") +
                   (near.empty() ? "" : " (did you mean \"" + near + "\"?)") + "; the actions: " + all);
  return nullptr;
}

// The entry of a table that gives the action's type: "action", a shortcut
// (an action's name with its first field's value) or "ActionType".
bool TypeEntry(const Entry& entry) {
  const ActionForm* form = FindAction(entry.key);
  // A shortcut counts only when its form has a primary field, because CompileFields hands the
  // shortcut's value to fields[0].
  return entry.key == kAction || entry.key == "ActionType" || (form != nullptr && form->primary);
}

const ActionForm* TypeOf(const Entry& entry, Context& context) {
  if (entry.key == kAction) return NamedAction(*entry.value, context);
  if (entry.key != "ActionType") return FindAction(entry.key);
  int64_t type = 0;
  const Node& value = *entry.value;
  if (value.kind == Node::Integer && (value.integer < ActionRunProgram || value.integer > ActionNativeKeyPress)) {
    std::string types;
    for (const ActionForm& form : ActionForms()) types += (types.empty() ? "" : ", ") + std::to_string(form.type) + " " + form.name;
    context.Fail(value.at, std::to_string(value.integer) + " is out of range: 1 to 11 (" + types + ")");
    return nullptr;
  }
  if (!ReadInteger(value, ActionRunProgram, ActionNativeKeyPress, &type, context)) return nullptr;
  return FindAction((LONG)type);
}

const ActionForm* TableType(const Node& table, const Entry** typeEntry, Context& context) {
  *typeEntry = nullptr;
  for (const Entry& entry : table.entries) {
    if (!TypeEntry(entry)) continue;
    if (*typeEntry != nullptr) {
      context.Fail(entry.keyAt, "an action has one type: " + (*typeEntry)->key + " (line " +
                                    std::to_string((*typeEntry)->keyAt.line) +
                                    ") gives it already (a gesture runs one action: leave out one of the two)");
      return nullptr;
    }
    *typeEntry = &entry;
  }
  if (*typeEntry == nullptr) {
    std::vector<std::string> names = ActionNames();
    names.push_back(kAction);
    std::string near;
    for (const Entry& entry : table.entries)
      if (near.empty()) near = sim::Suggestion(entry.key, names);
    context.Fail(table.at, "the action names no type: \"toggle-wifi\", { run = '\\Windows\\camera.exe' } or "
                           "{ action = \"close\", minimize = true }" +
                               (near.empty() ? std::string() : " (did you mean " + near + "?)"));
    return nullptr;
  }
  return TypeOf(**typeEntry, context);
}

ValueSet ActionValues(const ActionForm& form) {
  std::vector<const ValueDef*> rows = RowsOf(ActionLevel, 0);
  // Rows filed under 0 come first, then those of this type. The set's rows also decide which
  // registry names RawField accepts.
  for (const ValueDef* row : RowsOf(ActionLevel, (BYTE)form.type)) rows.push_back(row);
  return ValueSet(rows);
}

const Field* FieldNamed(const ActionForm& form, const std::string& name) {
  for (const Field& field : form.fields)
    if (name == field.name) return &field;
  return nullptr;
}

void CompileFields(const Node& table, const Entry& typeEntry, const ActionForm& form, ValueSet& set,
                   Context& context) {
  for (const Entry& entry : table.entries) {
    if (&entry == &typeEntry) {
      // The type entry is compared by address. Its value is a field only in the shortcut form; for
      // "action" and "ActionType" it was used up in TypeOf.
      if (entry.key == form.name) CompileField(form.fields[0], *entry.value, entry.key, entry.keyAt, set, context);
      continue;
    }
    if (const Field* field = FieldNamed(form, entry.key)) {
      CompileField(*field, *entry.value, entry.key, entry.keyAt, set, context);
      continue;
    }
    // Readable names are tried before registry names, and only a key that is neither is reported
    // as unknown.
    if (RawField(entry, set, context)) continue;
    std::vector<std::string> known = RawNames(set);
    for (const Field& field : form.fields) known.push_back(field.name);
    UnknownField(entry, std::string("in a ") + form.name + " action", known, context);
  }
}

}  // namespace

void CompileAction(const Node& node, RegKey* key, Context& context) {
  const ActionForm* form = nullptr;
  const Entry* typeEntry = nullptr;
  if (node.kind == Node::Table)
    form = TableType(node, &typeEntry, context);
  else
    form = NamedAction(node, context);
  if (form == nullptr) return;
  ValueSet set = ActionValues(*form);
  Position at = typeEntry ? typeEntry->keyAt : node.at;
  // ActionType is claimed before the fields are read. For a bare name no field follows, so Write
  // fills the other rows with their table defaults.
  set.Set(TEXT("ActionType"), (DWORD)form->type, typeEntry ? typeEntry->key : form->name, at, context);
  if (typeEntry) CompileFields(node, *typeEntry, *form, set, context);
  set.Write(*key, true);
}

}  // namespace conf
