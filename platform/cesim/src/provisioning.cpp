// cesim's provisioning documents: the XML read (xml_reader.h), its elements
// turned into the records a .reg file's lines give (cesim/registry.h), and
// those applied to the simulated registry's tree.
#include "cesim/provisioning.h"

#include "platform/cesim/src/registry_store.h"
#include "platform/cesim/src/xml_reader.h"

#include <algorithm>
#include <cstdint>

using namespace cesim;
using reg::LineRecord;

namespace {

// Thrown from any depth of the reading and caught in ReadRecords, which turns it into a line and a
// message. Applying starts after the whole document has been read, so a failure leaves the
// registry untouched.
struct Failure {
  size_t line;
  std::string what;
};

std::string Quoted(const std::u16string& text) { return "\"" + core::Narrow(text) + "\""; }

// Joins names as a sentence would: name, value, datatype becomes "name, value and datatype", and a
// single name stands alone.
std::string Words(const std::vector<const char*>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); i++)
    out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
  return out;
}

// The element's attributes are among `allowed`, of which the first
// `needed` must be given; it holds nothing unless `container`.
void Shape(const xml::Element& e, const std::vector<const char*>& allowed, size_t needed, bool container) {
  // Callers run this before they dereference the result of Find, so every attribute they read that
  // way must be among the first `needed` names. The order of `allowed` therefore matters: required
  // names come first, optional ones after them.
  for (const xml::Attribute& a : e.attributes) {
    bool known = false;
    for (const char* name : allowed) known = known || a.name == name;
    if (!known)
      throw Failure{e.line, "<" + e.name + "> has no attribute " + a.name +
                                (allowed.empty() ? "" : " (it takes " + Words(allowed) + ")")};
  }
  for (size_t i = 0; i < needed; i++)
    if (e.Find(allowed[i]) == nullptr)
      throw Failure{e.line, "<" + e.name + "> needs its " + allowed[i] + " (it takes " + Words(allowed) + ")"};
  if (!container && !e.children.empty())
    throw Failure{e.children[0].line, "<" + e.children[0].name + "> inside <" + e.name + ">, which holds nothing"};
}

// "HKLM\Software\Quorvane" as its root and the names below it.
void KeyPath(const xml::Element& e, LineRecord* record) {
  // Not checked for null, because Key has already had Shape require the attribute.
  const std::u16string& type = *e.Find("type");
  // Without a backslash `slash` is npos: the whole text is then the root, the loop below does not
  // run and the path stays empty. The root must match exactly, in upper case.
  size_t slash = type.find(u'\\');
  std::u16string root = type.substr(0, slash);
  if (root == u"HKLM")
    record->root = HKEY_LOCAL_MACHINE;
  else if (root == u"HKCU")
    record->root = HKEY_CURRENT_USER;
  else
    throw Failure{e.line, "unknown root " + Quoted(root) + " in the key " + Quoted(type) + " (cesim has HKLM and HKCU)"};
  // `from` stands on the backslash before the next name. For HKLM\A\B it starts at 4; the next
  // backslash is at 6, so the name is the 1 character at 5. From 6 no further backslash is found,
  // so the rest, B, is the last name. A trailing or doubled backslash gives an empty name and is
  // refused.
  for (size_t from = slash; from != std::u16string::npos;) {
    size_t next = type.find(u'\\', from + 1);
    std::u16string name = type.substr(from + 1, next == std::u16string::npos ? next : next - from - 1);
    if (name.empty()) throw Failure{e.line, "an empty key name in the key " + Quoted(type)};
    if (name.size() > reg::store::kMaxKeyName)
      throw Failure{e.line, "a key name of more than 255 characters in the key " + Quoted(type)};
    record->path.push_back(name);
    from = next;
  }
}

