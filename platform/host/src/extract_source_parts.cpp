// Loading the part of a link's source fully before the source is read.
#include <kora/extract_source_parts.h>
#include <kora/part.h>
#include <kora/part_load.h>

int EXTRACT_LoadPartOfSourceIfMinimallyLoaded(tag_t object) {
  if (object == NULL_TAG) return 0;
  const tag_t part = PART_ask_part_of_object(object);
  if (part == NULL_TAG || !PART_partially_loaded(part)) return 0;
  return PART_ensure_this_part_fully_loaded(part);
}
