// Faceted bodies of solids: finding them, and cutting them loose from their solids.
#include <facet/facet_solid_links.h>
#include <facet/facet_topols.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/sm.h>

namespace {

Kora::FACET::body* FacetBody(tag_t tag) {
  return tag != NULL_TAG ? dynamic_cast<Kora::FACET::body*>(TAG_ask_pointer_of_tag(tag)) : nullptr;
}

constexpr int kSolidType = 70;

}  // namespace

bool FACET_solid_has_avail_facet(tag_t solid, tag_t* facet) {
  int count = 0;
  tag_t* topols = nullptr;
  FACET_ask_loaded_dep_topols(solid, &count, &topols);
  *facet = count > 0 ? topols[0] : NULL_TAG;
  SM_free(topols);
  return *facet != NULL_TAG;
}

tag_t FACET_ask_solid_body(tag_t facet) {
  const Kora::FACET::body* body = FacetBody(facet);
  if (body == nullptr || body->m_source == NULL_TAG || TAG_ask_pointer_of_tag(body->m_source) == nullptr) return NULL_TAG;
  return RM_ask_entity_type(body->m_source) == kSolidType ? body->m_source : NULL_TAG;
}

tag_t Kora::FACET::body::ask_body_of_element() const {
  // Of the live sources FACET_ask_solid_body answers, only a solid body itself, not one of its faces.
  const tag_t source = FACET_ask_solid_body(askTag());
  return source != NULL_TAG && RM_ask_entity_subtype(source) == 0 ? source : NULL_TAG;
}

void FACET_disassociate_from_def_no_refacet_no_update(tag_t facet) {
  if (Kora::FACET::body* body = FacetBody(facet)) OM_set_tag(body, Kora::FACET::body::m_sourceAttId, NULL_TAG);
}
