// The running host's release, from the release number its parts are saved in.
#include <kora/part_release.h>
#include <kora/version_info.h>

namespace Kora::System {

int VersionInformation::GetReleaseVersion() { return PART_CURRENT_RELEASE; }

std::string VersionInformation::GetProductReleaseDisplayName() {
  return "Release " + std::to_string(PART_CURRENT_RELEASE);
}

}  // namespace Kora::System
