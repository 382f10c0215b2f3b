// The work-plane grids of the display library: one grid per product context, the context being
// the active root part of the session. A grid is an object of its part, made the first time it is
// asked for, and never filed.
#pragma once

#include <kora/tag.h>

struct SKELETON_GRID_context_s;
using SKELETON_GRID_context_p_t = SKELETON_GRID_context_s*;

// The product context the user works in now: that of the active root part; null when there is none.
SKELETON_GRID_context_p_t SKELETON_GRID_ask_grid_current_product_context();
// The work-plane grid of a context (NULL_TAG for a null context or one whose part has closed).
tag_t SKELETON_GRID_ask_grid_tag(SKELETON_GRID_context_p_t context);
// The part whose work plane a grid is (NULL_TAG for a tag that is no grid).
tag_t SKELETON_GRID_ask_part_of_grid(tag_t grid);
