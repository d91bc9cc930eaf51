// cesim's .reg import and export on the shared reader and writer
// (platform/regfile): a file or one edit read into a list of operations and
// applied to the simulated registry, and a subtree written back as .reg text.
//
// Windows skips a line it cannot read and goes on with the rest; cesim
// refuses the whole file instead, naming the line. ImportAsWindows applies
// what Windows applies, for comparing.
#include "cesim/registry.h"

#include "platform/cesim/src/registry_store.h"

#include "platform/regfile/reg_reader.h"
#include "platform/regfile/reg_writer.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace cesim;
using namespace cesim::reg::store;

namespace {

struct ParseError {
  size_t line;
  std::string what;
};

// Owns copies of the text and data that a RegOp gives as pointers and lengths, so the list does
// not depend on how long the reader keeps them.
struct Op {
  RegOpKind kind;
  HKEY root;
  std::vector<std::u16string> path;
  std::u16string name;
  DWORD type;
  std::vector<BYTE> data;
  size_t line;
};

// A line Windows skips (with a value's other lines), and what is wrong with it.
struct Skip {
  size_t line;
  std::string what;
};

// Plain malloc and free behind the reader's callbacks; the context argument is not used, hence the
// null in kMemory.
void* Allocate(void*, size_t bytes) { return std::malloc(bytes); }
void Free(void*, void* block) { std::free(block); }
const RegMemory kMemory = {Allocate, Free, nullptr};

std::u16string Text(const RegChar* units, size_t length) { return std::u16string(units, length); }

std::string Describe(RegProblem problem, const RegChar* detail, size_t length) {
  // The unknown root is the one problem whose message quotes `detail`; the others use their fixed
  // text.
  if (problem == RegUnknownRoot)
    return "unknown root key \"" + core::Narrow(Text(detail, length)) +
           "\" (cesim has HKEY_LOCAL_MACHINE, HKLM, HKEY_CURRENT_USER and HKCU)";
  return RegProblemText(problem);
}

// Filled through the sink's context pointer while the reader runs, so it must outlive the read
// call.
struct Reading {
  std::vector<Op> ops;
  std::vector<Skip> skips;
};

bool OnOp(void* context, const RegOp& op) {
  Reading& r = *static_cast<Reading*>(context);
  std::vector<std::u16string> parts;
  SplitPath(Text(op.Path, op.PathLength), &parts);
  // Any root other than RegLocalMachine is taken as the current user's.
  r.ops.push_back(Op{op.Kind, op.Root == RegLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, parts,
                     Text(op.Name, op.NameLength), op.Type, std::vector<BYTE>(op.Data, op.Data + op.DataSize),
                     op.Line});
  return true;
}

bool OnSkip(void* context, size_t line, RegProblem problem, const RegChar* detail, size_t length) {
  static_cast<Reading*>(context)->skips.push_back(Skip{line, Describe(problem, detail, length)});
  return true;
}

// The reading, or a ParseError when Windows imports nothing.
void Check(const RegOutcome& outcome) {
  // Other results count as a reading, even with skipped lines: those have gone to OnSkip, and each
  // caller decides whether they matter.
  if (outcome.Result == RegNoMemory) throw ParseError{0, "out of memory"};
  if (outcome.Result == RegNothingRead) throw ParseError{outcome.Line, RegProblemText(outcome.Problem)};
}

std::u16string DecodeUtf8Line(const std::string& bytes, size_t lineNumber) {
  bool valid = true;
  std::u16string line = text::Widen(bytes, &valid);
  if (!valid) throw ParseError{lineNumber, "invalid UTF-8"};
  return line;
}

// The list is not const because each value's data is moved out of it, so callers must not rely on
// that data afterwards. The lock is held throughout, so others who take it do not see a partial
// import.
void Apply(std::vector<Op>& ops) {
  core::Locked g;
  for (Op& op : ops) {
    // Operations run in file order and look up their key each time, since an earlier one may have
    // deleted it.
    std::shared_ptr<reg::store::Key> root = Root(op.root);
    bool created = false;
    switch (op.kind) {
      case RegOpCreateKey:
        Create(root, op.path, &created);
        break;
      case RegOpDeleteKey:
        if (auto key = Find(root, op.path)) DeleteKey(key);
        break;
      case RegOpSetValue:
        // Create supplies the key when it is missing, whereas the two deletions use Find and pass
        // over what is not there.
        SetValue(*Create(root, op.path, &created), op.name, op.type, std::move(op.data));
        break;
      case RegOpDeleteValue:
        if (auto key = Find(root, op.path)) DeleteValue(*key, op.name);
        break;
    }
  }
}

// --------------------------------------------------------------- export

void ExportKey(const reg::store::Key& key, RegBuffer& text) {
  // Writes the key's line, then its values, then its subkeys by recursion, so a parent comes
  // before its children. The full path is written because each key line stands by itself.
  std::u16string path = core::Widen(FullPath(key));
  RegWriteKey(text, path.data(), path.size());
  for (auto& v : key.values) RegWriteValue(text, v.name.data(), v.name.size(), v.type, v.data.data(), v.data.size());
  for (auto& [folded, sub] : key.subkeys) ExportKey(*sub, text);
}

std::u16string ExportText(HKEY root, const std::u16string& path) {
  core::Locked g;
  std::shared_ptr<reg::store::Key> from = Root(root);
  std::vector<std::u16string> parts;
  // A true result from SplitPath means the path was refused. That, an unknown root and a missing
  // key all give empty text, which ExportFile relies on.
  if (!from || SplitPath(path, &parts)) return u"";
  std::shared_ptr<reg::store::Key> key = Find(from, parts);
  if (!key) return u"";
  RegBuffer text;
  RegBufferInit(text, kMemory);
  RegWriteHeader(text);
  ExportKey(*key, text);
  // Failure is tested once, after all the writing, rather than after each call.
  if (text.Failed) std::abort();
  // Copied out before the buffer is freed, as the units belong to it.
  std::u16string out(RegBufferUnits(text), RegBufferUnitCount(text));
  RegBufferFree(text);
  return out;
}

// Returns false so that a caller can report and leave in one statement; a null `error` drops the
// text.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// The operations of a whole file, and the lines Windows skips in it (for
// the caller to refuse); a file Windows imports nothing from throws.
std::vector<Op> ParseFile(const std::string& bytes, std::vector<Skip>* skips) {
  Reading r;
  RegSink sink = {OnOp, OnSkip, &r};
  // Throws before `skips` is touched when nothing could be read.
  Check(RegReadFile((const RegByte*)bytes.data(), bytes.size(), kMemory, sink));
  *skips = std::move(r.skips);
  // The move is written out because a member of a local is not moved from implicitly on return.
  return std::move(r.ops);
}

// The operations of a file Windows imports as a whole; throws at the first
// line it skips.
std::vector<Op> ParseWholeFile(const std::string& bytes) {
  std::vector<Skip> skips;
  std::vector<Op> ops = ParseFile(bytes, &skips);
  if (!skips.empty()) throw ParseError{skips.front().line, skips.front().what};
  return ops;
}

// One edit: a key line and, when given, one value line, as lines of a
// UTF-16 file.
std::vector<Op> ParseEdit(const std::string& keyLine, const std::string& valueLine) {
  std::u16string key = DecodeUtf8Line(keyLine, 1), value;
  if (!valueLine.empty()) value = DecodeUtf8Line(valueLine, 2);
  Reading r;
  RegSink sink = {OnOp, OnSkip, &r};
  // A missing value line is passed as null, which keeps it apart from a line that is present but
  // empty.
  Check(RegReadEdit(key.data(), key.size(), valueLine.empty() ? nullptr : value.data(), value.size(), kMemory,
                    sink));
  if (!r.skips.empty()) throw ParseError{r.skips[0].line, r.skips[0].what};
  return std::move(r.ops);
}

}  // namespace

