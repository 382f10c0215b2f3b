// The shadow part a view shows (<kora/occ_shadow.h>): views of drawings show a shadow of the part
// rather than the part itself.
#pragma once

#include <kora/tag.h>

// The tag of the shadow part object of the view; NULL_TAG when the view shows none, or for a tag
// that names no view.
tag_t ES_SHADOW_ask_shadow_for_view(tag_t view);
// NULL_TAG clears it. Raises VIEW_ERR_NOT_A_VIEW, and OCC_SHADOW_ERR_NOT_SHADOW_PART for a tag
// that names no shadow part.
void ES_SHADOW_set_shadow_for_view(tag_t view, tag_t shadow_part);
// The entity that carries the display data of an object seen in a view: its view-dependent edit
// when it has one. This host keeps view edits (kora/es_vde.h) on the object itself, so every
// object answers itself (NULL_TAG answers NULL_TAG).
tag_t ES_SHADOW_ask_vde_entity(tag_t object);
