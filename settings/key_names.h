// The host's key names as the module sends them (the key-name list: names
// in the device's ANSI code page, one 0x01 byte between two, nothing after
// the last) and as an exported file carries them: a comment line that the
// desktop tools take as the key table.
#pragma once

#include "settings/platform_calls.h"
#include "platform/regfile/reg_buffer.h"

struct KeyNames {
  WCHAR** Names;  // by key index; "" for a key without a name
  DWORD Count;
};

// The names of a key-name list of `size` bytes (size 0: one key without a
// name), converted to UTF-16. False when there is no memory or a name does
// not convert; `names` is then empty.
bool ConvertKeyNames(const BYTE* list, DWORD size, KeyNames* names);
void FreeKeyNames(KeyNames& names);

// The comment's text after "; ": "tapmux key table: " and the names in
// index order, separated by blanks; "-" for a key without a name; a name
// with a blank, a quote, a backslash, a leading # or "-" itself in double
// quotes, \" and \\ within them (as a simulator script's keys line writes
// them). A control character is written as a blank.
bool KeyTableComment(const KeyNames& names, RegBuffer& text);
extern const char KeyTableCommentPrefix[];  // "tapmux key table: "
