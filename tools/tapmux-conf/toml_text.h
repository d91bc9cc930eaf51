// Writing the readable format: keys, strings and texts as TOML spells them.
#pragma once

#include <string>

namespace conf {

// A bare key when it can be one (letters, digits, - and _), else quoted.
std::string TomlKey(const std::string& key);

// A string: literal ('\Windows\camera.exe') when it holds a backslash and
// nothing a literal string cannot hold, else basic ("...") with escapes.
std::string TomlString(const std::string& utf8);

// A text of the registry: a string, or, when it holds a UTF-16 unit out of
// its pair (which no TOML string can hold), the array of its units.
std::string TomlText(const std::u16string& text);

// Whether every unit of `text` is a character or half of a whole pair.
bool WholeCharacters(const std::u16string& text);

}  // namespace conf
