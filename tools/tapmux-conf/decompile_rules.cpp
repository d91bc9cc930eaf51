#include "tools/tapmux-conf/decompile_parts.h"

#include "tools/tapmux-conf/fields.h"
#include "tools/tapmux-conf/format.h"
#include "tools/scenario/nearest.h"
#include "tools/tapmux-conf/stored_rows.h"
#include "tools/tapmux-conf/toml_text.h"
#include "tools/names/virtual_keys.h"

#include "platform/text/ascii_case.h"
#include "platform/text/utf8.h"

#include <cstdio>

namespace conf {
namespace {

std::vector<std::string> Names(const std::vector<const ValueDef*>& rows) {
  std::vector<std::string> names;
  for (const ValueDef* row : rows) names.push_back(RowName(*row));
  return names;
}

bool Among(const std::u16string& name, const std::vector<const ValueDef*>& rows) {
  for (const ValueDef* row : rows)
    if (SameName(name, row->Name)) return true;
  return false;
}

// Comments for the values of `key` that none of `rows` reads.
void UnreadValues(HKEY key, const std::vector<const ValueDef*>& rows, const std::string& where,
                  const std::string& what, Lines* out) {
  for (const std::u16string& name : ValueNames(key)) {
    if (Among(name, rows)) continue;
    std::string near = sim::Suggestion(text::Narrow(name), Names(rows));
    out->Comment(where, "ignored: value " + Quoted(name) + " (" + DescribeValue(key, name) + "): " + what +
                            (near.empty() ? "" : " (did you mean " + near + "?)"));
  }
}

// A key without a name comes from VirtualKeyWord in the form 0x.., and it stays unquoted so that
// TOML reads it as an integer; a named key becomes a string.
std::string VirtualKeyValue(DWORD code) {
  std::string word = VirtualKeyWord(code);
  return word.compare(0, 2, "0x") == 0 ? word : TomlString(word);
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : ", ") + part;
  return out;
}

// The action's value from its payload's rows: its name, the readable fields
// that fit, the rest by the registry's names.
std::string ActionValue(const ActionForm& form, StoredRows& payload) {
  // The primary field is written even at its default, since it also carries the action's name. It
  // is empty when the stored rows do not fit the field; a `send` with such a key code is then
  // named by `action = "send"`.
  std::string primary = form.primary ? DecompileField(form.fields[0], payload) : "";
  std::vector<std::string> parts;
  for (size_t i = form.primary ? 1 : 0; i < form.fields.size(); i++) {
    // Called before the default check because it also marks the row as used; a field at its
    // default is left out with its row accounted for.
    std::string value = DecompileField(form.fields[i], payload);
    if (!value.empty() && !payload[form.fields[i].row].IsDefault())
      parts.push_back(std::string(form.fields[i].name) + " = " + value);
  }
  for (const std::string& raw : payload.RawFields(false)) parts.push_back(raw);
  if (!primary.empty())
    parts.insert(parts.begin(), TomlKey(form.name) + " = " + primary);
  else if (parts.empty())
    return TomlString(form.name);
  else
    parts.insert(parts.begin(), "action = " + TomlString(form.name));
  return "{ " + Join(parts) + " }";
}

// The TOML value of the action at `path`; empty, with a comment, when the
// module reads no action there.
std::string DecompileAction(const std::u16string& path, const std::string& where, Lines* out) {
  OpenedKey key(path);
  StoredRows head(key.get(), RowsOf(ActionLevel, 0));
  // The first of the rows common to actions is taken as the type, so the table must keep
  // ActionType in front of the others.
  LONG type = (LONG)head.All().front().number;
  const ActionForm* form = FindAction(type);
  std::vector<const ValueDef*> payloadRows;
  // The form is looked up by the full number before it is narrowed to a byte. Type 257 would
  // narrow to 1 and read another action's payload; as it has no form, the payload rows stay empty
  // and its values are reported as unread.
  if (form) payloadRows = RowsOf(ActionLevel, (BYTE)type);
  StoredRows payload(key.get(), payloadRows);
  for (const StoredRows* rows : {&head, &payload})
    for (const std::string& oddity : rows->Oddities()) out->Comment(where, oddity);
  std::vector<const ValueDef*> read = RowsOf(ActionLevel, 0);
  read.insert(read.end(), payloadRows.begin(), payloadRows.end());
  UnreadValues(key.get(), read, where,
               form ? std::string("a ") + form->name + " action reads no such value" : "not a value an action reads",
               out);
  for (const std::u16string& name : SubkeyNames(key.get()))
    out->Comment(where, "ignored: key " + Quoted(name) + ": an action has no subkeys");
  if (form != nullptr) return ActionValue(*form, payload);
  out->Comment(where, "ignored: ActionType " + std::to_string(type) + " is no action (1 to 11)");
  return "";
}

// Keeps the low byte only: 300 is 0x12C and gives "0x2C".
std::string HexByte(DWORD code) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", (unsigned)(code & 0xFF));
  return hex;
}

