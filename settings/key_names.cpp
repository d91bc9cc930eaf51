/*
 * Converts the module's byte list of key names into separately allocated UTF-16 strings, and
 * writes such names out as one comment line. ConvertKeyNames cuts the list at its separators and
 * gives either all the names or none; the caller releases them with FreeKeyNames. KeyTableComment
 * keeps the index order, so a key's place in the line is its index.
 */
#include "settings/key_names.h"

#include "settings/memory.h"

const char KeyTableCommentPrefix[] = "tapmux key table: ";

namespace {

const BYTE Separator = 0x01;
const int NameBytes = 32;  // a name holds at most 32 bytes

WCHAR* ConvertName(const BYTE* bytes, DWORD size) {
  WCHAR wide[NameBytes + 1];
  int length = 0;
  // MultiByteToWideChar returns 0 for a failure, so an empty name goes round it and becomes an
  // allocated empty string.
  if (size > 0) {
    length = MultiByteToWideChar(CP_ACP, 0, (LPCSTR)bytes, (int)size, wide, NameBytes);
    if (length <= 0) return NULL;
  }
  return CopyText(wide, (DWORD)length);
}

bool NeedsQuotes(const WCHAR* name) {
  if (name[0] == '#' || (name[0] == '-' && name[1] == 0)) return true;
  for (const WCHAR* c = name; *c != 0; c++)
    if (*c <= ' ' || *c == '"' || *c == '\\') return true;
  return false;
}

}  // namespace

bool ConvertKeyNames(const BYTE* list, DWORD size, KeyNames* names) {
  // One more name than separators: A, 0x01, 0x01, B makes three names, the middle one empty.
  DWORD count = 1;
  for (DWORD i = 0; i < size; i++) count += list[i] == Separator;
  names->Count = 0;
  names->Names = (WCHAR**)Allocate(count * sizeof(WCHAR*));
  if (names->Names == NULL) return false;
  DWORD start = 0;
  // Running on to i == size closes the last name, which has no separator after it.
  for (DWORD i = 0; i <= size; i++) {
    if (i < size && list[i] != Separator) continue;
    WCHAR* name = i - start <= (DWORD)NameBytes ? ConvertName(list + start, i - start) : NULL;
    if (name == NULL) {
      FreeKeyNames(*names);
      return false;
    }
    // Count grows only with a stored name, so FreeKeyNames after a failure frees just those.
    names->Names[names->Count++] = name;
    start = i + 1;
  }
  return true;
}

void FreeKeyNames(KeyNames& names) {
  for (DWORD i = 0; i < names.Count; i++) Free(names.Names[i]);
  Free(names.Names);
  names.Names = NULL;
  names.Count = 0;
}

bool KeyTableComment(const KeyNames& names, RegBuffer& text) {
  RegBufferAppendAscii(text, KeyTableCommentPrefix);
  for (DWORD i = 0; i < names.Count; i++) {
    const WCHAR* name = names.Names[i];
    if (i != 0) RegBufferAppendUnit(text, ' ');
    if (name[0] == 0) {
      RegBufferAppendUnit(text, '-');
      continue;
    }
    bool quoted = NeedsQuotes(name);
    if (quoted) RegBufferAppendUnit(text, '"');
    for (const WCHAR* c = name; *c != 0; c++) {
      if (*c == '"' || *c == '\\') RegBufferAppendUnit(text, '\\');
      RegBufferAppendUnit(text, *c < ' ' ? (RegChar)' ' : (RegChar)*c);
    }
    if (quoted) RegBufferAppendUnit(text, '"');
  }
  return !text.Failed;
}
