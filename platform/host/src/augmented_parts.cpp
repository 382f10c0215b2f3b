// The promoted body of a source object in an augmented data part.
#include <kora/augmented_parts.h>
#include <kora/part.h>
#include <kora/prom.h>

namespace Kora::Assy::Core {

tag_t GetPromotedBodyOccOfSourcePartObject(tag_t part, tag_t source_object) {
  if (part == NULL_TAG || source_object == NULL_TAG) return NULL_TAG;
  for (tag_t promotion : PROM_ask_promotions_of(source_object)) {
    if (PART_ask_part_of_object(promotion) == part) return promotion;
  }
  return NULL_TAG;
}

}  // namespace Kora::Assy::Core
