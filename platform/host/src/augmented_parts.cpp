// The promoted body of a source object in an augmented data part.
#include <kora/augmented_parts.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/prom.h>

namespace Kora::Assy::Core {

namespace {

// The part's promotion that stands for the object: the object itself when it is already one of
// the part's promotions (or shows one), else the part's first live promotion of it.
tag_t PromotionInPart(tag_t part, tag_t object) {
  // A translation's contents show a component's bodies, and the part's promotions, through
  // occurrences: what stands for them is decided by what they show.
  const tag_t shown = OCC_is_occurrence(object) ? OCC_ask_prototype(object) : object;
  if (shown == NULL_TAG) return NULL_TAG;
  if (PROM_is_object_a_promotion(shown) && PART_ask_part_of_object(shown) == part) return shown;
  for (const tag_t promotion : PROM_ask_promotions_of(shown)) {
    if (PART_ask_part_of_object(promotion) == part) return promotion;
  }
  return NULL_TAG;
}

}  // namespace

tag_t GetPromotedBodyOccOfSourcePartObject(tag_t part, tag_t source_object) {
  if (part == NULL_TAG || source_object == NULL_TAG) return NULL_TAG;
  const tag_t promotion = PromotionInPart(part, source_object);
  if (promotion == NULL_TAG) return NULL_TAG;
  // A promotion is translated as its promoted occurrence once one is made, so that tag is the one
  // that stands for it; before that, the promotion itself.
  const tag_t occurrence = PROM_ask_occurrence(promotion);
  return occurrence != NULL_TAG ? occurrence : promotion;
}

}  // namespace Kora::Assy::Core
