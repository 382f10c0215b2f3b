// The sketch colours of a part: optional attributes of the part attribute, so that they are filed
// and undone with the part; a colour never set answers the sketcher's default.
#include <kora/error.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/sketcher.h>

namespace {

void RequirePart(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
}

int AskColor(tag_t part, const char* name, int fallback) {
  RequirePart(part);
  const tag_t holder = PART_find_part_attribute(part);
  int value = 0;
  if (holder == NULL_TAG || !OM_ask_optional_int_attribute(holder, name, &value)) return fallback;
  return value;
}

void SetColor(tag_t part, const char* name, int color) {
  RequirePart(part);
  OM_set_optional_int_attribute(PART_ensure_part_attribute(part), name, color);
}

}  // namespace

#define SKETCHER_DEFINE_PART_COLOR(ask, set, name, fallback)     \
  int ask(tag_t part) { return AskColor(part, name, fallback); } \
  void set(tag_t part, int color) { SetColor(part, name, color); }
SKETCHER_PART_COLORS(SKETCHER_DEFINE_PART_COLOR)
#undef SKETCHER_DEFINE_PART_COLOR
