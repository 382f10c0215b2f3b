// Shadows of parts: a shadow part stands for a part as seen from somewhere else (a drawing view),
// and shows each occurrence of that part's tree through a shadow occurrence of its own, which
// maps back to the real occurrence. Shadow occurrences are occurrences of the same prototype
// (OCC_is_occurrence and OCC_ask_prototype answer for them), placed as their real occurrence (the
// transforms of kora/occ.h answer for them), made on demand, never filed, and deleted with their
// shadow part or their real occurrence.
#pragma once

#include <kora/om.h>

constexpr int OCC_SHADOW_ERR_NOT_SHADOW_PART = 883121;     // the tag names no live shadow part
constexpr int OCC_SHADOW_ERR_FOREIGN_OCCURRENCE = 883122;  // not an occurrence of the shadowed part's tree

namespace Kora {

class OCC_shadow_part : public OM::TaggedObject {
 public:
  OCC_shadow_part(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // The tag by which callers name this shadow part (OCC_ask_shadow_occurrence).
  virtual tag_t AskShadowPartTag() const { return askTag(); }
  // The part shadowed.
  tag_t AskShadowedPart() const { return part; }

  tag_t part = NULL_TAG;
  static OM::AttributeId partAttId;
  static OM::ClassIdentifier ThisClassId;
};

}  // namespace Kora

// A shadow of the part, kept in the part. Raises PART_ERR_NOT_A_PART.
tag_t OCC_create_shadow_part(tag_t part);
bool OCC_is_shadow_part(tag_t tag);
// The shadowed part. Raises OCC_SHADOW_ERR_NOT_SHADOW_PART.
tag_t OCC_ask_shadowed_part(tag_t shadow_part);
bool OCC_is_shadow_occurrence(tag_t tag);
// The shadow occurrence of a real occurrence (an entity or part occurrence of the shadowed part's
// tree) in the shadow part, made on first ask; the same tag on every later ask. Raises
// OCC_SHADOW_ERR_NOT_SHADOW_PART, ASSY_ERR_NOT_OCCURRENCE for a tag that is no occurrence (or a
// shadow occurrence) and OCC_SHADOW_ERR_FOREIGN_OCCURRENCE.
tag_t OCC_ask_shadow_occurrence(tag_t shadow_part, tag_t occurrence);
// The real occurrence a shadow occurrence shows; any other tag is answered as it is.
tag_t OCC_ask_real_occurrence(tag_t tag);
// The shadow part of a shadow occurrence; NULL_TAG for any other tag.
tag_t OCC_ask_shadow_part_of_occurrence(tag_t tag);
