/*
 * Puts registry records into the XML of a provisioning document. Both ways in, from .reg text and
 * from a tree, end in Translate, which hands the records in order to one Writer and collects a
 * reason for each it refuses. The Writer holds back one open characteristic with its children and
 * moves it to the body when a record needs another key, or when the document is asked for. The
 * caller gets a document only if no record was refused.
 */
#include "tools/tapmux-conf/provisioning.h"

#include "cesim/registry.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace conf {
namespace {

using cesim::reg::LineRecord;

// Pads to at least four digits, so 0xB gives U+000B.
std::string CodeName(unsigned code) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", code);
  return name;
}

// `text` as an attribute's value in double quotes; "" when it holds a
// character XML cannot, which *bad then names.
bool Attribute(const std::u16string& text, std::string* out, std::string* bad) {
  out->clear();
  for (size_t i = 0; i < text.size(); i++) {
    // A high surrogate followed by a low one becomes one code point, and ++i steps over the second
    // unit. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    unsigned c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    // A joined pair is 0x10000 or more by now, so a value still between D800 and DFFF is a unit
    // without its partner.
    bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
    if (control || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
      *bad = CodeName(c) + (control ? ", a control character," : c <= 0xDFFF ? ", a UTF-16 unit out of its pair," : "");
      return false;
    }
    // Each continue goes to the next character of the for loop, so an escaped character skips the
    // UTF-8 encoding below.
    switch (c) {
      case '&': *out += "&amp;"; continue;
      case '<': *out += "&lt;"; continue;
      case '>': *out += "&gt;"; continue;
      case '"': *out += "&quot;"; continue;
      case '\t': *out += "&#9;"; continue;
      case '\n': *out += "&#10;"; continue;
      case '\r': *out += "&#13;"; continue;
    }
    // UTF-8 by length: U+00E9 takes two bytes, 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
    if (c < 0x80) {
      *out += (char)c;
    } else if (c < 0x800) {
      *out += (char)(0xC0 | (c >> 6));
      *out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *out += (char)(0xE0 | (c >> 12));
      *out += (char)(0x80 | ((c >> 6) & 0x3F));
      *out += (char)(0x80 | (c & 0x3F));
    } else {
      *out += (char)(0xF0 | (c >> 18));
      *out += (char)(0x80 | ((c >> 12) & 0x3F));
      *out += (char)(0x80 | ((c >> 6) & 0x3F));
      *out += (char)(0x80 | (c & 0x3F));
    }
  }
  return true;
}

std::string TypeName(DWORD type) {
  const char* const names[] = {"REG_NONE", "REG_SZ", "REG_EXPAND_SZ", "REG_BINARY", "REG_DWORD", "REG_DWORD_BIG_ENDIAN",
                               "REG_LINK", "REG_MULTI_SZ"};
  return type < sizeof names / sizeof names[0] ? names[type] : "type " + std::to_string(type);
}

// A root other than HKEY_LOCAL_MACHINE comes out as HKCU, so Add must turn other roots away before
// it calls this.
std::u16string KeyPath(const LineRecord& r) {
  std::u16string path = r.root == HKEY_LOCAL_MACHINE ? u"HKLM" : u"HKCU";
  for (const std::u16string& part : r.path) path += u"\\" + part;
  return path;
}

const char kHead[] = "<wap-provisioningdoc>\n  <characteristic type=\"Registry\">\n";
const char kTail[] = "  </characteristic>\n</wap-provisioningdoc>\n";

// The document, a record at a time: a key's values go in the
// characteristic of the key created before them, else in one of their own.
class Writer {
 public:
  // False with what keeps the document from carrying the record.
  bool Add(const LineRecord& r, std::string* why) {
    std::string path, name, bad;
    if (r.root != HKEY_LOCAL_MACHINE && r.root != HKEY_CURRENT_USER) return Refuse("a root but HKLM and HKCU", why);
    if (!Attribute(KeyPath(r), &path, &bad)) return Refuse(bad + " in the key's name", why);
    if (r.kind == LineRecord::CreateKey || r.kind == LineRecord::DeleteKey) {
      // Writes out the open key first, so that the elements keep the order of the records. After a
      // deletion nothing is open, and a value that follows opens a characteristic of its own.
      Close();
      if (r.kind == LineRecord::DeleteKey) body_ += "    <nocharacteristic type=\"" + path + "\"/>\n";
      else Open(path);
      return true;
    }
    if (r.name.empty()) return Refuse("the default value, which no parm names", why);
    if (!Attribute(r.name, &name, &bad)) return Refuse(bad + " in the value's name", why);
    // The element for a deleted value, replaced below when the record sets one.
    std::string element = "<noparm name=\"" + name + "\"/>";
    if (r.kind == LineRecord::SetValue) {
      std::string typed;
      // Each refusal comes before any change to the members, so a refused record leaves the Writer
      // as it was.
      if (!Data(r, &typed, why)) return false;
      // Data supplies the inner quotes: for 5 it gives 5" datatype="integer, which these outer
      // quotes complete.
      element = "<parm name=\"" + name + "\" value=\"" + typed + "\"/>";
    }
    // Both sides are escaped paths and compare exactly. Values that follow each other under one
    // key share its characteristic.
    if (open_ != path) {
      Close();
      Open(path);
    }
    children_ += "      " + element + "\n";
    return true;
  }

  std::string Document() {
    // The last key is still held in open_ and children_ and would be missing without this.
    Close();
    return kHead + body_ + kTail;
  }

