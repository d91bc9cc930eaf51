// A file of the repository as the tools read their input (tools/files), for
// the tests' fixtures: a fixture that cannot be read fails the test that
// asked for it, rather than passing on an empty text.
#pragma once

#include "tools/files/read_file.h"

#include <gtest/gtest.h>

#include <string>

inline std::string SourceFile(const std::string& path) {
  std::string bytes, error;
  if (!files::ReadFile(std::string(TAPMUX_SOURCE_DIR) + "/" + path, &bytes, &error)) ADD_FAILURE() << error;
  return bytes;
}
