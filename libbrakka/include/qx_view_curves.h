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
// For a view index above 0 (in the active view sequence): host outline curves of the solids shown
// in the view, regenerated in it; QX_ERR_NO_SOLIDS_FOUND when it shows none.
BRAKKA_EXTERN_C void qxwire_shadow_viaPK(int index);
// For a view index above 0: mode 1 renders the solids of the view as wire curves into the display's
// scratch file; any other mode does the same outside a drafting view, and in one drops the edges
// of its solids as curves of the view. QX_ERR_NO_SOLIDS_FOUND when there is nothing to render.
BRAKKA_EXTERN_C void qxwire(const int* index, const int* mode);
// The oriented box of an axis-aligned one (minimum corner, maximum corner): centre, then the three
// half-axis vectors.
BRAKKA_EXTERN_C void qxugbx(const double box[6], double oriented[12]);
// Mode 1 makes the entity view independent, any other mode dependent on the view (the entity's own
// view when it depends on one already); a solid body takes its faces and edges with it.
BRAKKA_EXTERN_C void qxvwdp(const int* mode, const tag_t* view, const tag_t* entity);

// Numbered error of qxugwr for a kind of curve data outside 1 to 6, or a count of points that
// makes no curve of kind 6 (fewer than 2).
constexpr int QX_ERR_BAD_WIRE_CURVE_DATA = 671310;
// Line codes of renderings that a drawing shows only with dashed display on, drawn in line font 2;
// the first (hidden edges) is also skipped while hidden edges are not displayed.
constexpr int QX_WIRE_CODE_HIDDEN_EDGE = 1007;
constexpr int QX_WIRE_CODE_DASHED = 1009;
// One legacy curve from view-rendering data (lengths in kernel units), in the work part. Kinds:
// 1 two end points (a line); 2 centre, normal, radius, start point, end point (an arc); 3 centre,
// normal, radius (a circle); 4 centre, two axis directions, two semi-axes, start point, end point
// (an elliptical arc); 5 centre, two axis directions, two semi-axes (an ellipse); 6 `n_points`
// points (a spline through them, of degree 3, or n - 1 below 4 points). The curve made, or
// NULL_TAG when a drawing's settings skip the line code.
BRAKKA_EXTERN_C void qxugwr(const int* n_points, const double* data, const int* kind, const int* code,
                            tag_t* curve);
