// The .reg format users exchange, read as Windows' own import reads it:
// what a file (or one edit) creates, deletes and sets, in file order, and
// the lines Windows skips.
//
// The file: its first line is "REGEDIT4" or "Windows Registry Editor Version
// 5.00" (blanks before it allowed, nothing after); then [KEY] (created if
// missing; text after the last ] is ignored) and [-KEY] (deleted with its
// subtree); "name"=... and @=... (the default value; so is "") with the data
// "text" (REG_SZ), dword:X (1 to 8 hex digits; none before a ; comment is 0),
// hex:bytes (REG_BINARY) and hex(N):bytes (type N), bytes continued after a
// comma on the next line after a backslash (blank and ; lines may come
// between), and - to delete the value; blanks around = and before a ;
// comment; lines whose first character (after blanks) is ; or # are comments.
// Tags are lower case. Strings take the escapes \\ \" \n \r; a backslash
// before any other character (but 0) is dropped. Roots: HKEY_LOCAL_MACHINE,
// HKEY_CURRENT_USER, HKLM and HKCU, in any case.
//
// Encodings, as Windows: UTF-16LE with its byte order mark, or else code page
// 1252 (reg_decode.h). The bytes of hex(1), hex(2) and hex(7) data are then
// UTF-16 or 1252 characters, and a NUL character is added where they lack one.
//
// Windows skips a line it cannot read and goes on with the rest. The reader
// reports each such line and goes on as Windows does; a caller that refuses
// such a file stops at the first.
#pragma once

#include "platform/regfile/reg_problem.h"
#include "platform/regfile/reg_types.h"

enum RegRoot { RegNoRoot = 0, RegLocalMachine = 1, RegCurrentUser = 2 };
enum RegOpKind { RegOpCreateKey = 0, RegOpDeleteKey = 1, RegOpSetValue = 2, RegOpDeleteValue = 3 };

// One thing the file does. The texts are valid during the call only.
struct RegOp {
  RegOpKind Kind;
  RegRoot Root;
  const RegChar* Path;  // below the root: the key's names joined by single backslashes
  size_t PathLength;
  const RegChar* Name;  // of the value; empty for the default value
  size_t NameLength;
  RegU32 Type;
  const RegByte* Data;
  size_t DataSize;
  size_t Line;  // counted from 1; a value's first line
};

// The caller's side. Each returns false to stop the reading (RegStopped).
struct RegSink {
  bool (*Op)(void* context, const RegOp& op);
  // A line Windows skips, counted from 1; `detail` is the unknown root's name.
  bool (*Skip)(void* context, size_t line, RegProblem problem, const RegChar* detail, size_t detailLength);
  void* Context;
};

enum RegResult {
  RegRead = 0,         // every line read (skipped ones reported)
  RegNothingRead = 1,  // Windows imports nothing: Line and Problem say why
  RegNoMemory = 2,
  RegStopped = 3,      // the sink said stop
};

struct RegOutcome {
  RegResult Result;
  size_t Line;
  RegProblem Problem;
};

RegOutcome RegReadFile(const RegByte* bytes, size_t size, const RegMemory& memory, const RegSink& sink);

// One edit as another program would make it: a key line "[KEY]" or
// "[-KEY]" alone, or a key line and one value line (`valueLine` null for
// none), read as lines of a UTF-16 file without a header.
RegOutcome RegReadEdit(const RegChar* keyLine, size_t keyLength, const RegChar* valueLine, size_t valueLength,
                       const RegMemory& memory, const RegSink& sink);
