// Release numbers of parts (kept for the session beside the parts) and the modified mark of a part.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_release.h>
#include <kora/rm_modified.h>

#include <map>

namespace {

std::map<tag_t, int>& Releases() {
  static std::map<tag_t, int> releases;
  return releases;
}

void CheckPart(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
}

}  // namespace

int PART_ask_release_number(tag_t part) {
  CheckPart(part);
  auto it = Releases().find(part);
  return it == Releases().end() ? PART_CURRENT_RELEASE : it->second;
}

void PART_set_release_number(tag_t part, int release) {
  CheckPart(part);
  if (release <= 0) ERROR_raise(__FILE__, __LINE__, PART_ERR_BAD_RELEASE, "Invalid release number %d", release);
  Releases()[part] = release;
}

void PART_set_modified(tag_t part) {
  CheckPart(part);
  RM_set_modified(part);
}
