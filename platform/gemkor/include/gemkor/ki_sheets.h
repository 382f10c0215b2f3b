// Sheets from curves on a surface through the kernel's older interface: curves embedded in a
// surface from parameter-space B-splines (crspcu) or by projection (crsptc), the sheet of one
// surface bounded by loops of such curves (crtsfa), and the deletion of one entity (delsen).
// Arguments by address, failure code last; lengths are metres.
#pragma once

#include <gemkor/qw_types.h>

// Failure codes.
constexpr int KI_ERR_ENTITY_GONE = 22;      // delsen: the tag names no live entity
constexpr int KI_ERR_ENTITY_IN_USE = 68;    // delsen: the basis of a live trimmed curve
constexpr int KI_ERR_NOT_G1 = 1035;         // crspcu: the B-spline turns a corner at an inner knot
constexpr int KI_ERR_LOOP_OPEN = 1013;      // crtsfa: consecutive curves of a loop do not meet
constexpr int KI_ERR_LOOP_OVERLAP = 1014;   // crtsfa: two curves of one loop lie on each other
constexpr int KI_ERR_NOT_ON_SURFACE = 1016;  // crsptc: the curve leaves the surface by more than the tolerance

// Options of crtsfa.
constexpr int KI_CRTSFA_check = 16301;      // check the sheet made (state 16401 or 16404)
constexpr int KI_CRTSFA_orient = 16302;     // chain each loop's curves and orient the loops
constexpr int KI_CRTSFA_close_gaps = 16303;  // close gaps within the tolerance (state 16405)
// States of the sheet made by crtsfa.
constexpr int KI_SHEET_valid = 16401;       // checked, no fault
constexpr int KI_SHEET_unchecked = 16403;   // not checked (no 16301)
constexpr int KI_SHEET_faulty = 16404;      // checked, faults found
constexpr int KI_SHEET_gaps_closed = 16405;  // gaps were closed: a check must settle it

extern "C" {

// Curves embedded in the surface from a B-spline in its parameter space: `dimension` 2 (u, v) or 3
// (u, v, w rational, the u and v Cartesian), `order`, `n_poles` poles, and knots: n_poles + order
// of them, or n_poles + 1 for a periodic curve (periodic 1). Answers a new tag list (10003) of the
// curves (one here; `split` is accepted, 0 or 1). Fails 1035 when the curve turns a corner at an
// inner knot of full multiplicity, 920 for data that describe no curve, 914 for what is no
// surface.
void KI_crspcu(const int* surf, const int* dimension, const int* order, const int* n_poles, const double* poles,
               const double* knots, const int* periodic, const int* split, int* list, int* ifail);
// The curve (a trimmed or other standalone curve over its interval) projected onto the surface as
// embedded curves: a new tag list of them, running with the curve for sense 1, against it for 0.
// A curve farther from the surface than the tolerance anywhere fails 1016.
void KI_crsptc(const int* curve, const int* surf, const double* tolerance, const int* sense, int* list, int* ifail);
// A sheet of one surface (n_surfs 1) bounded by the loops of a tag list of tag lists, each of
// curves embedded in that surface (or trimmed curves of them). An empty loop list gives the sheet
// of the whole surface (a bounded one). Consecutive curves must meet within 1e-7 m, or within the
// tolerance when gaps may be closed; without 16302 they are taken in the given order and sense.
// On success the sheet takes the curves over: the standalone curves are deleted. `state` as above; failures 1013,
// 1014, 914, 920, 900 leave no sheet and the curves as they were.
void KI_crtsfa(const int* n_surfs, const int* surfs, const int* loops, const double* tolerance,
               const double* angle_tolerance, const int* n_options, const int* options, int* sheet, int* state,
               int* ifail);
// Deletes one standalone curve (a trimmed curve with its basis), surface, point or list.
void KI_delsen(const int* entity, int* ifail);

void crspcu(const int* surf, const int* dimension, const int* order, const int* n_poles, const double* poles,
            const double* knots, const int* periodic, const int* split, int* list, int* ifail);
void crsptc(const int* curve, const int* surf, const double* tolerance, const int* sense, int* list, int* ifail);
void crtsfa(const int* n_surfs, const int* surfs, const int* loops, const double* tolerance,
            const double* angle_tolerance, const int* n_options, const int* options, int* sheet, int* state,
            int* ifail);
void delsen(const int* entity, int* ifail);

}  // extern "C"
