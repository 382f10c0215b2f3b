// Small helpers the status and hidden-copy modules of product interfaces share.
#pragma once

#include <kora/om.h>
#include <kora/rm.h>
#include <kora/tag.h>

namespace Kora::ProdInt::Copy {

constexpr int kFeatureType = 205;  // feature records
constexpr int kGroupType = 15;     // groups

inline bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// The part of a live object; NULL_TAG for none.
inline tag_t PartOf(tag_t tag) {
  const OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr ? OM_ask_owning_part(object) : NULL_TAG;
}

// The entity type of a live record-manager entity; -1 for anything else.
inline int EntityType(tag_t tag) { return Live(tag) && RM_is_entity(tag) ? RM_ask_entity_type(tag) : -1; }

}  // namespace Kora::ProdInt::Copy
