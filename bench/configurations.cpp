#include "bench/configurations.h"

#include <cstdio>

namespace bench {
namespace {

const std::string Keys = "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\";

// `values` must end in its own newline; the one added here leaves the blank line between sections.
std::string Section(const std::string& key, const std::string& values) {
  return Keys + key + "]\n" + values + "\n";
}

std::string Binding(int index) {
  const std::string key = std::to_string(index);
  // Dwords are hexadecimal, so the repeat interval 64 means 100. Backslashes are escaped for C++
  // and again for the .reg format: the stored Text holds a backslash and an r, not a carriage
  // return.
  return Section(key, "\"Active\"=dword:1\n") + Section(key + "\\*", "\"ProcessKey\"=dword:1\n") +
         Section(key + "\\*\\Click",
                 "\"ActionType\"=dword:1\n\"Path\"=\"\\\\Windows\\\\camera.exe\"\n"
                 "\"Argument\"=\"-still\"\n") +
         Section(key + "\\*\\LongPress",
                 "\"ActionType\"=dword:2\n\"KeyCode\"=dword:41\n\"Ctrl\"=dword:1\n") +
         Section(
             key + "\\office",
             "\"ProcessKey\"=dword:1\n\"MatchType\"=dword:0\n\"WindowText\"=\"OfficeClass\"\n") +
         Section(key + "\\office\\DoubleClick",
                 "\"ActionType\"=dword:3\n\"Text\"=\"Regards,\\\\r\\\\nA. Sender\"\n") +
         Section(key + "\\games",
                 "\"ProcessKey\"=dword:1\n\"MatchType\"=dword:2\n\"WindowText\"=\"game.exe\"\n"
                 "\"KeyMode\"=dword:1\n\"KeyMapCode\"=dword:26\n\"RepeatKey\"=dword:1\n"
                 "\"KeyRepeatInterval\"=dword:64\n");
}

}  // namespace

std::string KeyPathConfiguration() {
  return Section("2", "\"Active\"=dword:1\n") + Section("2\\*", "\"ProcessKey\"=dword:1\n") +
         Section("3", "\"Active\"=dword:1\n") + Section("3\\*", "\"ProcessKey\"=dword:0\n") +
         Section("3\\bench",
                 "\"ProcessKey\"=dword:1\n\"MatchType\"=dword:2\n\"WindowText\"=\"bench.exe\"\n") +
         Section("4", "\"Active\"=dword:1\n") +
         Section("4\\*", "\"ProcessKey\"=dword:1\n\"KeyMode\"=dword:1\n\"KeyMapCode\"=dword:41\n");
}

const char* NameSetName(NameSet set) {
  switch (set) {
    case CommonPrefix: return "common prefix";
    case PrefixAndSuffix: return "prefix and suffix";
    case EqualLength: return "equal length";
    default: return "random";
  }
}

std::string RuleText(NameSet set, int index, int count, int matchType) {
  char text[40];
  // The matching text is the same whatever the count: the one of index
  // 9999 (never another's), or for a common prefix "BenchApplication".
  if (index == count - 1) index = 9999;
  if (set == CommonPrefix && index == 9999) {
    std::snprintf(text, sizeof(text), "%s", ForegroundClass);
  } else if (set == CommonPrefix) {
    std::snprintf(text, sizeof(text), "Otherw%03d", index);
  } else if (set == PrefixAndSuffix) {
    std::snprintf(text, sizeof(text), "App%04dMainWindow", index);
  } else {
    static const char Characters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    unsigned state = 2166136261u ^ (unsigned)index * 2654435761u;
    auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    int length = set == EqualLength ? 16 : 6 + (int)(next() % 19);
    for (int i = 0; i < length; ++i) text[i] = Characters[next() % (sizeof(Characters) - 1)];
    text[length] = 0;
  }
  return std::string(text) + (matchType == 2 ? ".exe" : "");
}

std::string WindowRules(int count, int matchType, NameSet set) {
  std::string text = Section("5", "\"Active\"=dword:1\n") + Section("5\\*", "\"ProcessKey\"=dword:0\n");
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof(name), "w%03d", i);
    text += Section(std::string("5\\") + name, "\"ProcessKey\"=dword:1\n\"MatchType\"=dword:" +
                                                   std::to_string(matchType) + "\n\"WindowText\"=\"" +
                                                   RuleText(set, i, count, matchType) + "\"\n");
  }
  return text;
}

std::string Settings() {
  const std::string root = "[HKEY_LOCAL_MACHINE\\Software\\Quorvane";
  // In decimal, 1f4 is 500 and 12c is 300.
  return root + "]\n\"KeyPressTimeout\"=dword:1f4\n\"DoubleClickTimeout\"=dword:12c\n\n" + root +
         "\\WindowExceptions\\Class]\n\"Dialog\"=\"\"\n\"MenuWorker\"=\"\"\n\n" + root +
         "\\WindowExceptions\\Text]\n\"Phone\"=\"\"\n\n" + root +
         "\\WindowExceptions\\Process]\n\"tmail.exe\"=\"\"\n\"cprog.exe\"=\"\"\n\n";
}

std::string ManyKeys(int count) {
  std::string text;
  // A count of 1000 gives the indexes 100 to 1099.
  for (int i = 0; i < count; ++i) text += Binding(100 + i);
  return text;
}

}  // namespace bench
