// The readable format's tests: compiling, decompiling and what the module
// loads, each on a scratch device of its own.
#pragma once

#include "tools/tapmux-conf/compile.h"
#include "tools/tapmux-conf/decompile.h"
#include "tools/tapmux-conf/reg_tree.h"
#include "support/loaded_configuration.h"

#include <gtest/gtest.h>

#include <string>

// The .reg file of `toml`; a compile error fails the test.
inline std::string Compiled(const std::string& toml) {
  conf::RegKey tree;
  std::vector<conf::Error> errors;
  EXPECT_TRUE(conf::Compile(toml, &tree, nullptr, &errors)) << conf::Describe("test.toml", errors) << toml;
  return conf::RegFile(tree);
}

// The readable form of the .reg file `reg`.
inline std::string Decompiled(const std::string& reg, const conf::KeyTable& keys = conf::KeyTable()) {
  std::string toml, error;
  EXPECT_TRUE(conf::DecompileFile(reg, "test.reg", keys, &toml, &error)) << error;
  return toml;
}

// .reg text with a header; "[Q\" stands for "[HKEY_LOCAL_MACHINE\Software\Quorvane\".
inline std::string Reg(const std::string& body) {
  std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n" + body;
  for (size_t at; (at = text.find("[Q\\")) != std::string::npos;)
    text.replace(at, 3, "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\");
  return text;
}

// Both ways round: `toml` compiled, decompiled and compiled again gives the
// same file; `reg` decompiled and compiled gives what the module loads
// alike.
inline void ExpectRoundTrips(const std::string& toml, const std::string& reg, const conf::KeyTable& keys) {
  std::string compiled = Compiled(toml);
  EXPECT_EQ(Compiled(Decompiled(compiled, keys)), compiled) << Decompiled(compiled, keys);
  EXPECT_EQ(LoadedConfiguration(Compiled(Decompiled(reg, keys))), LoadedConfiguration(reg)) << Decompiled(reg, keys);
}
