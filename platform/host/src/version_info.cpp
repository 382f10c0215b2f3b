// The running host's release, from the release number its parts are saved in.
#include <kora/part_release.h>
#include <kora/version_info.h>

namespace Kora::System {

// The build of this host within its release.
constexpr int kBuild = 1;

int VersionInformation::GetReleaseVersion() { return PART_CURRENT_RELEASE; }

int VersionInformation::GetLegacyQKReleaseVersion() { return PART_CURRENT_RELEASE; }

std::string VersionInformation::GetProductReleaseDisplayName() {
  return "Release " + std::to_string(PART_CURRENT_RELEASE);
}

std::string VersionInformation::GetReleaseVersionBuildString() {
  return std::to_string(PART_CURRENT_RELEASE) + ".0.0." + std::to_string(kBuild);
}

}  // namespace Kora::System
