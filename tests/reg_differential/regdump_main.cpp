// regdump.exe FILE: the differential .reg test's cases as Windows holds them
// after `reg import` (HKEY_CURRENT_USER\Software\RegDiff and the same under
// HKEY_LOCAL_MACHINE, in the 32-bit registry view), as tree_dump's lines
// into FILE. Exit code 0 when it was written.
#include "tests/reg_differential/tree_dump.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: regdump FILE\n");
    return 2;
  }
  std::vector<std::string> lines;
  regdiff::DumpTree(HKEY_CURRENT_USER, u"Software\\RegDiff", "HKCU", &lines);
  regdiff::DumpTree(HKEY_LOCAL_MACHINE, u"Software\\RegDiff", "HKLM", &lines);
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
  return std::fclose(out) == 0 ? 0 : 1;
}
