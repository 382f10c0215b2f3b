// Faceted bodies of the host's facet library (Kora::FACET::body, entity type 139): a faceted
// representation made for a solid body or face, which the library marks modified when the
// display data of its source change, and the display word it carries.
#pragma once

#include <kora/rm.h>
#include <kora/tag.h>

namespace Kora::FACET {

// "Kora::FACET::body": a transient record-manager entity of its part, made for a source entity.
class body : public RM_displayable_entity {
 public:
  body(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  tag_t m_source = NULL_TAG;   // the solid body or face it was made for (none for a standalone body)
  bool m_loaded = true;        // its facets are loaded
  bool m_modified = false;     // to be faceted again
  bool m_out_of_date = false;  // known to be out of date already
  int32_t m_transl = 0;        // the display word handed to it
  static OM::AttributeId m_sourceAttId, m_loadedAttId, m_modifiedAttId, m_out_of_dateAttId, m_translAttId;
};
extern OM::ClassIdentifier bodyClassId;

}  // namespace Kora::FACET

constexpr int FACET_ENTITY_TYPE = 139;
constexpr int FACET_ERR_NOT_FACETED_BODY = 905001;  // the tag names no faceted body

// A faceted body of the source entity (NULL_TAG: a standalone one) in the source's part (the work
// part for none).
tag_t FACET_create_body(tag_t source);
// The loaded faceted bodies made for the entity, in order of creation: an SM array the caller
// frees (count 0 and null when none).
void FACET_ask_loaded_dep_topols(tag_t entity, int* count, tag_t** topols);
void FACET_set_topology_modified(tag_t topol);
bool FACET_is_topology_modified(tag_t topol);
bool FACET_is_topology_out_of_date(tag_t topol);
void FACET_set_topology_out_of_date(tag_t topol, bool out_of_date);
void FACET_set_topology_loaded(tag_t topol, bool loaded);
// The display word (translucency, partial shading, face analysis) of a faceted body.
void FACET_set_body_transl(tag_t body, int word);
int FACET_ask_body_transl(tag_t body);
