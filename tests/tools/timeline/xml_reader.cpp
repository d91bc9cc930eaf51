/*
 * Parses a document by recursive descent into a tree of nodes, and answers lookups on that tree. A
 * single cursor, at_, moves forward through the text: the prolog is passed first, then the root
 * element, which reads its attributes and calls itself for its children, then whatever may trail
 * the root. Any parsing step that meets bad input throws Failure, which unwinds the whole
 * recursion to Read. There the cursor's last position becomes the line number in the error.
 */
#include "tests/tools/timeline/xml_reader.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace xml {

bool Node::Has(const std::string& attribute) const {
  for (auto& [name, value] : attributes)
    if (name == attribute) return true;
  return false;
}

std::string Node::Attribute(const std::string& attribute) const {
  for (auto& [name, value] : attributes)
    if (name == attribute) return value;
  return "";
}

// strtod reads the longest numeric prefix, so "12.5px" gives 12.5 and an absent attribute, read as
// "", gives 0.
double Node::Number(const std::string& attribute) const { return std::strtod(Attribute(attribute).c_str(), nullptr); }

bool Node::Is(const std::string& cls) const {
  // Splitting at whitespace compares whole words: class="lane tap" matches "tap" but not "ta".
  std::istringstream words(Attribute("class"));
  for (std::string word; words >> word;)
    if (word == cls) return true;
  return false;
}

