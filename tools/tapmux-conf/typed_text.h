// The text a TypeText action stores for the text it is to type. The module
// turns the first backslash-r, backslash-n and backslash-t of the stored
// text into a carriage return, a line feed and a tab, once each.
#pragma once

#include <string>

namespace conf {

// The stored text that the module's conversion turns into `typed`: `typed`
// itself, its control characters stored as they are, except that where
// `typed` holds a backslash and r, n or t, the first carriage return, line
// feed or tab before it is stored as that escape, so that the module
// converts that one and leaves the backslash as it is. False with *error
// when there is no such character before it.
bool StoredTypedText(const std::u16string& typed, std::u16string* stored, std::string* error);

}  // namespace conf
