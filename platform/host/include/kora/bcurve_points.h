// B-curves through points: the interpolating B-curve of a row of points, and the legacy routine
// that makes one from the points of the work file "TMPFIL".
#pragma once

#include <kora/curve_entities.h>
#include <kora/tag.h>

constexpr int BCURVE_POINTS_ERR_BAD_POINTS = 656191;  // fewer than two points, or points of no length
constexpr int BCURVE_POINTS_ERR_BAD_DEGREE = 656192;  // a degree below 1, or not below the point count

// The polynomial B-curve of the degree through the points (x, y, z each) in their order, passing
// through each at its chord-length parameter (0 at the first point, 1 at the last), with knots
// averaged from those parameters. Raises the two errors above.
CURVE_bcurve_s BCURVE_through_points(int n_points, const double* points, int degree);

extern "C" {
// The legacy form: a B-curve entity of the work part through the points of the work file "TMPFIL"
// (one real record of x, y, z per point, as wf228 writes them), of the degree. Status 0, a work-file
// status when the file cannot be read, or one of the two errors above (the curve is then NULL_TAG).
void k09001(const int* degree, tag_t* curve, int* status);
}
