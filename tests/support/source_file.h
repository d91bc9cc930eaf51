// A file of the repository as the tools read their input (tools/files), for
// the tests' fixtures: a fixture that cannot be read fails the test that
// asked for it, rather than passing on an empty text.
#pragma once

#include "tools/files/read_file.h"

#include <gtest/gtest.h>

#include <string>

// Any file a test reads whole (a fixture, a build's output).
inline std::string TestFile(const std::string& path) {
  std::string bytes, error;
  if (!files::ReadFile(path, &bytes, &error)) ADD_FAILURE() << error;
  return bytes;
}

// A file of the repository, by its path from the top folder.
inline std::string SourceFile(const std::string& path) { return TestFile(std::string(TAPMUX_SOURCE_DIR) + "/" + path); }