// A parm's value as the data of its type.
void Data(const xml::Element& parm, LineRecord* record) {
  const std::u16string& value = *parm.Find("value");
  const std::u16string& datatype = *parm.Find("datatype");
  if (datatype == u"string") {
    record->type = REG_SZ;
    // The terminator is part of the stored data, and each unit goes in low byte first: "A" becomes
    // 41 00 00 00, and an empty value becomes 00 00.
    for (char16_t c : value + u'\0') {
      record->data.push_back((BYTE)c);
      record->data.push_back((BYTE)(c >> 8));
    }
    return;
  }
  if (datatype != u"integer")
    throw Failure{parm.line, "the datatype " + Quoted(datatype) + ": cesim applies integer and string parms only"};
  bool negative = !value.empty() && value[0] == u'-';
  std::u16string digits = value.substr(negative ? 1 : 0);
  // A lone "-" leaves no digits and is refused, as are a plus sign, spaces and hexadecimal.
  if (digits.empty() || digits.find_first_not_of(u"0123456789") != std::u16string::npos)
    throw Failure{parm.line, "the integer " + Quoted(value) + " is not a number in decimal digits (\"-\" before a negative one)"};
  int64_t number = 0;
  // Holding the number at 2^32 keeps a long run of digits from overflowing int64_t. Once there it
  // stays there, as ten times 2^32 is cut back again, so the range check below refuses it with
  // either sign. Leading zeros do no harm.
  for (char16_t c : digits) number = std::min<int64_t>(number * 10 + (c - u'0'), INT64_C(1) << 32);
  if (negative) number = -number;
  if (number < INT32_MIN || number > INT32_MAX)
    throw Failure{parm.line, "the integer " + core::Narrow(value) +
                                 " lies outside -2147483648 to 2147483647, which the configuration manager refuses "
                                 "(a number of 2^31 or more is written as the negative number with the same bits)"};
  // The cast keeps the two's complement bits, stored low byte first: 258 becomes 02 01 00 00 and
  // -1 becomes FF FF FF FF.
  DWORD bits = (DWORD)(int32_t)number;
  record->type = REG_DWORD;
  record->data = {(BYTE)bits, (BYTE)(bits >> 8), (BYTE)(bits >> 16), (BYTE)(bits >> 24)};
}

// Starts from the key's record to take over its root and path, then sets the line and name of this
// element. The copy also brings the CreateKey kind, so the caller must set `kind` afterwards.
void ValueName(const xml::Element& e, const LineRecord& key, LineRecord* record) {
  *record = key;
  record->line = e.line;
  record->name = *e.Find("name");
  if (record->name.empty()) throw Failure{e.line, "<" + e.name + "> with an empty name: a value needs one"};
  if (record->name.size() > reg::store::kMaxValueName)
    throw Failure{e.line, "a value name of more than 16383 characters"};
}

// Appends the records of one key element in document order. A characteristic gives its CreateKey
// record first, so a key without values is still created, and then one record for each parm or
// noparm.
void Key(const xml::Element& e, std::vector<LineRecord>* out) {
  LineRecord key{e.line, LineRecord::CreateKey, HKEY_LOCAL_MACHINE, {}, u"", REG_NONE, {}};
  if (e.name == "nocharacteristic") {
    Shape(e, {"type"}, 1, false);
    KeyPath(e, &key);
    // An empty path would stand for the root itself, which may not be deleted this way.
    if (key.path.empty()) throw Failure{e.line, "<nocharacteristic> of a whole root"};
    key.kind = LineRecord::DeleteKey;
    out->push_back(key);
    return;
  }
  if (e.name != "characteristic")
    throw Failure{e.line, "<" + e.name + "> inside the Registry characteristic (it holds characteristic and nocharacteristic)"};
  Shape(e, {"type"}, 1, true);
  KeyPath(e, &key);
  out->push_back(key);
  for (const xml::Element& item : e.children) {
    LineRecord value;
    if (item.name == "parm") {
      Shape(item, {"name", "value", "datatype"}, 3, false);
      ValueName(item, key, &value);
      value.kind = LineRecord::SetValue;
      // Fills in type and data; a noparm keeps the REG_NONE and empty data copied from the key.
      Data(item, &value);
    } else if (item.name == "noparm") {
      Shape(item, {"name"}, 1, false);
      ValueName(item, key, &value);
      value.kind = LineRecord::DeleteValue;
    } else {
      throw Failure{item.line, "<" + item.name + "> inside a key's characteristic (it holds parm and noparm; "
                               "a subkey is a characteristic of its own with its whole path)"};
    }
    out->push_back(value);
  }
}