// The pointers lead into the nested children vectors, so they hold only while the tree lives and
// those vectors are not changed. The node itself is not tested.
std::vector<const Node*> Node::All(const std::string& cls) const {
  std::vector<const Node*> found;
  for (const Node& child : children) {
    // Adding the child before its descendants keeps the result in document order.
    if (child.Is(cls)) found.push_back(&child);
    std::vector<const Node*> below = child.All(cls);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

const Node* Node::Child(const std::string& name) const {
  for (const Node& child : children)
    if (child.name == name) return &child;
  return nullptr;
}

namespace {

struct Failure {
  std::string what;
};

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  Node Document() {
    Prolog();
    if (!Ahead("<")) Fail("no root element");
    Node root = Element();
    Misc();
    // Misc stops at the first thing that is neither blank nor comment, so the cursor reaches the
    // end only if nothing else follows the root.
    if (at_ != text_.size()) Fail("text after the root element");
    return root;
  }

  size_t Line() const {
    size_t line = 1;
    for (size_t i = 0; i < at_ && i < text_.size(); i++) line += text_[i] == '\n';
    return line;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) { throw Failure{what}; }

  // At the end of the text this compares an empty remainder and yields false. compare throws for a
  // position past the end, so at_ must never exceed the size.
  bool Ahead(const std::string& s) const { return text_.compare(at_, s.size(), s) == 0; }

  void Skip(const std::string& end) {
    size_t found = text_.find(end, at_);
    if (found == std::string::npos) Fail("no closing " + end);
    at_ = found + end.size();
  }

  void Blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      at_++;
  }

  // Comments and blanks, and before the root the declaration and a DOCTYPE.
  void Misc() {
    for (;;) {
      Blanks();
      if (Ahead("<!--"))
        Skip("-->");
      else
        return;
    }
  }

  void Prolog() {
    for (;;) {
      Misc();
      if (Ahead("<?"))
        Skip("?>");
      else if (Ahead("<!DOCTYPE"))
        Skip(">");
      else
        return;
    }
  }

  static bool NameChar(char c, bool first) {
    // Bytes from 0x80 up are accepted so that UTF-8 names pass; the cast is needed because char
    // may be signed.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || (unsigned char)c >= 0x80 ||
           (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
  }

  std::string Name() {
    size_t start = at_;
    while (at_ < text_.size() && NameChar(text_[at_], at_ == start)) at_++;
    if (at_ == start) Fail("a name expected");
    return text_.substr(start, at_ - start);
  }

  // Appends one code point as one to four bytes: 0x2192 takes the three-byte branch and becomes E2
  // 86 92.
  static void Utf8(unsigned long code, std::string* out) {
    if (code < 0x80) {
      *out += (char)code;
    } else if (code < 0x800) {
      *out += (char)(0xC0 | (code >> 6));
      *out += (char)(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *out += (char)(0xE0 | (code >> 12));
      *out += (char)(0x80 | ((code >> 6) & 0x3F));
      *out += (char)(0x80 | (code & 0x3F));
    } else {
      *out += (char)(0xF0 | (code >> 18));
      *out += (char)(0x80 | ((code >> 12) & 0x3F));
      *out += (char)(0x80 | ((code >> 6) & 0x3F));
      *out += (char)(0x80 | (code & 0x3F));
    }
  }

  // Text up to `end` (not included), its references resolved.
  std::string Characters(char end) {
    // Stops on `end` without consuming it, or at the end of the text; the caller has to tell the
    // two apart.
    std::string out;
    while (at_ < text_.size() && text_[at_] != end) {
      char c = text_[at_];
      // Reached only in attribute values, since between tags '<' is itself the end character.
      if (c == '<') Fail("'<' in text");
      if (c != '&') {
        out += c;
        at_++;
        continue;
      }
      size_t semicolon = text_.find(';', at_);
      if (semicolon == std::string::npos) Fail("'&' without ';'");
      std::string ref = text_.substr(at_ + 1, semicolon - at_ - 1);
      // The cursor passes the reference before it is resolved, so its result is not scanned again:
      // "&amp;lt;" yields the text "&lt;".
      at_ = semicolon + 1;
      static const std::map<std::string, char> named = {
          {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
      // "#x41" is read as hexadecimal and "#65" as decimal, and both give 'A'.
      bool hex = ref.size() > 2 && ref[0] == '#' && ref[1] == 'x', decimal = !hex && ref.size() > 1 && ref[0] == '#';
      if (named.count(ref))
        out += named.at(ref);
      else if (hex || decimal)
        Utf8(std::strtoul(ref.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10), &out);
      else
        Fail("unknown entity &" + ref + ";");
    }
    return out;
  }

  // Expects the cursor on '<' and leaves it just after the element's end.
  Node Element() {
    Node node;
    at_++;  // '<'
    node.name = Name();
    for (;;) {
      Blanks();
      if (Ahead("/>")) {
        at_ += 2;
        return node;
      }
      if (Ahead(">")) break;
      std::string name = Name();
      Blanks();
      if (!Ahead("=")) Fail("attribute " + name + " without a value");
      at_++;
      Blanks();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) Fail("attribute " + name + " not quoted");
      // Only the same quote character ends the value, so the other kind may appear inside it.
      char quote = text_[at_++];
      std::string value = Characters(quote);
      if (at_ >= text_.size()) Fail("attribute " + name + " not closed");
      at_++;
      if (node.Has(name)) Fail("attribute " + name + " given twice");
      node.attributes.push_back({name, value});
    }
    at_++;  // '>'
    for (;;) {
      // Text around children is joined: "<a>x<b/>y</a>" gives a the text "xy".
      node.text += Characters('<');
      if (at_ >= text_.size()) Fail("<" + node.name + "> is not closed");
      // Comments and closing tags must be ruled out first, because the last branch takes any other
      // '<' as the start of a child.
      if (Ahead("<!--")) {
        Skip("-->");
      } else if (Ahead("</")) {
        at_ += 2;
        std::string name = Name();
        Blanks();
        if (name != node.name || !Ahead(">")) Fail("</" + name + "> closes <" + node.name + ">");
        at_++;
        return node;
      } else {
        node.children.push_back(Element());
      }
    }
  }

  // Held by reference, so the text must outlive the reader.
  const std::string& text_;
  size_t at_ = 0;
};

}  // namespace

bool Read(const std::string& text, Node* root, std::string* error) {
  // Declared outside the try block so that the handler can still ask it for the line. *root is
  // assigned only when the whole document has parsed.
  Reader reader(text);
  try {
    *root = reader.Document();
    return true;
  } catch (const Failure& f) {
    *error = "line " + std::to_string(reader.Line()) + ": " + f.what;
    return false;
  }
}

}  // namespace xml