// Why a window rule's match is written by its registry values; empty when
// it reads as class, title or process.
// The key a match has among Matches.
std::pair<LONG, std::u16string> MatchKey(LONG type, const std::u16string& text) {
  // Process names are folded so that "calc.exe" and "CALC.EXE" count as one match; class and title
  // texts are kept as they stand.
  return {type, type == MatchProcess ? text::AsciiUpper(text) : text};
}

// The range test must come first, because the last test uses `type` as an index into MatchFields.
// `earlier` holds readable matches only, so a rule already written by its registry values does not
// make a later one a duplicate.
std::string Unmatchable(LONG type, const std::u16string& text, const Matches& earlier) {
  if (type < MatchClass || type > MatchProcess) return "MatchType " + std::to_string(type) + " never matches";
  if (text.empty()) return "an empty WindowText never matches";
  if (type == MatchProcess && text.find(u'\\') != std::u16string::npos)
    return "a process rule compares the file name only: a path never matches";
  if (earlier.count(MatchKey(type, text)))
    return "never chosen: an earlier rule matches the same " + std::string(MatchFields()[type].name);
  return "";
}

// `earlier` is used for window rules only, so the fallback may pass null.
void DecompileMatch(StoredRows& rows, const std::string& where, bool window, Matches* earlier,
                    Lines* out) {
  StoredRow& type = rows[TEXT("MatchType")];
  StoredRow& text = rows[TEXT("WindowText")];
  if (!window) {
    if (!type.IsDefault() || !text.IsDefault())
      out->Comment(where, "the fallback rule is never matched: its MatchType and WindowText are read but not used");
    return;
  }
  // Of two rules for the title "Mail", the first gives `title = "Mail"` and enters `earlier`; the
  // second gets the "never chosen" comment, and its unmarked rows are left to RawFields.
  std::string why = Unmatchable((LONG)type.number, text.text, *earlier);
  if (!why.empty()) {
    out->Comment(where, why);
    // A window rule gives its match, by the registry's names at least.
    if (type.IsDefault() && text.IsDefault()) {
      // With both rows at their defaults the raw fields would not show a match, so MatchType is
      // written here and marked to keep it from appearing twice.
      out->fields.push_back("MatchType = " + std::to_string(type.number));
      type.used = true;
    }
    return;
  }
  out->fields.push_back(std::string(MatchFields()[type.number].name) + " = " + TomlText(text.text));
  type.used = text.used = true;
  earlier->insert(MatchKey((LONG)type.number, text.text));
}

