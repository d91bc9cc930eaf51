// Writing .reg text as the registry editor exports it: "Windows Registry
// Editor Version 5.00", then each key as [ROOT\PATH] after a blank line
// with its values, one a line. The text is built as UTF-16 units with LF
// line ends; RegFileBytes makes the file (UTF-16LE with its byte order
// mark, CR LF), which the reader reads back to the same keys and values.
#pragma once

#include "platform/regfile/reg_buffer.h"

bool RegWriteHeader(RegBuffer& text);
// "; " and `comment` (which holds no line break) on a line of its own.
bool RegWriteComment(RegBuffer& text, const RegChar* comment, size_t length);
// A blank line, then [fullPath] (the root's long name, a backslash, the path).
bool RegWriteKey(RegBuffer& text, const RegChar* fullPath, size_t length);
// "name"=data (@ for the default value): a string the reader gives back
// exactly as "text", a 4-byte REG_DWORD as dword:, anything else as hex:
// or hex(TYPE): bytes.
bool RegWriteValue(RegBuffer& text, const RegChar* name, size_t nameLength, RegU32 type, const RegByte* data,
                   size_t size);
// The file's bytes of `text`: FF FE, the units little-endian, CR before LF.
bool RegFileBytes(const RegBuffer& text, RegBuffer& bytes);
