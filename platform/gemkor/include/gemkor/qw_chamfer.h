// Chamfers of edges of a solid body.
#pragma once

#include <gemkor/qw_types.h>

// Chamfers the edges of a solid body in place (metres): equal setbacks of `distance_1` on both
// faces of each edge when `distance_2` is 0.0 or equal to it, else `distance_1` on one face of
// the edge (the first that the body's topology names for it) and `distance_2` on the other. The body keeps the tags
// of what survives. Setbacks that are not above 0 (a negative second one), no edges or an edge of
// another body: QW_ERROR_bad_value or QW_ERROR_wrong_class; a chamfer the kernel cannot make:
// QW_ERROR_internal, the body unchanged.
QW_ERROR_code_t QW_BODY_chamfer_edges(int body, int n_edges, const int* edges, double distance_1, double distance_2);
