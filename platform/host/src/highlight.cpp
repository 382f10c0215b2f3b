// The session's set of highlighted objects.
#include <kora/highlight.h>
#include <kora/om.h>

#include <algorithm>

namespace {

// Host main thread only, like the graphics window. Tags are never given twice, so a tag of a
// deleted object stays dead and is simply passed over.
std::vector<tag_t>& Highlighted() {
  static std::vector<tag_t> tags;
  return tags;
}

bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

}  // namespace

void DISP_highlight_object(tag_t object) {
  OM_ask_object_of_tag(object);  // raises for a null or dead tag
  std::vector<tag_t>& tags = Highlighted();
  if (std::find(tags.begin(), tags.end(), object) == tags.end()) tags.push_back(object);
}

void DISP_unhighlight_object(tag_t object) {
  std::vector<tag_t>& tags = Highlighted();
  tags.erase(std::remove(tags.begin(), tags.end(), object), tags.end());
}

bool DISP_is_highlighted(tag_t object) {
  const std::vector<tag_t>& tags = Highlighted();
  return Live(object) && std::find(tags.begin(), tags.end(), object) != tags.end();
}

std::vector<tag_t> DISP_ask_highlighted_objects() {
  std::vector<tag_t>& tags = Highlighted();
  tags.erase(std::remove_if(tags.begin(), tags.end(), [](tag_t t) { return !Live(t); }), tags.end());
  return tags;
}

void DISP_unhighlight_all() { Highlighted().clear(); }
