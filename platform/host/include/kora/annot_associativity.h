// Associativities of annotations: each annotation object is associated with geometry entities,
// each association optionally made in a view (the view the annotation was placed on the entity in).
#pragma once

#include <kora/tag.h>

#include <vector>

constexpr int ANNOT_ASSOC_ERR_BAD_OBJECT = 885021;  // a null or dead annotation or entity tag

namespace Kora::Annot {

struct Associativity {
  tag_t annotation = NULL_TAG;
  tag_t entity = NULL_TAG;
  tag_t view = NULL_TAG;  // NULL_TAG: made in no particular view
};

class AssociativityUtils {
 public:
  // Associates the annotation with the entity in the view (NULL_TAG: no view). Raises
  // ANNOT_ASSOC_ERR_BAD_OBJECT.
  static void Add(tag_t annotation, tag_t entity, tag_t view);
  // The associations with the entity of live annotations, in the order made.
  static std::vector<Associativity> AskOfEntity(tag_t entity);
  // The entity no longer belongs to views: its associations keep their annotation but lose the view.
  static void RemoveViews(tag_t entity);
};

}  // namespace Kora::Annot
