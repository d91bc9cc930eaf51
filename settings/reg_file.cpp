/*
 * Converts the settings tree to registry-file text and back, and lists how two trees differ.
 * Export walks the tree depth first into one text buffer. Import applies the file's operations,
 * through OnOp, to a copy of the current tree, so a refused file leaves the current one untouched;
 * the copy is handed over in the plan only when nothing was refused. ListChanges compares two such
 * trees without altering either.
 */
#include "settings/reg_file.h"

#include "config/values.h"
#include "platform/regfile/reg_reader.h"
#include "platform/regfile/reg_writer.h"
#include "settings/memory.h"

const WCHAR ExportedRoot[] = TEXT("HKEY_LOCAL_MACHINE\\Software\\Quorvane");

namespace {

// Levels below the root; ImportRefusal's text repeats the number, so change both together.
const DWORD MostDepth = 32;

DWORD Length(const WCHAR* text) { return (DWORD)wcslen(text); }

// ------------------------------------------------------------- export

bool ExportKey(const TreeKey& key, RegBuffer& path, RegBuffer& text) {
  RegWriteKey(text, RegBufferUnits(path), RegBufferUnitCount(path));
  for (const TreeValue* v = key.Values; v != NULL; v = v->Next)
    RegWriteValue(text, v->Name, v->NameLength, v->Type, v->Data, v->Size);
  for (const TreeKey* k = key.Subkeys; k != NULL; k = k->Next) {
    size_t parent = path.Size;
    RegBufferAppendUnit(path, '\\');
    RegBufferAppendUnits(path, k->Name, k->NameLength);
    if (!ExportKey(*k, path, text)) return false;
    path.Size = parent;
  }
  return !path.Failed && !text.Failed;
}

// ------------------------------------------------------------- import

struct Importing {
  TreeKey* Tree;
  ImportPlan* Plan;
};

// Records why the import stops; it returns false so that a callback can pass the refusal straight
// on.
bool Refuse(Importing& in, ImportResult result, size_t line, RegProblem problem) {
  in.Plan->Result = result;
  in.Plan->Line = line;
  in.Plan->Problem = problem;
  return false;
}

// The part of `path` below Software\Quorvane in *rest; false when the path
// is not the root or below it.
bool BelowRoot(const WCHAR* path, size_t length, const WCHAR** rest, size_t* restLength) {
  const DWORD rootLength = Length(RootPath);
  if (length < rootLength || !SameName(path, rootLength, RootPath, rootLength)) return false;
  // The match must end at a separator: Software\Quorvane\A\B gives A\B, while Software\QuorvaneOld
  // is refused.
  if (length > rootLength && path[rootLength] != '\\') return false;
  *rest = path + (length > rootLength ? rootLength + 1 : rootLength);
  *restLength = length > rootLength ? length - rootLength - 1 : 0;
  return true;
}

// Counts separators plus one for a non-empty path: "" is 0, A is 1, A\B is 2.
DWORD Depth(const WCHAR* path, size_t length) {
  DWORD depth = length != 0;
  for (size_t i = 0; i < length; i++) depth += path[i] == '\\';
  return depth;
}

// Creates the root when there is none, either from the start or because the file deleted it
// earlier.
TreeKey* Opened(Importing& in, const WCHAR* rest, size_t length) {
  if (in.Tree == NULL) in.Tree = NewKey(TEXT("Quorvane"), 8);
  return in.Tree != NULL ? CreatePath(in.Tree, rest, (DWORD)length) : NULL;
}

bool OnOp(void* context, const RegOp& op) {
  Importing& in = *static_cast<Importing*>(context);
  const WCHAR* rest = NULL;
  size_t length = 0;
  if (op.Root != RegLocalMachine || !BelowRoot(op.Path, op.PathLength, &rest, &length))
    return Refuse(in, ImportOutsideTree, op.Line, RegNoProblem);
  // Checked before the switch, so deletions below the limit are refused as well as writes.
  if (Depth(rest, length) > MostDepth) return Refuse(in, ImportTooDeep, op.Line, RegNoProblem);
  TreeKey* key = NULL;
  switch (op.Kind) {
    case RegOpCreateKey:
      if (Opened(in, rest, length) == NULL) return Refuse(in, ImportNoMemory, op.Line, RegNoProblem);
      return true;
    case RegOpDeleteKey: {
      if (in.Tree == NULL) return true;
      // Deleting the root drops the whole copy; later lines rebuild it through Opened. That makes
      // an exported file replace the settings instead of merging with them.
      if (length == 0) {
        FreeKey(in.Tree);
        in.Tree = NULL;
        return true;
      }
      // Splits off the last name: for A\B\C, last stops at 4, so the parent is the first 3
      // characters, A\B, and the name is C.
      size_t last = length;
      while (last > 0 && rest[last - 1] != '\\') last--;
      TreeKey* parent = FindPath(in.Tree, rest, last > 0 ? (DWORD)last - 1 : 0);
      if (parent != NULL) RemoveSubkey(parent, rest + last, (DWORD)(length - last));
      return true;
    }
    case RegOpSetValue:
      key = Opened(in, rest, length);
      if (key == NULL || !SetValue(key, op.Name, (DWORD)op.NameLength, op.Type, op.Data, (DWORD)op.DataSize))
        return Refuse(in, ImportNoMemory, op.Line, RegNoProblem);
      return true;
    case RegOpDeleteValue:
      // Looks the key up without creating it, so deleting a value from an absent key changes
      // nothing and succeeds.
      key = in.Tree != NULL ? FindPath(in.Tree, rest, (DWORD)length) : NULL;
      if (key != NULL) RemoveValue(key, op.Name, (DWORD)op.NameLength);
      return true;
  }
  return true;
}

// One line the reader would skip refuses the whole import, so a file is never applied in part.
bool OnSkip(void* context, size_t line, RegProblem problem, const RegChar*, size_t) {
  return Refuse(*static_cast<Importing*>(context), ImportSkippedLine, line, problem);
}

// ------------------------------------------------------------ changes

struct Changes {
  ChangeVisitor Visit;
  void* Context;
  RegBuffer Path;
};

bool Child(Changes& c, const TreeKey* key, const TreeKey* from, const TreeKey* to);

bool Compare(Changes& c, const TreeKey* from, const TreeKey* to) {
  const WCHAR* path = RegBufferText(c.Path);
  if (path == NULL) return false;
  // A key on one side only is reported once, by itself; its values and subkeys are not listed.
  if (from == NULL || to == NULL) {
    c.Visit(c.Context, from == NULL ? KeyAdded : KeyRemoved, path, NULL);
    return true;
  }
  // This pass finds removed and changed values; the next looks only for names absent from the old
  // tree, so no value is reported twice. The subkeys below are split the same way.
  for (const TreeValue* v = from->Values; v != NULL; v = v->Next) {
    const TreeValue* now = FindValue(to, v->Name, v->NameLength);
    if (now == NULL)
      c.Visit(c.Context, ValueRemoved, path, v->Name);
    else if (now->Type != v->Type || now->Size != v->Size || memcmp(now->Data, v->Data, v->Size) != 0)
      c.Visit(c.Context, ValueChanged, path, v->Name);
  }
  for (const TreeValue* v = to->Values; v != NULL; v = v->Next)
    if (FindValue(from, v->Name, v->NameLength) == NULL) c.Visit(c.Context, ValueAdded, path, v->Name);
  for (const TreeKey* k = from->Subkeys; k != NULL; k = k->Next)
    if (!Child(c, k, k, FindSubkey(to, k->Name, k->NameLength))) return false;
  for (const TreeKey* k = to->Subkeys; k != NULL; k = k->Next)
    if (FindSubkey(from, k->Name, k->NameLength) == NULL && !Child(c, k, NULL, k)) return false;
  return true;
}

// The name comes from key because either from or to may be null. The root's path is empty, so its
// children get no leading separator.
bool Child(Changes& c, const TreeKey* key, const TreeKey* from, const TreeKey* to) {
  size_t parent = c.Path.Size;
  if (parent != 0) RegBufferAppendUnit(c.Path, '\\');
  RegBufferAppendUnits(c.Path, key->Name, key->NameLength);
  bool listed = Compare(c, from, to);
  c.Path.Size = parent;
  return listed;
}

}  // namespace

