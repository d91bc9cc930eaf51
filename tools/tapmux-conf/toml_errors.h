// The TOML parser's syntax errors said in the format's own words where a
// user's slip caused them: a table or a field given twice, with the line of
// each, and a backslash in a string in double quotes that begins no escape
// (a path written as in Windows), with the forms that keep it.
#pragma once

#include "tools/tapmux-conf/document.h"

#include <string>

namespace conf {

// `error`, the parser's on `text`, or one in the format's words.
Error SyntaxError(const std::string& text, const Error& error);

}  // namespace conf
