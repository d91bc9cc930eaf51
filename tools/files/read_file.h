// Reading a file whole, as every tool and test reads its input: a readable
// regular file (not a folder, a device or a pipe, which would be read as
// empty, or never end), read with its errors checked, and no longer than a
// bound far above any real configuration or script. A refusal says what is
// wrong in words for a diagnostic: "PATH: is a folder, not a file".
#pragma once

#include <cstddef>
#include <string>

namespace files {

// The most a tool reads of one file: 4 MiB, a hundred and fifty times the
// project's longest script (27 KB) and two thousand times its example
// configuration.
constexpr size_t kMaxFileBytes = 4u << 20;

// The file's bytes into *bytes; false with *error ("PATH: ...") when it is
// no regular file, cannot be opened or read, or holds more than `limit`.
bool ReadFile(const std::string& path, std::string* bytes, std::string* error, size_t limit = kMaxFileBytes);

// Whether `path` names a regular file that can be opened for reading, for a
// file that is loaded rather than read (a shared object); false with *error.
bool IsReadableFile(const std::string& path, std::string* error);

// Whether `path` can take a file written in its place: it does not exist and
// can be made (it is not left behind), or it is a regular file that can be
// written; false with *error ("PATH: cannot be written: ...").
bool IsWritableFile(const std::string& path, std::string* error);

// Whether the two paths name one file (both exist and are the same file).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace files