 private:
  // Returns false every time, so that a caller can give the reason and return in one statement.
  static bool Refuse(const std::string& what, std::string* why) {
    *why = what;
    return false;
  }

  // The value's text and datatype: `value="..." datatype="..."` less the
  // quotes around the whole.
  static bool Data(const LineRecord& r, std::string* typed, std::string* why) {
    if (r.type == REG_DWORD && r.data.size() == 4) {
      // The bytes are stored lowest first: FE FF FF FF makes 0xFFFFFFFE, written as -2.
      uint32_t bits = (uint32_t)r.data[0] | (uint32_t)r.data[1] << 8 | (uint32_t)r.data[2] << 16 | (uint32_t)r.data[3] << 24;
      *typed = std::to_string((int32_t)bits) + "\" datatype=\"integer";
      return true;
    }
    if (r.type != REG_SZ)
      return Refuse(TypeName(r.type) + " data of " + std::to_string(r.data.size()) +
                        (r.data.size() == 1 ? " byte" : " bytes") +
                        ": a parm here is an integer (a 4-byte REG_DWORD) or a string (a REG_SZ)",
                    why);
    std::u16string text;
    // Leaves out an odd last byte; the size test that follows refuses such data.
    for (size_t i = 0; i + 1 < r.data.size(); i += 2) text += (char16_t)(r.data[i] | r.data[i + 1] << 8);
    // The first NUL must also be the last unit. "ab" with its NUL has 3 units and the NUL at 2,
    // which passes; "a", NUL, "b", NUL has it at 1 of 4 units and is refused. Empty data is caught
    // before back() is called.
    if (r.data.size() % 2 != 0 || text.empty() || text.back() != u'\0' || text.find(u'\0') + 1 != text.size())
      return Refuse("a REG_SZ that is not one text ending in its NUL", why);
    // Attribute would refuse the NUL as a control character.
    text.pop_back();
    std::string bad;
    if (!Attribute(text, typed, &bad)) return Refuse(bad + " in the value's text", why);
    *typed += "\" datatype=\"string";
    return true;
  }

  // Only notes the path, and the element is written by Close. Call Close first, or the children of
  // the key before would end up under this path.
  void Open(const std::string& path) { open_ = path; }

  void Close() {
    if (open_.empty()) return;
    std::string start = "    <characteristic type=\"" + open_ + "\"";
    // A key created without values still gets an element, closed in its own tag.
    body_ += children_.empty() ? start + "/>\n" : start + ">\n" + children_ + "    </characteristic>\n";
    open_.clear();
    children_.clear();
  }

  std::string body_;      // the elements written
  std::string open_;      // the open characteristic's path as its attribute; "" for none
  std::string children_;  // its parms and noparms
};

// Goes on after a refusal, so one run reports each record that cannot be carried. Errors are added
// to those the caller already has, and *document is left alone on failure.
bool Translate(const std::vector<LineRecord>& records, std::string* document, std::vector<Error>* errors,
               const std::function<Position(const LineRecord&)>& placeOf) {
  Writer writer;
  std::vector<Error> found;
  for (const LineRecord& r : records) {
    std::string why;
    if (!writer.Add(r, &why))
      found.push_back({placeOf(r), why + ": a provisioning document cannot carry it (write the configuration as a .reg file)"});
  }
  // Positions in the readable file need not follow the order of the records. The stable sort keeps
  // record order among errors at the same place.
  std::stable_sort(found.begin(), found.end(), [](const Error& a, const Error& b) { return a.at < b.at; });
  if (errors) errors->insert(errors->end(), found.begin(), found.end());
  if (!found.empty()) return false;
  *document = writer.Document();
  return true;
}

}  // namespace

bool ProvisioningOfReg(const std::string& reg, std::string* document, std::vector<Error>* errors) {
  std::vector<LineRecord> records;
  std::vector<std::string> skipped;
  // One skipped line refuses the whole text, and only the first is reported. Its entry starts with
  // the line number and ": ", so stoi stops at the colon and the rest is the line's text.
  if (!cesim::reg::ReadLines(reg, &records, &skipped) || !skipped.empty()) {
    const std::string& first = skipped.front();
    if (errors)
      errors->push_back({Position{std::stoi(first), 1}, "Windows skips this line: " + first.substr(first.find(": ") + 2)});
    return false;
  }
  return Translate(records, document, errors, [](const LineRecord& r) { return Position{(int)r.line, 1}; });
}

bool Provisioning(const RegKey& tree, std::string* document, std::vector<Error>* errors) {
  std::vector<LineRecord> records;
  std::vector<std::string> skipped;
  cesim::reg::ReadLines(RegFile(tree), &records, &skipped);
  // The records come from the generated .reg text, whose line numbers mean nothing to the user, so
  // each is traced back to the tree by its path. Only a value being set is looked up by name;
  // other records get their key's place.
  return Translate(records, document, errors, [&](const LineRecord& r) {
    return PlaceIn(tree, r.path, r.kind == LineRecord::SetValue ? &r.name : nullptr);
  });
}

std::string RemovalDocument(const std::u16string& path) {
  std::string attribute, bad;
  Attribute(u"HKLM\\" + path, &attribute, &bad);
  // The parentheses make a std::string first; without them two character pointers would be added,
  // which does not compile.
  return kHead + ("    <nocharacteristic type=\"" + attribute + "\"/>\n") + kTail;
}

}  // namespace conf
