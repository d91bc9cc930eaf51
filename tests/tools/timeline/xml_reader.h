// A small XML reader for the tests of tapmux-sim's pictures: elements,
// attributes and character data, with the five named entities and
// character references; the declaration, comments and a DOCTYPE are
// skipped. It refuses what is not well-formed (a tag that does not close
// what is open, an attribute without quotes, text after the root), so a
// test that reads a picture also checks that any XML reader can.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace xml {

struct Node {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<Node> children;
  std::string text;  // the character data directly inside, concatenated

  bool Has(const std::string& attribute) const;
  std::string Attribute(const std::string& attribute) const;  // "" when absent
  double Number(const std::string& attribute) const;          // 0 when absent
  // Whether the class attribute lists `cls`.
  bool Is(const std::string& cls) const;
  // Every element below this one (depth first) that Is(cls).
  std::vector<const Node*> All(const std::string& cls) const;
  // The first child element named `name`, or null.
  const Node* Child(const std::string& name) const;
};

// Reads a document into its root element; false with *error ("line N: ...").
bool Read(const std::string& text, Node* root, std::string* error);

}  // namespace xml
