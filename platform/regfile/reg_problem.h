// What the reader finds wrong with a line: a file Windows imports nothing
// from, or a line it skips (with a value's other lines) and goes on.
#pragma once

enum RegProblem {
  RegNoProblem = 0,
  // The whole file (line 1) or edit: nothing is imported.
  RegTextAfterHeader,
  RegBlankBeforeHeader,
  RegUtf8ByteOrderMark,
  RegWindows31Format,
  RegMissingHeader,
  RegExpectedKeyLine,    // an edit's first line
  RegExpectedValueLine,  // an edit's second line
  // A line Windows skips.
  RegSecondHeader,
  RegUnexpectedLine,
  RegBlankAfterBracket,
  RegNoClosingBracket,
  RegNoKeyNameToDelete,
  RegRootNotDeleted,
  RegUnknownRoot,  // the detail is the root's name
  RegKeyNameTooLong,
  RegBackslashAfterRoot,
  RegValueNameTooLong,
  RegExpectedEquals,
  RegValueBeforeKey,
  RegValueUnderDeletedKey,
  RegValueUnderSkippedKey,
  RegNulEscape,
  RegNoClosingQuote,
  RegTextAfterDelete,
  RegTextAfterValue,
  RegBadHexType,
  RegUnknownData,
  RegBadDword,
  RegBadHexByte,
  RegBlanksAfterLastComma,
  RegTextAfterContinuation,
  RegBackslashWithoutComma,
  RegExpectedComma,
  RegHashLineInContinuation,
  RegContinuationWithoutByte,
  RegNulCharacter,
};

// What is wrong, in a sentence without a line number. RegUnknownRoot's
// text goes after the quoted name.
const char* RegProblemText(RegProblem problem);
