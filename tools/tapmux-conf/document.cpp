/*
 * Turns TOML text into a tree of Nodes with their positions. ParseDocument runs the parser and
 * hands the root table to Convert, which walks down it recursively and copies the values out. A
 * syntax error arrives as an exception and leaves as a false result with an Error.
 */
#include "tools/tapmux-conf/document.h"

#include "tools/tapmux-conf/toml_errors.h"

#include <toml++/toml.h>

#include <algorithm>

namespace conf {
namespace {

Position At(const toml::source_region& region) {
  return Position{(int)region.begin.line, (int)region.begin.column};
}

Node Convert(const toml::node& from) {
  Node node;
  node.at = At(from.source());
  if (const toml::table* table = from.as_table()) {
    node.kind = Node::Table;
    for (auto&& [key, value] : *table)
      node.entries.push_back(Entry{std::string(key.str()), At(key.source()), std::make_shared<Node>(Convert(value))});
    std::stable_sort(node.entries.begin(), node.entries.end(),
                     [](const Entry& a, const Entry& b) { return a.keyAt < b.keyAt; });
  } else if (const toml::array* array = from.as_array()) {
    node.kind = Node::Array;
    for (const toml::node& item : *array) node.items.push_back(Convert(item));
  } else if (auto text = from.value<std::string>(); text && from.is_string()) {
    node.kind = Node::String;
    node.text = *text;
  } else if (from.is_integer()) {
    node.kind = Node::Integer;
    node.integer = from.as_integer()->get();
  } else if (from.is_boolean()) {
    node.kind = Node::Boolean;
    node.boolean = from.as_boolean()->get();
  } else if (from.is_floating_point()) {
    node.kind = Node::Float;
    node.number = from.as_floating_point()->get();
  }
  // Dates and times match no branch and keep the kind Other.
  return node;
}

}  // namespace

bool operator<(const Position& a, const Position& b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

const char* Node::TypeName() const {
  switch (kind) {
    case Table: return "a table";
    case Array: return "an array";
    case String: return "a string";
    case Integer: return "a whole number";
    case Boolean: return "true or false";
    case Float: return "a number with a fraction";
    default: return "a value of another kind";
  }
}

bool ParseDocument(const std::string& text, Node* document, Error* error) {
  try {
    // The parser throws before *document is assigned, so a failed parse leaves it as it was.
    toml::table table = toml::parse(std::string_view(text), std::string_view());
    *document = Convert(table);
    // Findings about the document as a whole point to its start.
    document->at = Position{1, 1};
    return true;
  } catch (const toml::parse_error& e) {
    *error = SyntaxError(text, Error{At(e.source()), std::string(e.description())});
    return false;
  }
}

}  // namespace conf