bool ExportTree(const TreeKey* tree, const KeyNames& names, RegBuffer& bytes) {
  RegBuffer text, path;
  RegBufferInit(text, AppMemory);
  RegBufferInit(path, AppMemory);
  RegWriteHeader(text);
  if (names.Count != 0) {
    RegBuffer comment;
    RegBufferInit(comment, AppMemory);
    KeyTableComment(names, comment);
    RegWriteComment(text, RegBufferUnits(comment), RegBufferUnitCount(comment));
    if (comment.Failed) text.Failed = true;
    RegBufferFree(comment);
  }
  // Written even for a null tree: the file then holds just this deletion, and importing it clears
  // the settings.
  RegBufferAppendAscii(text, "\n[-");
  RegBufferAppendUnits(text, ExportedRoot, Length(ExportedRoot));
  RegBufferAppendAscii(text, "]\n");
  RegBufferAppendUnits(path, ExportedRoot, Length(ExportedRoot));
  bool written = (tree == NULL || ExportKey(*tree, path, text)) && !text.Failed && RegFileBytes(text, bytes);
  RegBufferFree(text);
  RegBufferFree(path);
  return written;
}

void PrepareImport(const BYTE* bytes, size_t size, const TreeKey* current, ImportPlan* plan) {
  plan->Result = ImportReady;
  plan->Line = 0;
  plan->Problem = RegNoProblem;
  plan->Tree = NULL;
  // The callbacks report refusals straight into the plan, which therefore starts as ImportReady.
  Importing in = {current != NULL ? CopyKey(current) : NULL, plan};
  if (current != NULL && in.Tree == NULL) {
    plan->Result = ImportNoMemory;
    return;
  }
  RegSink sink = {OnOp, OnSkip, &in};
  RegOutcome outcome = RegReadFile(bytes, size, AppMemory, sink);
  if (outcome.Result == RegNoMemory) plan->Result = ImportNoMemory;
  if (outcome.Result == RegNothingRead) {
    plan->Result = ImportNotRegFile;
    plan->Line = outcome.Line;
    plan->Problem = outcome.Problem;
  }
  // A ready plan can hold a null Tree, when the file deletes the root and writes nothing after it.
  if (plan->Result == ImportReady)
    plan->Tree = in.Tree;
  else
    FreeKey(in.Tree);
}

const char* ImportRefusal(const ImportPlan& plan) {
  switch (plan.Result) {
    case ImportOutsideTree: return "writes outside HKEY_LOCAL_MACHINE\\Software\\Quorvane";
    case ImportTooDeep: return "a key deeper than 32 levels below the settings";
    default: return RegProblemText(plan.Problem);
  }
}

void FreeImportPlan(ImportPlan& plan) {
  FreeKey(plan.Tree);
  plan.Tree = NULL;
}

bool ListChanges(const TreeKey* from, const TreeKey* to, ChangeVisitor visit, void* context) {
  Changes c = {visit, context, RegBuffer()};
  RegBufferInit(c.Path, AppMemory);
  // With one tree null, Compare reports the root itself as added or removed, under an empty path.
  bool listed = from == NULL && to == NULL ? true : Compare(c, from, to);
  RegBufferFree(c.Path);
  return listed;
}
