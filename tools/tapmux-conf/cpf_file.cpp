#include "tools/tapmux-conf/cpf_file.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

extern char** environ;

namespace conf {
namespace {

// The document as _setup.xml in a folder of its own, gone with it.
class SetupFile {
 public:
  SetupFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tapmux-cpf-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) folder_ = name.data();
  }
  ~SetupFile() {
    if (folder_.empty()) return;
    unlink(Path().c_str());
    rmdir(folder_.c_str());
  }
  SetupFile(const SetupFile&) = delete;
  SetupFile& operator=(const SetupFile&) = delete;

  bool Write(const std::string& document) {
    if (folder_.empty()) return false;
    std::ofstream out(Path(), std::ios::binary);
    return static_cast<bool>(out << document) && static_cast<bool>(out.flush());
  }
  std::string Path() const { return folder_ + "/_setup.xml"; }

 private:
  std::string folder_;
};

}  // namespace

bool WriteCpf(const std::string& document, const std::string& path, std::string* error) {
  SetupFile setup;
  if (!setup.Write(document)) {
    *error = "no folder for _setup.xml in $TMPDIR or /tmp";
    return false;
  }
  // -n stores the file's name without its folder; the CAB is uncompressed
  // unless -z is given.
  std::string file = setup.Path();
  std::vector<std::string> words = {"gcab", "-c", "-n", "--", path, file};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int spawned = posix_spawnp(&child, "gcab", nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    *error = spawned == ENOENT ? "gcab is not installed (Debian's package gcab: scripts/ensure-packages build)"
                               : "gcab cannot be started";
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = path + ": cannot be written (gcab failed; it says why above)";
    return false;
  }
  return true;
}

}  // namespace conf
