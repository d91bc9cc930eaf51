// The configuration tree as a .reg file, both ways: an export that a later
// import gives back exactly, and an import read with the shared reader
// that is checked whole before anything is written.
#pragma once

#include "platform/regfile/reg_buffer.h"
#include "platform/regfile/reg_problem.h"
#include "settings/key_names.h"
#include "settings/tree.h"

// The root the module reads, HKEY_LOCAL_MACHINE\Software\Quorvane, as an
// exported file names it.
extern const WCHAR ExportedRoot[];

// The file of `tree` (the configuration root's subtree; null for none):
// the header, the key table comment when `names` has names, a line that
// deletes the tree, then the tree's keys with their values (UTF-16LE, CR LF).
bool ExportTree(const TreeKey* tree, const KeyNames& names, RegBuffer& bytes);

enum ImportResult {
  ImportReady = 0,
  ImportNotRegFile,     // Windows imports nothing from it (Line, Problem)
  ImportSkippedLine,    // a line Windows would skip (Line, Problem)
  ImportOutsideTree,    // a line writes outside HKEY_LOCAL_MACHINE\Software\Quorvane (Line)
  ImportTooDeep,        // a key more than 32 levels below the root (Line)
  ImportNoMemory,
};

struct ImportPlan {
  ImportResult Result;
  size_t Line;         // counted from 1
  RegProblem Problem;  // for ImportNotRegFile and ImportSkippedLine
  TreeKey* Tree;       // ImportReady: the tree after the import (null: none)
};

// Applies the file to a copy of `current` (null: no tree yet). Nothing is
// written; the plan's tree is the caller's to free (FreeImportPlan).
void PrepareImport(const BYTE* bytes, size_t size, const TreeKey* current, ImportPlan* plan);
void FreeImportPlan(ImportPlan& plan);
// Why a plan other than ImportReady or ImportNoMemory refuses the file, in words.
const char* ImportRefusal(const ImportPlan& plan);

// What replacing `from` by `to` changes, in tree order: each key added or
// removed (with its subtree), each value added, changed or removed. `path`
// is below the root ("" for the root itself); `name` is null for a key.
enum ChangeKind { KeyAdded, KeyRemoved, ValueAdded, ValueChanged, ValueRemoved };
typedef void (*ChangeVisitor)(void* context, ChangeKind kind, const WCHAR* path, const WCHAR* name);
// False when there is no memory for the paths.
bool ListChanges(const TreeKey* from, const TreeKey* to, ChangeVisitor visit, void* context);
