// Whether a built module carries the module's explanations: every string
// literal of explain/explain.cpp and of the EXPLAIN((...)) calls in the
// module's sources, as the UTF-16 text a build stores, looked for in the
// file's bytes. A retail build must hold none of them; a build with
// explanations all of them, which shows that the search finds what it
// looks for.
//
// Usage: explanation_strings SOURCE_DIR (--absent FILE | --present FILE)...
// Exit code 0 when every file is as it should be, 1 otherwise, 2 on bad input.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Texts shorter than this may stand in a retail build for other reasons.
const size_t kShortest = 10;

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The literals of TEXT("...") within `text`, unescaped as C does.
void Literals(const std::string& text, std::set<std::string>* out) {
  for (size_t at = text.find("TEXT(\""); at != std::string::npos; at = text.find("TEXT(\"", at + 1)) {
    std::string literal;
    for (size_t i = at + 6; i < text.size() && text[i] != '"'; i++) literal += text[i] == '\\' ? text[++i] : text[i];
    if (literal.size() >= kShortest) out->insert(literal);
  }
}

// The span of each EXPLAIN((...)) call in a source file.
void ExplainCalls(const std::string& source, std::set<std::string>* out) {
  for (size_t at = source.find("EXPLAIN(("); at != std::string::npos; at = source.find("EXPLAIN((", at + 1)) {
    size_t end = source.find("));", at);
    Literals(source.substr(at, end == std::string::npos ? std::string::npos : end - at), out);
  }
}

std::set<std::string> Explanations(const std::filesystem::path& root) {
  std::set<std::string> texts;
  Literals(Read(root / "explain/explain.cpp"), &texts);
  for (const char* dir : {"host", "config", "hook", "actions", "control", "device"})
    for (auto& entry : std::filesystem::directory_iterator(root / dir))
      if (entry.path().extension() == ".cpp") ExplainCalls(Read(entry.path()), &texts);
  return texts;
}

std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::cerr << "usage: explanation_strings SOURCE_DIR (--absent FILE | --present FILE)...\n";
    return 2;
  }
  std::set<std::string> texts = Explanations(argv[1]);
  if (texts.empty()) {
    std::cerr << "explanation_strings: no explanations found under " << argv[1] << "\n";
    return 2;
  }
  int failures = 0;
  for (int i = 2; i < argc; i += 2) {
    std::string flag = argv[i], file = argv[i + 1], bytes = Read(file);
    if (bytes.empty() || (flag != "--absent" && flag != "--present")) {
      std::cerr << "explanation_strings: " << (bytes.empty() ? file + " cannot be read" : "unknown " + flag) << "\n";
      return 2;
    }
    std::vector<std::string> wrong;
    for (const std::string& text : texts)
      if ((bytes.find(Utf16(text)) != std::string::npos) != (flag == "--present")) wrong.push_back(text);
    std::cout << file << ": " << texts.size() - wrong.size() << " of " << texts.size() << " explanations "
              << (flag == "--present" ? "present" : "absent") << "\n";
    for (const std::string& text : wrong)
      std::cout << "  " << (flag == "--present" ? "missing: " : "found: ") << text << "\n";
    failures += !wrong.empty();
  }
  return failures == 0 ? 0 : 1;
}
