// Finding the installation's configuration files: the directories named by the environment
// variable QK_CONFIG_DIRS (separated by ";"), searched in order.
#pragma once

#include <string>

namespace Kora::System {

class SearchServices {
 public:
  // The first "<directory>/<candidate>" that exists, the first candidate tried in every directory
  // before the second; "" when none exists (or no directory is named).
  static std::string LocateConfigFile(const char* candidate, const char* second_candidate = nullptr);
};

}  // namespace Kora::System
