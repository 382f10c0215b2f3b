// The release of the running host as its reports show it.
#pragma once

#include <string>

namespace Kora::System {

class VersionInformation {
 public:
  // The release number of the host (the release its parts are saved in).
  static int GetReleaseVersion();
  // The release number as the host's legacy release names it (the label of its running sessions).
  static int GetLegacyQKReleaseVersion();
  // The release as shown to users: "Release " and the number.
  static std::string GetProductReleaseDisplayName();
  // The release and its build as files written by the host name their originating system:
  // "<release>.0.0.<build>".
  static std::string GetReleaseVersionBuildString();
};

}  // namespace Kora::System
