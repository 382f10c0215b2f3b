// The faceted bodies of solids as multi-CAD overrides handle them: the faceted body a solid has
// loaded, the solid a faceted body stands for, and cutting that link without refaceting anything.
#pragma once

#include <kora/tag.h>

// The first loaded faceted body made for the solid (NULL_TAG when none); false when there is none.
bool FACET_solid_has_avail_facet(tag_t solid, tag_t* facet);
// The solid a faceted body was made for; NULL_TAG for a standalone body, one made for a face, or a
// tag that names no faceted body.
tag_t FACET_ask_solid_body(tag_t facet);
// The faceted body stops standing for its source (logged for undo); it is neither faceted again
// nor updated. Nothing for a tag that names no faceted body.
void FACET_disassociate_from_def_no_refacet_no_update(tag_t facet);
