// The SVG text the timeline is written in: elements one per line, their
// attributes in the order given, coordinates in tenths of a pixel printed
// with integer arithmetic (no locale, no floating point), so that the
// same picture is the same bytes on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace svg {

typedef std::vector<std::pair<std::string, std::string>> Attributes;

// Tenths of a pixel as SVG writes them: 125 is "12.5", 120 is "12".
std::string Px(int64_t tenths);

// Text for an attribute or an element: &, <, >, " escaped, control
// characters but the line break dropped.
std::string Escape(const std::string& text);

// The width of `text` in a monospaced font of `size` px, in tenths of a
// pixel (0.6 em a character).
int64_t TextWidth(const std::string& text, int size);

class Writer {
 public:
  // Elements begin at `depth` levels of indentation (for text that another
  // writer puts inside its own elements, with Append).
  explicit Writer(size_t depth = 0) : depth_(depth) {}

  // Opens <tag ...>; a title makes the element's tooltip.
  void Open(const std::string& tag, const Attributes& attributes, const std::string& title = "");
  void Close();
  // An element without children (but its title).
  void Leaf(const std::string& tag, const Attributes& attributes, const std::string& title = "");
  // <tag ...>text</tag>.
  void Element(const std::string& tag, const Attributes& attributes, const std::string& text);
  void Text(const Attributes& attributes, const std::string& text) { Element("text", attributes, text); }
  // Another writer's finished text, inside the element open here.
  void Append(const std::string& text) { out_ += text; }
  std::string Done();  // the document; every element must be closed

 private:
  void Start(const std::string& tag, const Attributes& attributes);
  std::string Indent() const { return std::string((depth_ + open_.size()) * 2, ' '); }
  size_t depth_;
  std::string out_;
  std::vector<std::string> open_;
};

}  // namespace svg
