// Facet sub-bodies: a piece of the facetted representation of a solid body (the facets of some of
// its faces, kept for light-weight display), an object of the part that shows it. A sub-body
// references the body it represents.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

namespace Kora {
extern OM::ClassIdentifier FACET_subbodyClassId;
}  // namespace Kora

// A facet sub-body of the part representing the body (a live object; OM_ERR_STALE_TAG otherwise).
// PART_ERR_NOT_A_PART for a tag that is no loaded part.
tag_t FACET_create_subbody(tag_t part, tag_t body);
bool FACET_is_subbody(tag_t tag);
// The body the sub-body represents (0 for another tag, or once the body is deleted).
tag_t FACET_ask_body_of_subbody(tag_t subbody);
