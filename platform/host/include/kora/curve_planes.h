// The plane of a set of curve entities: whether lines, arcs, conics, splines and B-curves lie in
// one plane, and that plane.
#pragma once

#include <kora/tag.h>

// Whether the curves lie in one plane within the tolerances {distance of a curve point from the
// plane, distance that makes two points distinct, angle in radians}. `mode` 1 asks for the plane:
// a point of it and its normal (unit for a plane found). Curves that all lie on one line lie in
// many planes: the answer is true, with a normal perpendicular to the line. An arc or conic alone
// gives the plane of its frame. Entities that are no curves raise CURVE_ERR_NOT_CURVE.
bool CMP_ask_curves_coplanar_pt_normal_tols(int count, const tag_t* curves, const double tolerances[3], int mode,
                                            double point[3], double normal[3]);
