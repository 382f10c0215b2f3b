// Bodies swept from profile curves: extruded along a direction, revolved about an axis, and tubes
// along a path. Lengths are metres, angles radians.
#pragma once

#include <gemkor/qw_types.h>

extern "C" {

// The curves (standalone or attached) chained into one profile: a closed planar profile sweeps a
// solid, an open one a sheet. Extruded from `start` to `end` along the direction (not null);
// revolved about the axis through the point from angle `start` to `end` (at most a full turn);
// the new body goes into the current partition. Curves that do not chain, an empty sweep or a
// direction of no length fail QW_ERROR_bad_value.
QW_ERROR_code_t QW_BODY_create_extruded(int n_curves, const int* curves, const QW_VECTOR_s* direction, double start,
                                        double end, int* body);
QW_ERROR_code_t QW_BODY_create_revolved(int n_curves, const int* curves, const QW_VECTOR_s* axis_point,
                                        const QW_VECTOR_s* axis_direction, double start, double end, int* body);
// A tube along the chained path curves: a circle of the outer diameter, less one of the inner
// diameter when it is above 0, swept normal to the path from its start. The inner diameter must lie
// below the outer, both not negative, the outer above 0.
QW_ERROR_code_t QW_BODY_create_tube(int n_curves, const int* curves, double outer_diameter, double inner_diameter,
                                    int* body);

}  // extern "C"
