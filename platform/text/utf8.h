// UTF-8 and the platform's UTF-16, for cesim, its tools and the Windows
// build alike: the one codec, with one way of handling bad input.
#pragma once

#include <string>

namespace text {

// UTF-16 as UTF-8. A surrogate out of its pair is written as the three bytes
// its code unit would take, which no reader of UTF-8 accepts: the text stays
// visible in a trace, and a .reg export that holds one does not import as
// something else.
std::string Narrow(const std::u16string& s);

// UTF-8 as UTF-16. What is not well-formed UTF-8 (a byte that begins no
// sequence, a sequence cut short, an overlong form, a surrogate, a code
// point past U+10FFFF) becomes one U+FFFD for each maximal bad part; `valid`,
// when given, tells whether there was none.
std::u16string Widen(const std::string& s, bool* valid = nullptr);

}  // namespace text