void DecompileMode(StoredRows& rows, const std::string& where, Lines* out) {
  StoredRow& mode = rows[TEXT("KeyMode")];
  StoredRow& code = rows[TEXT("KeyMapCode")];
  StoredRow& repeat = rows[TEXT("RepeatKey")];
  StoredRow& interval = rows[TEXT("KeyRepeatInterval")];
  LONG keyMode = (LONG)mode.number;
  // Gestures are what a rule has without KeyMode, so no field is needed. An unknown mode stays
  // unmarked and keeps its number through RawFields.
  if (keyMode == GestureMode) mode.used = true;
  if (keyMode != GestureMode && keyMode != RemapMode)
    out->Comment(where, "KeyMode " + std::to_string(keyMode) + ": the module takes the key and does nothing else");
  if (keyMode != RemapMode) {
    if (!code.IsDefault() || !repeat.IsDefault() || !interval.IsDefault())
      out->Comment(where,
                   "KeyMapCode, RepeatKey and KeyRepeatInterval are read but not used by a rule that does not remap");
    return;
  }
  LONG sent = (LONG)code.number;
  if (sent >= code.def->Low && sent <= code.def->High) {
    out->fields.push_back(std::string(kRemapField) + " = " + VirtualKeyValue(code.number));
    // `remap` stands for both rows, so both are marked. With a code out of range neither is, and
    // both are left to RawFields.
    mode.used = code.used = true;
  } else {
    out->Comment(where, sent == NoKeyMapCode ? "KeyMapCode -1: the key is taken and nothing is sent"
                        : sent == 0          ? "no KeyMapCode (0): the module sends virtual key 0, which is no key"
                                    : "KeyMapCode " + std::to_string(sent) + ": the module sends its low byte, " +
                                          HexByte(code.number));
  }
  // `repeat` holds only the interval and implies RepeatKey 1. An interval stored with RepeatKey 0
  // must therefore stay raw, or compiling the text again would turn repeating on.
  LONG every = (LONG)interval.number;
  if (repeat.number && every >= interval.def->Low && every <= interval.def->High) {
    out->fields.push_back(std::string(kRepeatField) + " = " + std::to_string(every));
    repeat.used = interval.used = true;
  }
}

void DecompileGestures(HKEY key, const std::u16string& path, const std::string& where, LONG keyMode, Lines* out) {
  for (UINT g = 0; g < GestureCount; g++) {
    OpenedKey gesture(path + u"\\" + GestureNames[g]);
    if (!gesture) continue;
    std::string at = where + "\\" + text::Narrow(GestureNames[g]);
    if (keyMode != GestureMode) {
      out->Comment(at, "ignored: a rule that does not run gestures (KeyMode " + std::to_string(keyMode) +
                           ") reads no actions");
      continue;
    }
    std::string value = DecompileAction(path + u"\\" + GestureNames[g], at, out);
    if (!value.empty()) out->fields.push_back(GestureField((int)g) + " = " + value);
  }
  // The loop above asks for known names only; this pass over the stored subkeys finds the others.
  for (const std::u16string& name : SubkeyNames(key)) {
    bool gesture = false;
    for (UINT g = 0; g < GestureCount; g++) gesture = gesture || SameName(name, GestureNames[g]);
    if (!gesture)
      out->Comment(where, "ignored: key " + Quoted(name) + ": a rule's subkeys are Click, DoubleClick and LongPress");
  }
}

}  // namespace

std::string Quoted(const std::u16string& name) { return TomlText(name); }

Lines DecompileRule(const std::u16string& path, const std::string& where, bool window, Matches* earlier) {
  Lines out;
  OpenedKey key(path);
  std::vector<const ValueDef*> ruleRows = RowsOf(RuleLevel, 0);
  StoredRows rows(key.get(), ruleRows);
  for (const std::string& oddity : rows.Oddities()) out.Comment(where, oddity);
  UnreadValues(key.get(), ruleRows, where, "a rule reads no such value", &out);
  DecompileMatch(rows, where, window, earlier, &out);
  StoredRow& processKey = rows[TEXT("ProcessKey")];
  // Marked in either case: zero becomes `pass = true`, and nonzero is what a rule has when the
  // field is left out.
  processKey.used = true;
  if (!processKey.number) out.fields.push_back(std::string(kPassField) + " = true");
  DecompileMode(rows, where, &out);
  for (const std::string& raw : rows.RawFields(false)) out.fields.push_back(raw);
  DecompileGestures(key.get(), path, where, (LONG)rows[TEXT("KeyMode")].number, &out);
  return out;
}

}  // namespace conf
