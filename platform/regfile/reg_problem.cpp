/*
 * Maps each problem the reader reports to a fixed English text. The strings are literals, so a
 * caller neither frees them nor has to copy them to keep them. The switch has no default, which
 * lets a compiler that checks enums warn when a new RegProblem has no case here.
 */
#include "platform/regfile/reg_problem.h"

const char* RegProblemText(RegProblem problem) {
  switch (problem) {
    case RegNoProblem: return "";
    // The reader gives this when the first line is a header once its trailing blanks are trimmed,
    // as with "REGEDIT4" and a space after it.
    case RegTextAfterHeader: return "text after the header: Windows imports nothing from the file";
    case RegBlankBeforeHeader:
      return "a blank line before the header: Windows reads the header from the first line only";
    case RegUtf8ByteOrderMark:
      return "a UTF-8 byte order mark: Windows reads the file as code page 1252 and finds no header (save it as "
             "UTF-16LE or without the mark)";
    case RegWindows31Format: return "the Windows 3.1 format (REGEDIT) is not read";
    case RegMissingHeader: return "missing header: expected REGEDIT4 or Windows Registry Editor Version 5.00";
    case RegExpectedKeyLine: return "expected a key line [KEY] or [-KEY]";
    case RegExpectedValueLine: return "expected a value line \"name\"=... or @=...";
    case RegSecondHeader: return "a second header";
    case RegUnexpectedLine:
      return "unexpected line: expected [KEY], \"name\"=..., @=..., a ; or # comment or a blank line";
    case RegBlankAfterBracket: return "a blank after [";
    case RegNoClosingBracket: return "key line without a closing ]";
    case RegNoKeyNameToDelete: return "expected a key name after [-";
    case RegRootNotDeleted: return "a root key cannot be deleted";
    case RegUnknownRoot: return "(the roots are HKEY_LOCAL_MACHINE, HKLM, HKEY_CURRENT_USER and HKCU)";
    // The 255 here and the 16383 below are written out, while the reader compares with
    // RegMaxKeyName and RegMaxValueName, so they must change together.
    case RegKeyNameTooLong: return "key name longer than 255 characters";
    case RegBackslashAfterRoot: return "a backslash after the root key's backslash";
    case RegValueNameTooLong: return "value name longer than 16383 characters";
    case RegExpectedEquals: return "expected = after the value name";
    case RegValueBeforeKey: return "a value line before any [KEY] line";
    case RegValueUnderDeletedKey: return "a value line under a deleted key [-KEY]";
    case RegValueUnderSkippedKey: return "a value line under a key line that was skipped";
    case RegNulEscape: return "\\0 in a string";
    case RegNoClosingQuote: return "missing closing quote";
    case RegTextAfterDelete: return "unexpected text after =-";
    case RegTextAfterValue: return "unexpected text after the value";
    case RegBadHexType: return "bad type in hex(...):";
    case RegUnknownData: return "unknown value data: expected \"text\", dword:, hex:, hex(N): or - in lower case";
    // Nine digits give this, and so does nothing at all after the colon; a comment straight after
    // it is read as 0 instead.
    case RegBadDword: return "dword: needs 1 to 8 hex digits";
    case RegBadHexByte: return "bad hex byte";
    // Only a continued line can give this, since the reader trims the end of a value's first line
    // before it reads the bytes.
    case RegBlanksAfterLastComma: return "blanks after the last comma of a continued line";
    case RegTextAfterContinuation: return "text after the backslash that continues the line";
    case RegBackslashWithoutComma: return "a backslash continues the bytes only after a comma";
    case RegExpectedComma: return "expected ',' between hex bytes";
    case RegHashLineInContinuation: return "a # line between continued lines (only ; lines are comments there)";
    case RegContinuationWithoutByte: return "a continued line must begin with a hex byte";
    case RegNulCharacter: return "a NUL character: Windows reads nothing after it";
  }
  // Reached only with a number that is none of the enumerators; the result is then empty, not
  // null.
  return "";
}
