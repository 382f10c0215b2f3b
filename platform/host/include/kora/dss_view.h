// The display library's work view with its rendering style, and the regeneration of objects in
// views and of the whole display.
#pragma once

#include <kora/tag.h>

// Rendering styles of a view: 0 wireframe (the style of a new view), 1 wireframe with hidden edges,
// 2 wireframe with dimmed edges, 3 shaded, 4 shaded with edges, 5 studio, 6 face analysis,
// 7 partially shaded.
constexpr int DSS_VIEW_ERR_NOT_A_VIEW = 883151;  // the tag names no live view
constexpr int DSS_VIEW_ERR_BAD_STYLE = 883152;   // a style outside 0 to 7

// The view the user works in (NULL_TAG when none is set or it is gone).
tag_t DSS_VIEW_ask_work_view();
void DSS_VIEW_set_work_view(tag_t view);  // DSS_VIEW_ERR_NOT_A_VIEW unless a live view or NULL_TAG
// The style of a live view (DSS_VIEW_ERR_NOT_A_VIEW otherwise).
void DSS_VIEW_ask_rendering_style(tag_t view, int* style);
void DSS_VIEW_set_rendering_style(tag_t view, int style);

// Regenerates the display of each object (DSS_REGEN_regen_object) in the given views, or in every
// view when `n_views` is 0.
void DSS_REGEN_regen_objs_in_views(int n_views, const tag_t* views, int n_objects, const tag_t* objects);
// Regenerates the whole display (`full`: with the facets of every body) of one view, or of every
// view for null.
void DSS_REGEN_regenerate_display(int full, const tag_t* view);
// Whole-display regenerations so far (tests).
int DSS_REGEN_ask_display_regenerations();

// Forgets work view, styles and counts (tests).
void DSS_VIEW__reset();
