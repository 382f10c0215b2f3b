// Kernel sheet bodies made from a surface and closed loops of boundary curves: 2-D B-curves in the
// surface's parameter space, host spline entities holding such curves, or host curves in space
// lying on the surface. Legacy status codes; nothing is raised.
#pragma once

#include <brakka_export.h>
#include <kora/evaluators.h>
#include <kora/tag.h>

// Status codes.
constexpr int QX_SHEET_ERR_NO_DATA = 901;       // no or unusable curve data
constexpr int QX_SHEET_ERR_FAULTS = 999;        // check faults, no valid sheet, a C0 piece without data
constexpr int QX_SHEET_ERR_NO_LOOP = 79;        // no loop
constexpr int QX_SHEET_ERR_ENTITY = 914;        // the host entity of the sheet could not be made
constexpr int QX_SHEET_ERR_FIT = 1064;          // the curve-on-surface fit reported 2
constexpr int QX_SHEET_ERR_NOT_SMOOTH = 1035;   // the kernel refused a curve with corners
constexpr int QX_SHEET_ERR_TRIM_REFUSED = 1057;  // the kernel refused the trimmed curve

// Appends to the kernel tag list the trimmed sp-curves of one 2-D B-curve on the kernel surface
// (x and y of the poles are u and v). A check flag of -1 asks the host's B-curve test first. The
// first sp-curve made (0 when none) and the status come back; the data stay the caller's except
// on the refusals of the test and of a failed allocation, which free them.
BRAKKA_EXTERN_C void QX_bcurve_to_spBcurve(BCURVE_DATA* curve, int check, int surface, int curve_list,
                                           int* first_spcurve, int* status);
// The kernel sheet of the surface bounded by the loops (`n_curves[i]` curves each; the curves of
// all loops one after the other in the arrays). `first_spcurves` gets an array (SM_alloc, the
// caller frees it) of one entry per input curve: its first sp-curve or 0. No sheet after a failure.
BRAKKA_EXTERN_C int QX_sheet_from_2d_Bcurves_surf(int surface, int n_loops, const int* n_curves, const int* check,
                                                  BCURVE_DATA** curves, double tolerance, int* sheet,
                                                  int** first_spcurves);
// As above from host spline entities; the sheet becomes a host solid body (0 after a failure).
BRAKKA_EXTERN_C int QX_sheet_from_2d_curves_surf(int surface, int n_loops, const int* n_curves, const int* check,
                                                 const tag_t* splines, double tolerance, tag_t* body);
// The sheet from host curves in space on the surface (projected; with the curves-on-surface flag
// fitted on the surface first), made a host solid body (0 after a failure).
BRAKKA_EXTERN_C int QX_sheet_from_surf_curves(int surface, int n_loops, const int* n_curves, const int* senses,
                                              const tag_t* curves, int curves_on_surface, double tolerance,
                                              tag_t* body);
