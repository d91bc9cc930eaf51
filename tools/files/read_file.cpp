#include "tools/files/read_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace files {
namespace {

// The C library's words for errno, as the rest of a diagnostic reads:
// "no such file or directory".
std::string Reason(int error) {
  std::string reason = std::strerror(error);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z' && (reason.size() < 2 || reason[1] > 'Z'))
    reason[0] = (char)(reason[0] - 'A' + 'a');
  return reason;
}

// What a file of this mode is when it is no regular file; "" for one.
std::string NotAFile(unsigned mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISCHR(mode)) return "is a device, not a file";
#ifdef S_ISBLK
  if (S_ISBLK(mode)) return "is a device, not a file";
#endif
#ifdef S_ISFIFO
  if (S_ISFIFO(mode)) return "is a pipe, not a file";
#endif
  return "is no regular file";
}

std::string Bytes(unsigned long long n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); i++) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string TooLong(const std::string& path, size_t limit) {
  return path + ": holds more than " + Bytes(limit) + " bytes, the most a tool reads of one file";
}

// The mode of the file at `path`; false with *error.
bool ModeOf(const std::string& path, const char* doing, unsigned* mode, unsigned long long* size, std::string* error) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    *error = path + ": cannot be " + doing + ": " + Reason(errno);
    return false;
  }
  *mode = (unsigned)status.st_mode;
  *size = (unsigned long long)status.st_size;
  return true;
}

}  // namespace

bool ReadFile(const std::string& path, std::string* bytes, std::string* error, size_t limit) {
  bytes->clear();
  unsigned mode = 0;
  unsigned long long size = 0;
  if (!ModeOf(path, "read", &mode, &size, error)) return false;
  // A pipe or a device is refused before it is opened: opening a pipe waits
  // for a writer, and a device may never end.
  if (!NotAFile(mode).empty()) {
    *error = path + ": " + NotAFile(mode);
    return false;
  }
  if (size > limit) {
    *error = TooLong(path, limit);
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = path + ": cannot be read: " + Reason(errno);
    return false;
  }
  struct stat opened;
  if (fstat(fileno(file), &opened) != 0) {
    *error = path + ": cannot be read: " + Reason(errno);
    std::fclose(file);
    return false;
  }
  if (!NotAFile((unsigned)opened.st_mode).empty()) {  // replaced since stat
    *error = path + ": " + NotAFile((unsigned)opened.st_mode);
    std::fclose(file);
    return false;
  }
  // Read to its end, whatever its size said: a file may grow meanwhile, and
  // some files report none.
  char chunk[65536];
  bool ok = true;
  for (;;) {
    size_t got = std::fread(chunk, 1, sizeof chunk, file);
    if (bytes->size() + got > limit) {
      *error = TooLong(path, limit);
      ok = false;
      break;
    }
    bytes->append(chunk, got);
    if (got < sizeof chunk) {
      if (std::ferror(file)) {
        *error = path + ": cannot be read: " + Reason(errno);
        ok = false;
      }
      break;
    }
  }
  std::fclose(file);
  if (!ok) bytes->clear();
  return ok;
}

bool IsReadableFile(const std::string& path, std::string* error) {
  unsigned mode = 0;
  unsigned long long size = 0;
  if (!ModeOf(path, "read", &mode, &size, error)) return false;
  if (!NotAFile(mode).empty()) {
    *error = path + ": " + NotAFile(mode);
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = path + ": cannot be read: " + Reason(errno);
    return false;
  }
  std::fclose(file);
  return true;
}

bool IsWritableFile(const std::string& path, std::string* error) {
  struct stat status;
  bool existed = stat(path.c_str(), &status) == 0;
  if (existed && !NotAFile((unsigned)status.st_mode).empty()) {
    *error = path + ": cannot be written: it " + NotAFile((unsigned)status.st_mode);
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) {
    *error = path + ": cannot be written: " + Reason(errno);
    return false;
  }
  std::fclose(file);
  if (!existed) std::remove(path.c_str());
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
#ifdef _WIN32
  return a == b;  // no inode numbers to compare
#else
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
#endif
}

}  // namespace files