// Checks the two outer levels and leaves the elements inside each Registry characteristic to Key.
// The first failure throws and drops the records gathered so far.
std::vector<LineRecord> Records(const std::string& bytes) {
  xml::Element root;
  xml::Error error;
  if (!xml::Parse(bytes, &root, &error)) throw Failure{error.line, error.what};
  if (root.name != "wap-provisioningdoc")
    throw Failure{root.line, "<" + root.name + ">: a provisioning document is a <wap-provisioningdoc>"};
  // Nothing is required here, so a missing version is accepted.
  Shape(root, {"version"}, 0, true);
  std::vector<LineRecord> records;
  for (const xml::Element& provider : root.children) {
    if (provider.name != "characteristic")
      throw Failure{provider.line, "<" + provider.name + "> inside <wap-provisioningdoc> (it holds characteristics)"};
    Shape(provider, {"type"}, 1, true);
    if (*provider.Find("type") != u"Registry")
      throw Failure{provider.line, "the characteristic " + Quoted(*provider.Find("type")) +
                                       ": cesim applies the Registry configuration service provider only"};
    for (const xml::Element& key : provider.children) Key(key, &records);
  }
  return records;
}

void Apply(const std::vector<LineRecord>& records) {
  // Held over the whole list, so that others who take the lock do not see a half-applied document.
  core::Locked g;
  for (const LineRecord& r : records) {
    // Paths are looked up afresh for each record, because an earlier one may have created or
    // deleted the key.
    std::shared_ptr<reg::store::Key> root = reg::store::Root(r.root);
    bool created = false;
    switch (r.kind) {
      case LineRecord::CreateKey: reg::store::Create(root, r.path, &created); break;
      case LineRecord::DeleteKey:
        // Deleting a key that is not there is passed over without an error, and so is deleting a
        // value whose key is missing.
        if (auto key = reg::store::Find(root, r.path)) reg::store::DeleteKey(key);
        break;
      // Goes through Create rather than Find, so the value gets its key even when an earlier
      // record deleted it.
      case LineRecord::SetValue: reg::store::SetValue(*reg::store::Create(root, r.path, &created), r.name, r.type, r.data); break;
      case LineRecord::DeleteValue:
        if (auto key = reg::store::Find(root, r.path)) reg::store::DeleteValue(*key, r.name);
        break;
    }
  }
}

}  // namespace

namespace cesim::prov {

bool IsDocument(const std::string& bytes) {
  // UTF-16 with its byte order mark, in either byte order, with "<" directly after the mark. The
  // length is given explicitly because the text contains a zero byte, where a plain C string would
  // end.
  if (bytes.compare(0, 4, std::string("\xFF\xFE<\0", 4)) == 0 || bytes.compare(0, 4, std::string("\xFE\xFF\0<", 4)) == 0)
    return true;
  size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  // Skips a UTF-8 byte order mark and then white space. Empty or blank text finds no character and
  // is no document.
  size_t first = bytes.find_first_not_of(" \t\r\n", start);
  return first != std::string::npos && bytes[first] == '<';
}

// The caller's list is assigned after the reading has succeeded, so on failure it keeps what it
// held. Both `line` and `error` may be null.
bool ReadRecords(const std::string& bytes, std::vector<reg::LineRecord>* records, size_t* line, std::string* error) {
  try {
    *records = Records(bytes);
    return true;
  } catch (const Failure& f) {
    if (line) *line = f.line;
    if (error) *error = f.what;
    return false;
  }
}

bool Import(const std::string& bytes, const std::string& fileName, std::string* error) {
  std::vector<reg::LineRecord> records;
  size_t line = 0;
  std::string what;
  if (!ReadRecords(bytes, &records, &line, &what)) {
    // Gives messages of the form "name:line: reason".
    if (error) *error = fileName + ":" + std::to_string(line) + ": " + what;
    return false;
  }
  Apply(records);
  return true;
}

}  // namespace cesim::prov
