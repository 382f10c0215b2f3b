// Iso-curves of kernel faces: the curves of constant surface parameter over the face's own
// parameter box, for callers that walk a face along its parameter lines.
#pragma once

// Directions of SRFCRV_create_iso_curve_tags.
constexpr int SRFCRV_constant_u = 0;
constexpr int SRFCRV_constant_v = 1;

// For each of `n_values` parameter values, a new standalone kernel curve of constant u (or v) on
// the face's surface, running over the face's parameter box in the other parameter: a closed
// iso-line (a periodic one) is trimmed to that box, so that it starts at the face's low bound
// rather than at the surface's seam. A value with no iso-line there (a collapsed line, a value
// outside a bounded direction of the surface) makes no curve. Answers 0 and the curves (a new
// SM_alloc array, null when none; the caller deletes the curves and frees the array), or a
// kernel failure code with no curves left behind (920 for a bad direction or count).
int SRFCRV_create_iso_curve_tags(int face, int direction, int n_values, const double* values, int* n_curves,
                                 int** curves);
