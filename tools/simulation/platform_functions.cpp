#include "tools/simulation/platform_functions.h"

namespace sim {

const std::vector<std::string>& PlatformFunctions() {
  static const std::vector<std::string> names = {
#include "platform_functions.inc"
  };
  return names;
}

}  // namespace sim
