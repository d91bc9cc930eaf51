/*
 * Builds SVG text by appending to one string, with a stack of open tag names that gives both the
 * indentation and the closing tags. Start writes a tag up to but not including its final bracket,
 * so that Open, Leaf and Element can each end it in their own way. Attribute values, titles and
 * text pass through Escape; tag and attribute names are written as given.
 */
#include "tools/timeline/svg.h"

#include <stdexcept>

namespace svg {

std::string Px(int64_t tenths) {
  bool negative = tenths < 0;
  // Negating as unsigned keeps INT64_MIN defined. The sign is printed apart, so that -5 comes out
  // as "-0.5" although -5 / 10 is 0.
  uint64_t magnitude = negative ? (uint64_t)0 - (uint64_t)tenths : (uint64_t)tenths;
  std::string out = (negative ? "-" : "") + std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) out += "." + std::to_string(magnitude % 10);
  return out;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if ((unsigned char)c >= 0x20 || c == '\n') out += c;
    }
  }
  return out;
}

int64_t TextWidth(const std::string& text, int size) {
  int64_t characters = 0;
  for (char c : text)
    if (((unsigned char)c & 0xC0) != 0x80) characters++;
  return characters * size * 6;
}

void Writer::Start(const std::string& tag, const Attributes& attributes) {
  out_ += Indent() + "<" + tag;
  for (auto& [name, value] : attributes) out_ += " " + name + "=\"" + Escape(value) + "\"";
}

void Writer::Open(const std::string& tag, const Attributes& attributes, const std::string& title) {
  Start(tag, attributes);
  out_ += ">\n";
  open_.push_back(tag);
  if (!title.empty()) out_ += Indent() + "<title>" + Escape(title) + "</title>\n";
}

void Writer::Close() {
  if (open_.empty()) throw std::logic_error("svg: nothing to close");
  std::string tag = open_.back();
  // Popped before Indent() counts the stack, so that the closing tag lines up with its opening
  // one.
  open_.pop_back();
  out_ += Indent() + "</" + tag + ">\n";
}

void Writer::Leaf(const std::string& tag, const Attributes& attributes, const std::string& title) {
  Start(tag, attributes);
  out_ += title.empty() ? "/>\n" : "><title>" + Escape(title) + "</title></" + tag + ">\n";
}

void Writer::Element(const std::string& tag, const Attributes& attributes, const std::string& text) {
  Start(tag, attributes);
  out_ += ">" + Escape(text) + "</" + tag + ">\n";
}

std::string Writer::Done() {
  if (!open_.empty()) throw std::logic_error("svg: <" + open_.back() + "> is not closed");
  return out_;
}

}  // namespace svg
