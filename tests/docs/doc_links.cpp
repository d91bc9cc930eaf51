// Checks the links between the project's Markdown documents: every link
// to a file of the repository names one that exists, and every link to a
// place in a document (#anchor) names a heading there, as GitHub makes the
// heading's anchor. Links out of the repository (http:, https:, mailto:)
// are not followed. Code blocks and code spans hold no links.
//
// Usage: doc_links ROOT FILE.md...   (paths relative to ROOT); exit 1 when
// a link is dead, each named as FILE:LINE: the link and why.
#include "tools/files/read_file.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string root;

bool ReadLines(const std::string& path, std::vector<std::string>* lines) {
  std::string bytes, error;
  if (!files::ReadFile(root + "/" + path, &bytes, &error)) return false;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) lines->push_back(line);
  return true;
}

// A file or a folder of the repository.
bool Exists(const std::string& path) {
  struct stat status;
  return stat((root + "/" + path).c_str(), &status) == 0;
}

// A path with "." and ".." folded away; empty when it leaves the root.
std::string Folded(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream in(path);
  std::string part;
  while (std::getline(in, part, '/')) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return "";
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool IsFence(const std::string& line) {
  size_t i = line.find_first_not_of(' ');
  return i != std::string::npos && line.compare(i, 3, "```") == 0;
}

// The line without its code spans.
std::string WithoutCode(const std::string& line) {
  std::string out;
  bool code = false;
  for (char c : line) {
    if (c == '`') {
      code = !code;
      continue;
    }
    if (!code) out += c;
  }
  return out;
}

// GitHub's anchor of a heading: lower case, spaces as hyphens, every other
// character but letters, digits, hyphens and underscores left out.
std::string Slug(const std::string& heading) {
  std::string out;
  for (unsigned char c : heading) {
    if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80)
      out += (char)std::tolower(c);
    else if (c == ' ')
      out += '-';
  }
  return out;
}

// Every anchor of a document: its headings', the second of a name with
// "-1" after it and so on, and those of <a id="..."> or <a name="...">.
std::set<std::string> Anchors(const std::vector<std::string>& lines) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  bool fenced = false;
  for (const std::string& line : lines) {
    if (IsFence(line)) fenced = !fenced;
    if (fenced) continue;
    size_t hashes = line.find_first_not_of('#');
    if (hashes > 0 && hashes <= 6 && hashes != std::string::npos && line[hashes] == ' ') {
      std::string slug = Slug(line.substr(hashes + 1));
      int n = seen[slug]++;
      anchors.insert(n == 0 ? slug : slug + "-" + std::to_string(n));
    }
    for (const char* attribute : {"<a id=\"", "<a name=\""}) {
      size_t at = line.find(attribute);
      if (at == std::string::npos) continue;
      size_t from = at + std::string(attribute).size();
      size_t end = line.find('"', from);
      if (end != std::string::npos) anchors.insert(line.substr(from, end - from));
    }
  }
  return anchors;
}

struct Link {
  size_t line;
  std::string target;
};

std::vector<Link> Links(const std::vector<std::string>& lines) {
  std::vector<Link> links;
  bool fenced = false;
  for (size_t n = 0; n < lines.size(); n++) {
    if (IsFence(lines[n])) fenced = !fenced;
    if (fenced) continue;
    std::string text = WithoutCode(lines[n]);
    for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
      size_t end = text.find(')', at + 2);
      if (end == std::string::npos) break;
      std::string target = text.substr(at + 2, end - at - 2);
      size_t space = target.find(' ');  // a title after the address
      if (space != std::string::npos) target = target.substr(0, space);
      links.push_back({n + 1, target});
    }
  }
  return links;
}

bool Outside(const std::string& target) {
  for (const char* scheme : {"http://", "https://", "mailto:"})
    if (target.compare(0, std::string(scheme).size(), scheme) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: doc_links ROOT FILE.md...\n");
    return 2;
  }
  root = argv[1];
  std::map<std::string, std::set<std::string>> anchors;
  auto anchorsOf = [&](const std::string& file) -> const std::set<std::string>* {
    auto it = anchors.find(file);
    if (it != anchors.end()) return &it->second;
    std::vector<std::string> lines;
    if (!ReadLines(file, &lines)) return nullptr;
    return &(anchors[file] = Anchors(lines));
  };
  int dead = 0, checked = 0;
  for (int i = 2; i < argc; i++) {
    std::string file = argv[i];
    std::vector<std::string> lines;
    if (!ReadLines(file, &lines)) {
      std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
      return 2;
    }
    for (const Link& link : Links(lines)) {
      if (Outside(link.target)) continue;
      checked++;
      size_t hash = link.target.find('#');
      std::string path = link.target.substr(0, hash);
      std::string anchor = hash == std::string::npos ? "" : link.target.substr(hash + 1);
      std::string target = path.empty() ? file : Folded(FolderOf(file) + path);
      const char* why = nullptr;
      if (target.empty() || !Exists(target)) {
        why = "no such file";
      } else if (!anchor.empty()) {
        const std::set<std::string>* known = anchorsOf(target);
        if (known == nullptr || known->count(anchor) == 0) why = "no such heading";
      }
      if (why != nullptr) {
        std::printf("%s:%zu: (%s): %s\n", file.c_str(), link.line, link.target.c_str(), why);
        dead++;
      }
    }
  }
  if (dead > 0) std::printf("%d of %d links dead\n", dead, checked);
  return dead > 0 ? 1 : 0;
}
