// The overlay flags and override colours of objects, kept by tag for the session's display.
#include <kora/dss_object_attributes.h>
#include <kora/error.h>

#include <map>

namespace {
struct Attributes {
  std::map<tag_t, bool> overlay;
  std::map<tag_t, int> override_colour;
};
Attributes& State() {
  static Attributes attributes;
  return attributes;
}
}  // namespace

void DSS_ATTR_set_overlay(const tag_t* objects, int count, bool overlay) {
  for (int i = 0; i < count && objects != nullptr; ++i) {
    if (overlay) {
      State().overlay[objects[i]] = true;
    } else {
      State().overlay.erase(objects[i]);
    }
  }
}

bool DSS_ATTR_ask_overlay(tag_t object) { return State().overlay.contains(object); }

void DSS_OCL_set_override_color(const tag_t* objects, int count, int colour) {
  if (colour < 0 || colour > 216) {
    ERROR_raise(__FILE__, __LINE__, DSS_ATTR_ERR_BAD_COLOUR, "Override colour %d is no colour of the palette", colour);
  }
  for (int i = 0; i < count && objects != nullptr; ++i) {
    if (colour == 0) {
      State().override_colour.erase(objects[i]);
    } else {
      State().override_colour[objects[i]] = colour;
    }
  }
}

int DSS_OCL_ask_override_color(tag_t object) {
  auto it = State().override_colour.find(object);
  return it != State().override_colour.end() ? it->second : 0;
}

void DSS_ATTR__reset() { State() = Attributes{}; }