namespace cesim::reg {

bool ImportText(const std::string& bytes, const std::string& fileName, std::string* error) {
  try {
    // The whole text is parsed before anything is applied, so a refused file changes nothing.
    std::vector<Op> ops = ParseWholeFile(bytes);
    Apply(ops);
    return true;
  } catch (const ParseError& e) {
    return Fail(error, fileName + ":" + std::to_string(e.line) + ": " + e.what);
  }
}

bool ImportFile(const std::string& path, std::string* error) {
  // Binary mode keeps the bytes as they are, line ends and UTF-16 units included.
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, path + ": cannot be read");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return ImportText(bytes.str(), path, error);
}

// Returns true even when lines were skipped, as the rest has been applied. False means that
// nothing was applied, and `skipped` then holds the one reason.
bool ImportAsWindows(const std::string& bytes, std::vector<std::string>* skipped) {
  try {
    std::vector<Skip> skips;
    std::vector<Op> ops = ParseFile(bytes, &skips);
    Apply(ops);
    for (const Skip& s : skips)
      if (skipped) skipped->push_back(std::to_string(s.line) + ": " + s.what);
    return true;
  } catch (const ParseError& e) {
    if (skipped) skipped->push_back(std::to_string(e.line) + ": " + e.what);
    return false;
  }
}

