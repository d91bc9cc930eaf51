// A TOML document as plain data, read with toml++: tables, arrays and the
// values the readable format uses, each with where it stands in the file.
// Only document.cpp includes toml++ (its templates are slow to build).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace conf {

struct Position {
  int line = 0, column = 0;  // from 1; 0 for none
};

bool operator<(const Position& a, const Position& b);

// A finding in a file: "FILE:LINE:COLUMN: what".
struct Error {
  Position at;
  std::string what;
};

struct Node;

struct Entry {
  std::string key;
  Position keyAt;
  std::shared_ptr<Node> value;
};

struct Node {
  enum Kind { Table, Array, String, Integer, Boolean, Float, Other };
  Kind kind = Other;
  Position at;
  std::string text;           // String
  int64_t integer = 0;        // Integer
  double number = 0;          // Float
  bool boolean = false;       // Boolean
  std::vector<Entry> entries;  // Table, in the file's order
  std::vector<Node> items;     // Array
  const char* TypeName() const;  // "a string", "a table", ...
};

// Parses `text`; false with *error (the first syntax error) when it is not
// TOML, in the format's words where a user's slip caused it (toml_errors.h).
bool ParseDocument(const std::string& text, Node* document, Error* error);

}  // namespace conf
