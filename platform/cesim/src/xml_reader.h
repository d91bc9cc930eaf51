// A reader of the XML that a provisioning document is: UTF-8 (with or
// without a byte order mark), an optional XML declaration, comments, and
// elements with attributes and other elements inside, white space between
// them. What such a document never holds is refused with its line rather
// than half read: text, CDATA, a DOCTYPE (and with it every entity but
// XML's five), processing instructions, nesting deeper than kMaxDepth.
//
// Attribute values come as an XML parser gives them: references replaced,
// and a literal tab, line feed or carriage return (a line break of any
// form counts once) turned into a space; only a character reference
// (&#9; &#10; &#13;) keeps one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cesim::xml {

constexpr size_t kMaxDepth = 16;

struct Attribute {
  std::string name;
  std::u16string value;
};

struct Element {
  std::string name;
  size_t line = 0;  // of its "<"
  std::vector<Attribute> attributes;  // in the document's order, each name once
  std::vector<Element> children;

  // The value of the attribute `attributeName`, or null.
  const std::u16string* Find(const std::string& attributeName) const;
};

struct Error {
  size_t line = 0;
  std::string what;
};

// The document's root element; false with *error at the first fault.
bool Parse(const std::string& bytes, Element* root, Error* error);

}  // namespace cesim::xml
