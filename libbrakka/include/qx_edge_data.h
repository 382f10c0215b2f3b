// Legacy pointer-argument routines that give characteristic points of an edge and its geometry in
// the legacy evaluation layout (model units; an occurrence's edge in its assembly).
#pragma once

#include <brakka_export.h>

using tag_t = unsigned int;

// Positions in the integer type record of qxeved, qxevci and qxevel.
constexpr int QXEVED_RECORD_TYPE = 0;
constexpr int QXEVED_RECORD_SUBTYPE = 1;
constexpr int QXEVED_RECORD_COUNT = 2;  // 2 for the ellipse
constexpr int QXEVED_RECORD_SIZE = 3;
// Record types.
constexpr int QXEVED_LINE = 3;
constexpr int QXEVED_CIRCLE = 5;
constexpr int QXEVED_ELLIPSE = 6;
constexpr int QXEVED_BCURVE = 9;
// The most doubles of data a record takes (a B-curve's; the others take at most 16).
constexpr int QXEVED_DATA_SIZE = 4096;
// Status of qxeved for an edge no evaluator can describe.
constexpr int QXEVED_NO_EVALUATOR = 1;

// Characteristic points of an edge of a solid body (or a geometry edge). Mode 1 the end points
// (the end as the point), 2 the middle point (of a line its midpoint, of an open circle the point
// of the arc across from its chord), 3 the centre (of a circle or ellipse, else the first vertex),
// given twice; a closed edge always gives its centre. Anything but an edge is left alone.
BRAKKA_EXTERN_C void qxedpt(const tag_t* edge, const int* mode, double* first, double* second, double* point);
// The legacy evaluation record of an edge: a line (type 3: 0.0, 1.0, start and end), a circle
// (type 5: start and end angle, the centre in the circle's frame, radius, frame) or an ellipse
// (type 6, subtype 2, count 2: start and end parameter, centre in the frame, the two radii,
// frame). The frame's rows are its axes (the first the reference or major direction, the third the
// normal); it is stored transposed (the axes as columns). Angles and parameters of a closed edge
// run from 0 to 2 pi; of an open one the end exceeds the start. Any other curve gives the host
// face-curve evaluator's record (a B-curve: type 9, its pole count, and up to QXEVED_DATA_SIZE
// doubles of data). Status 0, or 1 when the evaluator has no record for the edge.
BRAKKA_EXTERN_C void qxeved(const tag_t* edge, int* record, double* data, int* status);
BRAKKA_EXTERN_C void qxevci(const tag_t* edge, int* record, double* data);
BRAKKA_EXTERN_C void qxevel(const tag_t* edge, int* record, double* data);
// A host curve entity of the edge's curve (the host's edge-to-curve routine), with the host's
// reintegration settings and curve-fit version (at least 18990) set for the conversion and put
// back afterwards: the value handed on is the first tolerance for an edge no longer than it, else
// the edge's length, or for a B-curve edge under settings version 3 the first tolerance raised to
// 1 % of that length. Status 0 or the host routine's.
BRAKKA_EXTERN_C void qxedcu(const tag_t* edge, tag_t* curve, int* status);
// As qxedcu, the curve shown at once with the display data its part gives new curves.
BRAKKA_EXTERN_C void qxedcu_disp(const tag_t* edge, tag_t* curve, int* status);
// A host curve entity of the edge by the host's second method, within the host's distance
// tolerance; the reintegration settings are left alone. Status 0 or the host routine's.
BRAKKA_EXTERN_C void qxedcu_c(const tag_t* edge, tag_t* curve, int* status);
// As qxedcu_c, the curve shown at once with the display data its part gives new curves.
BRAKKA_EXTERN_C void qxedcu_c_disp(const tag_t* edge, tag_t* curve, int* status);
