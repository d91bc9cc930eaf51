/*
 * Parses a UTF-8 XML document made of elements and attributes alone into a tree of Element. Decode
 * first checks the whole input and turns it into code points with uniform line breaks; Reader then
 * walks that text once by recursive descent, counting lines as it goes. Names stay ASCII,
 * attribute values become UTF-16. Whatever breaks a rule throws Failure, which Parse turns into
 * its Error.
 */
#include "platform/cesim/src/xml_reader.h"

#include <cstdio>
#include <cstdlib>

namespace cesim::xml {
namespace {

struct Failure {
  size_t line;
  std::string what;
};

std::string CodeName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", (unsigned)c);
  return name;
}

// What XML lets a document hold, as text or as a reference.
bool IsXmlChar(char32_t c) {
  // Leaves out the control characters below 0x20 other than tab, LF and CR, the surrogates, and
  // U+FFFE and U+FFFF.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The code points of well-formed UTF-8, each line break (CR LF, CR, LF) one
// line feed as XML reads them.
std::u32string Decode(const std::string& bytes) {
  size_t i = 0, line = 1;
  // Checked ahead of the decoding, which would otherwise report these bytes only as invalid UTF-8.
  if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0)
    throw Failure{1, "the document is in UTF-16: the configuration manager reads UTF-8 only"};
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  std::u32string out;
  while (i < bytes.size()) {
    unsigned char b = (unsigned char)bytes[i];
    // The lead byte's high bits give the length: 0xE2 >> 4 is 14, so three bytes. A stray
    // continuation byte or 0xF8 and above gives 0, which is refused below.
    size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    bool ok = length != 0 && i + length <= bytes.size();
    for (size_t k = 1; ok && k < length; k++) {
      unsigned char next = (unsigned char)bytes[i + k];
      ok = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Smallest code point that needs each length, to refuse overlong forms: C0 AF decodes to 0x2F,
    // below the 0x80 that two bytes must reach.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
      throw Failure{line, "invalid UTF-8: the configuration manager reads UTF-8 only"};
    if (!IsXmlChar(c)) throw Failure{line, CodeName(c) + " is not a character an XML document may hold"};
    i += length;
    // A CR swallows the LF after it, so the pair counts as one line.
    if (c == '\r') {
      if (i < bytes.size() && bytes[i] == '\n') i++;
      c = '\n';
    }
    if (c == '\n') line++;
    out += c;
  }
  return out;
}

void Append(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += (char16_t)c;
  } else {
    // A surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and whose
    // lower ten bits 0x200 give DE00.
    out += (char16_t)(0xD800 + ((c - 0x10000) >> 10));
    out += (char16_t)(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

// CR is not listed because Decode has turned each one into a line feed.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsNameStart(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool IsNameChar(char32_t c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

class Reader {
 public:
  explicit Reader(std::u32string text) : text_(std::move(text)) {}

  Element Document() {
    // The white space is required so that a name merely beginning with "xml", as in
    // "<?xml-stylesheet", is refused as a processing instruction instead.
    if (Starts(U"<?xml") && at_ + 5 < text_.size() && IsSpace(text_[at_ + 5])) Declaration();
    Misc();
    if (at_ == text_.size()) Fail("the document has no element");
    Element root = ElementAt(1);
    Misc();
    if (at_ != text_.size()) Fail("more after the document's element </" + root.name + ">");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw Failure{line_, what}; }

  // at_ never passes the end of the text, which compare would answer with an exception.
  bool Starts(const std::u32string& s) const { return text_.compare(at_, s.size(), s) == 0; }
  // 0 can only mean the end, since Decode refuses U+0000.
  char32_t Peek() const { return at_ < text_.size() ? text_[at_] : 0; }

  // The one place that moves at_, which keeps line_ in step with it. Stops at the end of the text.
  void Skip(size_t n) {
    for (size_t k = 0; k < n && at_ < text_.size(); k++)
      if (text_[at_++] == '\n') line_++;
  }

  bool SkipSpace() {
    size_t from = at_;
    while (at_ < text_.size() && IsSpace(text_[at_])) Skip(1);
    return at_ != from;
  }

  void Expect(char32_t c, const std::string& what) {
    if (Peek() != c) Fail(what);
    Skip(1);
  }

  std::string Name(const std::string& what) {
    if (!IsNameStart(Peek())) Fail(what);
    std::string name;
    while (at_ < text_.size() && IsNameChar(text_[at_])) {
      name += (char)text_[at_];
      Skip(1);
    }
    // Gives a non-ASCII letter within a name its own message; otherwise the caller would complain
    // about a missing "=" or ">".
    if (Peek() >= 0x80) Fail("a name in ASCII letters, digits and - . _ : (a provisioning document's are)");
    return name;
  }

  // After "&": a character reference or one of XML's five entities.
  char32_t Reference() {
    Skip(1);
    std::string name;
    // The length limit keeps a lone "&" from dragging a long run of text into the name.
    while (at_ < text_.size() && text_[at_] != ';' && name.size() < 32 && text_[at_] < 0x80 && !IsSpace(text_[at_])) {
      name += (char)text_[at_];
      Skip(1);
    }
    if (Peek() != ';') Fail("a \"&\" that begins no reference: write &amp; for the character");
    Skip(1);
    const std::pair<const char*, char32_t> entities[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (auto& [entity, c] : entities)
      if (name == entity) return c;
    bool hex = name.compare(0, 2, "#x") == 0;
    // Drops "#x" or "#": "#x41" leaves "41", read in base 16 as the letter A, and "#65" leaves
    // "65" in base 10 for the same letter.
    std::string digits = name.empty() ? "" : name.substr(hex ? 2 : 1);
    if (name.empty() || name[0] != '#' || digits.empty() ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
      Fail("unknown entity &" + name + "; (XML has &lt; &gt; &amp; &apos; &quot; and character references)");
    unsigned long c = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    if (!IsXmlChar((char32_t)c)) Fail("&" + name + "; names a character an XML document cannot hold");
    return (char32_t)c;
  }

  std::u16string AttributeValue() {
    char32_t quote = Peek();
    if (quote != '"' && quote != '\'') Fail("an attribute's value goes in quotes");
    Skip(1);
    std::u16string value;
    for (;;) {
      char32_t c = Peek();
      if (at_ == text_.size()) Fail("the document ends inside an attribute's value");
      if (c == quote) break;
      if (c == '<') Fail("a \"<\" inside an attribute's value: write &lt;");
      if (c == '&') {
        // Appended as it is, so "&#10;" stays a line feed and "&lt;" is allowed, while a literal
        // line break becomes a space and a literal "<" fails.
        Append(value, Reference());
        continue;
      }
      Append(value, IsSpace(c) ? ' ' : c);
      Skip(1);
    }
    Skip(1);
    return value;
  }

  // Attributes up to `end` ("?>", "/>" or ">"), each after white space.
  std::vector<Attribute> Attributes(const std::string& element) {
    std::vector<Attribute> attributes;
    for (;;) {
      bool spaced = SkipSpace();
      // The end mark is left unread. The caller checks that it is the one it needs, so a "?" in an
      // ordinary tag fails there.
      if (Peek() == '/' || Peek() == '>' || Peek() == '?' || at_ == text_.size()) return attributes;
      // Refuses a="1"b="2", where nothing separates the two.
      if (!spaced) Fail("white space goes between the attributes of <" + element + ">");
      Attribute a;
      a.name = Name("an attribute's name, or the end of <" + element + ">");
      for (const Attribute& before : attributes)
        if (before.name == a.name) Fail("the attribute " + a.name + " is given twice");
      SkipSpace();
      Expect('=', "\"=\" after the attribute " + a.name);
      SkipSpace();
      a.value = AttributeValue();
      attributes.push_back(a);
    }
  }

  void Declaration() {
    // Passes "<?xml" only; the white space after it must remain, as Attributes asks for it before
    // the first attribute.
    Skip(5);
    std::vector<Attribute> pseudo = Attributes("?xml");
    if (!Starts(U"?>")) Fail("the XML declaration ends with \"?>\"");
    Skip(2);
    Element declaration;
    // Borrowed as a holder so that Find can search the pseudo-attributes. The pointers it returns
    // point into this element.
    declaration.attributes = pseudo;
    const std::u16string* version = declaration.Find("version");
    const std::u16string* encoding = declaration.Find("encoding");
    if (version == nullptr || *version != u"1.0") Fail("the XML declaration needs version=\"1.0\"");
    if (encoding != nullptr) {
      std::u16string upper;
      // Encoding names compare ignoring case, so "utf-8" passes.
      for (char16_t c : *encoding) upper += (c >= 'a' && c <= 'z') ? (char16_t)(c - 'a' + 'A') : c;
      if (upper != u"UTF-8") Fail("the document must be UTF-8: the configuration manager reads no other encoding");
    }
    for (const Attribute& a : pseudo)
      if (a.name != "version" && a.name != "encoding" && a.name != "standalone")
        Fail("the XML declaration has no " + a.name);
  }

  void Comment() {
    // The opening goes first, so that its own dashes are not taken for the comment's end.
    Skip(4);
    while (!Starts(U"--")) {
      if (at_ == text_.size()) Fail("the document ends inside a comment");
      Skip(1);
    }
    // The first "--" must belong to "-->", as XML allows no other inside a comment.
    if (!Starts(U"-->")) Fail("\"--\" inside a comment");
    Skip(3);
  }

  // What may stand between elements; false when none of it is next.
  bool Between() {
    // True means that something was consumed, so the loop in Misc moves forward on each round and
    // ends.
    if (SkipSpace()) return true;
    if (Starts(U"<!--")) {
      Comment();
      return true;
    }
    // These are refused by name here, before ElementAt would take their "<" for a tag and report a
    // bad element name.
    if (Starts(U"<![CDATA[")) Fail("CDATA: a provisioning document holds elements only");
    if (Starts(U"<!DOCTYPE")) Fail("a DOCTYPE: a provisioning document has none");
    if (Starts(U"<?")) Fail("a processing instruction: a provisioning document has none");
    return false;
  }

  void Misc() {
    while (Between()) {
    }
  }

  Element ElementAt(size_t depth) {
    if (Peek() != '<') Fail("text outside the elements: a provisioning document holds elements only");
    // The root is at depth 1. The limit also bounds the recursion, and with it the stack a deeply
    // nested document can use.
    if (depth > kMaxDepth) Fail("elements nested deeper than " + std::to_string(kMaxDepth));
    Element element;
    // The line of the "<", taken before attributes that may run over several lines; later messages
    // about a missing or wrong end tag quote it.
    element.line = line_;
    Skip(1);
    element.name = Name("an element's name after \"<\"");
    element.attributes = Attributes(element.name);
    if (Starts(U"/>")) {
      Skip(2);
      return element;
    }
    Expect('>', "\">\" or \"/>\" at the end of <" + element.name + ">");
    for (;;) {
      Misc();
      if (at_ == text_.size())
        Fail("the document ends inside <" + element.name + "> of line " + std::to_string(element.line));
      // Must be tested before the "<" of a child, which "</" also begins with.
      if (Starts(U"</")) break;
      if (Peek() != '<') Fail("text inside <" + element.name + ">: a provisioning document holds elements only");
      element.children.push_back(ElementAt(depth + 1));
    }
    Skip(2);
    std::string end = Name("the element's name after \"</\"");
    if (end != element.name)
      Fail("</" + end + "> ends <" + element.name + "> of line " + std::to_string(element.line));
    SkipSpace();
    Expect('>', "\">\" at the end of </" + end);
    return element;
  }

  std::u32string text_;
  size_t at_ = 0, line_ = 1;
};

}  // namespace

const std::u16string* Element::Find(const std::string& attributeName) const {
  // Null means the attribute is absent; one given as "" returns a pointer to an empty string. The
  // pointer holds only while `attributes` is left unchanged.
  for (const Attribute& a : attributes)
    if (a.name == attributeName) return &a.value;
  return nullptr;
}

bool Parse(const std::string& bytes, Element* root, Error* error) {
  try {
    *root = Reader(Decode(bytes)).Document();
    // Reached only after the whole document was read, so a failure leaves *root untouched, and
    // success leaves *error untouched.
    return true;
  } catch (const Failure& f) {
    *error = Error{f.line, f.what};
    return false;
  }
}

}  // namespace cesim::xml
