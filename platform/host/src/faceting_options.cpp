// The parts whose faceting the display makes again.
#include <kora/faceting_options.h>

namespace Kora::Display {

namespace {
std::vector<tag_t>& Changed() {
  static std::vector<tag_t> parts;
  return parts;
}
}  // namespace

void FacetingOptions::NotifyPartChanged(tag_t part) { Changed().push_back(part); }
const std::vector<tag_t>& FacetingOptions::AskChangedParts() { return Changed(); }
void FacetingOptions::ClearChangedParts() { Changed().clear(); }

}  // namespace Kora::Display
