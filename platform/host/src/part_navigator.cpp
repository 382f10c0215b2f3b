// The part navigator's record of updated objects.
#include <kora/part_navigator.h>

namespace {
std::vector<tag_t>& Updated() {
  static std::vector<tag_t> tags;
  return tags;
}
}  // namespace

void PN_notify_object_updated(tag_t object) { Updated().push_back(object); }
const std::vector<tag_t>& PN_ask_updated_objects() { return Updated(); }
void PN_clear_updated_objects() { Updated().clear(); }
