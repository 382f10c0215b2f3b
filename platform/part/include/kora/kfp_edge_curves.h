// Host curve entities of kernel edges, as the section code of the modeller makes them.
#pragma once

#include <kora/tag.h>

// A new B-curve entity of the work part over the kernel edge's curve, running with the curve
// (model units, kfp_qg_edge_ev). The tolerance bounds the fit of the edge's curve; the evaluator
// of this kernel is exact, so it only has to be positive. NULL_TAG for an edge without a curve or
// a tolerance that is not positive.
tag_t kfp_qg_edge(int kernel_edge, double tolerance);
// The same B-curve made in the given part (NULL_TAG: the work part); NULL_TAG for an edge without
// a curve.
tag_t kfp_qg_edge_in_part(int kernel_edge, tag_t part);
