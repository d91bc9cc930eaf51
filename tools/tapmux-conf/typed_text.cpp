/*
 * Finds, for r, n and t in turn, the one control character that must be stored as an escape to use
 * up the module's single conversion of that letter.
 */
#include "tools/tapmux-conf/typed_text.h"

#include <vector>

namespace conf {

bool StoredTypedText(const std::u16string& typed, std::u16string* stored, std::string* error) {
  const char16_t letters[3] = {u'r', u'n', u't'};
  const char16_t controls[3] = {u'\r', u'\n', u'\t'};
  const char* names[3] = {"carriage return", "line feed", "tab"};
  std::vector<char16_t> escapeAt(typed.size(), 0);
  for (int e = 0; e < 3; e++) {
    size_t escape = 0;
    // Looks for the first backslash followed by this letter; a backslash that ends the text has no
    // letter and does not count.
    while ((escape = typed.find(u'\\', escape)) != std::u16string::npos && escape + 1 < typed.size() &&
           typed[escape + 1] != letters[e])
      escape++;
    if (escape == std::u16string::npos || escape + 1 >= typed.size()) continue;
    size_t control = typed.find(controls[e]);
    if (control == std::u16string::npos || control > escape) {
      *error = std::string("the text holds \\") + (char)letters[e] + " (a backslash and " + (char)letters[e] +
               ") with no " + names[e] + " before it: the module would turn it into one";
      return false;
    }
    // A carriage return followed by \r is thus stored as \r\r, of which the module converts only
    // the first.
    escapeAt[control] = letters[e];
  }
  // `stored` must not be the same string as `typed`, which is still read below.
  stored->clear();
  for (size_t i = 0; i < typed.size(); i++)
    *stored += escapeAt[i] ? std::u16string{u'\\', escapeAt[i]} : std::u16string(1, typed[i]);
  return true;
}

}  // namespace conf
