// Curves of solids seen in a view: precise outlines of bodies along a view direction, an oriented
// box of an axis-aligned one, and entities (a solid body with its faces and edges) made view
// dependent or independent.
#pragma once

#include <brakka_export.h>

using tag_t = unsigned int;

// Numbered error of the routines that work on the solids shown in a view when there are none.
constexpr int QX_ERR_NO_SOLIDS_FOUND = 671303;
// Base of the error raised when an outline curve cannot be converted (plus the conversion status).
constexpr int QX_ERR_OUTLINE_CONVERSION_BASE = 820000;

// Host curves of the precise outline of the bodies seen along the view's direction: the count and
// an array of the curves made (SM_alloc; the caller frees it with SM_free; null when none). The
// curves are made inside one undo mark, which is undone when anything fails.
BRAKKA_EXTERN_C void QX_curve_create_outline(int n_bodies, const tag_t* bodies, tag_t view, int* n_curves,
                                             tag_t** curves);
// The oriented box of an axis-aligned one (minimum corner, maximum corner): centre, then the three
// half-axis vectors.
BRAKKA_EXTERN_C void qxugbx(const double box[6], double oriented[12]);
// Mode 1 makes the entity view independent, any other mode dependent on the view (the entity's own
// view when it depends on one already); a solid body takes its faces and edges with it.
BRAKKA_EXTERN_C void qxvwdp(const int* mode, const tag_t* view, const tag_t* entity);