bool ReadLines(const std::string& bytes, std::vector<LineRecord>* records, std::vector<std::string>* skipped) {
  try {
    std::vector<Skip> skips;
    // ParseFile runs once, before the first pass, so `skips` is complete when the loop below reads
    // it. Records are added to those already in the list.
    for (const Op& op : ParseFile(bytes, &skips)) {
      LineRecord::Kind kind = op.kind == RegOpCreateKey   ? LineRecord::CreateKey
                              : op.kind == RegOpDeleteKey ? LineRecord::DeleteKey
                              : op.kind == RegOpSetValue  ? LineRecord::SetValue
                                                        : LineRecord::DeleteValue;
      records->push_back({op.line, kind, op.root, op.path, op.name, op.type, op.data});
    }
    // Used without a null check, unlike in ImportAsWindows, so the caller must pass a list.
    for (const Skip& s : skips) skipped->push_back(std::to_string(s.line) + ": " + s.what);
    return true;
  } catch (const ParseError& e) {
    skipped->push_back(std::to_string(e.line) + ": " + e.what);
    return false;
  }
}

bool ApplyEdit(const std::string& keyLine, const std::string& valueLine, std::string* error) {
  try {
    std::vector<Op> ops = ParseEdit(keyLine, valueLine);
    Apply(ops);
    return true;
  } catch (const ParseError& e) {
    // The line number is left out, since an edit does not come from a file.
    return Fail(error, e.what);
  }
}

bool CheckText(const std::string& bytes, size_t* line, std::string* error) {
  try {
    // Uses the same parser as ImportText and drops the result, so text accepted here is also
    // accepted there, and the registry is not touched.
    ParseWholeFile(bytes);
    return true;
  } catch (const ParseError& e) {
    if (line) *line = e.line;
    return Fail(error, e.what);
  }
}

bool CheckEdit(const std::string& keyLine, const std::string& valueLine, std::string* error) {
  try {
    // Stands to ApplyEdit as CheckText does to ImportText: same parsing, nothing applied.
    ParseEdit(keyLine, valueLine);
    return true;
  } catch (const ParseError& e) {
    return Fail(error, e.what);
  }
}

std::string Export(HKEY root, const std::u16string& path) { return core::Narrow(ExportText(root, path)); }

std::string ExportFile(HKEY root, const std::u16string& path) {
  std::u16string text = ExportText(root, path);
  // Returns before any conversion, so a missing key gives no bytes at all.
  if (text.empty()) return "";
  RegBuffer units, bytes;
  RegBufferInit(units, kMemory);
  RegBufferInit(bytes, kMemory);
  RegBufferAppendUnits(units, text.data(), text.size());
  RegFileBytes(units, bytes);
  // Both buffers are tested before the bytes are used, since either the copy or the conversion may
  // have run out of memory.
  if (units.Failed || bytes.Failed) std::abort();
  // The size is passed explicitly because the bytes may include zeros.
  std::string out((const char*)bytes.Data, bytes.Size);
  RegBufferFree(units);
  RegBufferFree(bytes);
  return out;
}

}  // namespace cesim::reg
