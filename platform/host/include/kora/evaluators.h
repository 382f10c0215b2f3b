// The host evaluator library: its labelled allocator, B-surface data (BSURF_DATA) and evaluator
// B-curves (BCURVE_DATA) made from legacy arrays, their tidying, checks, iso-curves, evaluation and
// the B-curve entities made of them, the periodic knot completion, and the evaluator versions.
#pragma once

#include <kora/bcev_repair.h>
#include <kora/bcev_trim.h>
#include <kora/tag.h>

#include <cstddef>

// The evaluator's B-surface data: poles x w, y w, z w, w, u fastest (row j of the v direction
// holds poles j * n_u_poles to (j + 1) * n_u_poles - 1); freed with ev4350.
using BSURF_DATA = BSRF_data_s;
// The evaluator's B-curve: Cartesian poles with their weights; freed with ev0952.
using BCURVE_DATA = BCEV_bcurve_uw_s;

// Failure codes.
constexpr int EV_ERR_NOT_A_BLOCK = 657121;    // evfree of an address the allocator did not give
constexpr int EV_ERR_GEOMETRY_FAILED = 903;   // an iso-curve or B-curve entity could not be made
constexpr int EV_ERR_OUT_OF_MEMORY = 820901;  // the allocator found no memory

// ---- Allocator -------------------------------------------------------------------------------
// A zeroed block of `bytes` bytes (at least one) kept under the label; null when no memory is left.
void* evallo(size_t bytes, const char* label);
// Frees a block of evallo (null does nothing); another address raises EV_ERR_NOT_A_BLOCK.
void evfree(void* block, const char* label);
// The blocks of evallo not yet freed (tests), and the label of a live block (null for none).
int EV__ask_n_live_blocks();
const char* EV__ask_block_label(const void* block);

// ---- B-surface data --------------------------------------------------------------------------
// Makes B-surface data from the header {n_u, n_v, k_u, k_v, periodic in u, periodic in v}, the u
// knots (n_u + k_u), the v knots (n_v + k_v) and n_v row pointers of n_u homogeneous poles each.
// The arrays must come from evallo: on success they belong to the data (the knot arrays, the row
// pointer array and every row pointer that starts a block are freed). Null, the arrays untouched,
// for orders below 2, fewer poles than the order, knots not finite or falling, a domain of no
// length, or weights not positive.
BSURF_DATA* ev43p0(const int header[6], double* u_knots, double* v_knots, double** rows);
// The parameter domain {u low, u high, v low, v high}: knot k - 1 to knot n of each direction.
void BSRF_ask_domain(const BSURF_DATA* data, double box[4]);
// The point at (u, v) in the data's units; false outside the domain or for data that describe no
// surface.
bool BSRF_evaluate(const BSURF_DATA* data, double u, double v, double point[3]);
// The point and both first parameter derivatives at (u, v); false as for BSRF_evaluate.
bool BSRF_evaluate_d1(const BSURF_DATA* data, double u, double v, double point[3], double du[3], double dv[3]);
// Tidies the data: neighbouring knots closer than 1e-12 of the domain are made equal. The result
// is the number of knots changed, -1 when no memory was left.
void kc43fx(BSURF_DATA* data, int* result);
// Degeneracy of the pole net within the tolerance (a row or column of poles all in one point
// collapses). Status 0 none; 1 only boundaries collapse; 10 an inner row or column collapses;
// 2 every row or every column collapses (no surface). The count is the number of collapsed rows
// and columns, -1 when no memory was left.
void kc43dg(const BSURF_DATA* data, const double* tolerance, int* status, int* count);
// Closure of the pole rows (u status) and columns (v status): per row 0 when its first and last
// poles differ by more than the tolerance, 1 when they meet, 2 when they meet and the end spans
// run on in one direction (tangent continuity); each status is the lowest over its rows.
void kc43ck(const BSURF_DATA* data, const double* tolerance, int* u_status, int* v_status);
// Which boundaries are collapsed to a point within the tolerance: u = 0, u = 1, v = 0, v = 1.
void k4307c(const BSURF_DATA* data, const double* tolerance, int collapsed[4]);
// The iso-curve at the fraction `*parameter` (0 to 1) of the domain: direction 1 fixes u (the
// curve runs along v), direction 2 fixes v (the curve runs along u). Periodic in its running
// direction when the surface is. Status 0 and the curve (free with ev0952), or raises
// EV_ERR_GEOMETRY_FAILED (no curve made).
void em0918(const BSURF_DATA* data, const double* parameter, const int* direction, BCURVE_DATA** curve, int* status);
// Whether a B-curve lies in a plane within the tolerance (its poles do): planar 1 with a point of
// the plane (the poles' centre) and its unit normal (turning with the curve's poles by the right
// hand); 0 for a curve whose poles leave every plane or lie on one line or in one point.
void em0945(const BCURVE_DATA* curve, const double* tolerance, double point[3], double normal[3], int* planar);

// ---- B-curves --------------------------------------------------------------------------------
// Makes an evaluator B-curve from the header {n, k, periodic flag}, n + k knots and n homogeneous
// poles (x w, y w, z w, w). The arrays must come from evallo and belong to the curve on success;
// null, the arrays untouched, for data that describe no curve.
BCURVE_DATA* ev091p(const int header[3], double* knots, double* poles);
// Reverses the curve in place: the same points run the other way over the same domain.
void em0919(BCURVE_DATA* curve);
// The point and `n_derivatives` (0 to 2) derivatives at t: 3 * (n_derivatives + 1) values. False
// for a curve that describes none.
bool BCEV_evaluate(const BCURVE_DATA* curve, double t, int n_derivatives, double* values);
// The evaluator B-curve of a spline or B-curve entity (kora/curve_entities.h): its poles made
// Cartesian with their weights, its knots and periodic flag; free with BCEV_free_bcurve_uw.
// Another tag raises CURVE_ERR_NOT_CURVE.
BCURVE_DATA* ev091u(tag_t curve);
// Whether two B-curves differ in shape: false when, at the same fractions of their domains (eight
// per span of the curve with more spans, ends included), their points lie within the tolerance
// (model units) of each other. A null or unusable curve is always different.
bool BCEV_is_different_bcurve(const BCURVE_DATA* a, const BCURVE_DATA* b, double tolerance);
// Analytic forms of an evaluator B-curve within the tolerance (model units), found at its points
// at the same fractions of its domain as BCEV_is_different_bcurve samples. An arc: its frame (rows
// x, y and the normal; x towards the curve's start), its centre in that frame (as CURVE_create_arc
// takes it), radius and angles from 0 along the curve's direction (2 pi for a closed curve). A
// line: its ends. False when the curve is not of that form; a null or unusable curve is none.
struct EV_arc_s {
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double centre[3] = {0, 0, 0};
  double radius = 0.0;
  double start_angle = 0.0;
  double end_angle = 0.0;
};
bool ev_cnvt_cv_2_arc(const BCURVE_DATA* curve, double tolerance, EV_arc_s* arc);
bool ev_cnvt_cv_2_line(const BCURVE_DATA* curve, double tolerance, double ends[6]);
// An ellipse that is no circle: its frame (rows: major axis, minor axis, normal), its centre in that
// frame, its radii and the parameters of its ends along the curve (as CURVE_create_conic takes them).
struct EV_ellipse_s {
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double centre[3] = {0, 0, 0};
  double a = 0.0, b = 0.0;
  double t0 = 0.0, t1 = 0.0;
};
bool ev_cnvt_cv_2_ellipse(const BCURVE_DATA* curve, double tolerance, EV_ellipse_s* ellipse);
// A B-curve entity of the work part from the curve (its poles, knots, counts and periodic flag);
// raises EV_ERR_GEOMETRY_FAILED for a null or unusable curve.
tag_t k0990c(const BCURVE_DATA* curve);
// Evaluation at a parameter for callers that evaluate repeatedly: evcrvu makes an evaluator of the
// curve (a copy), evcrve gives the point and derivatives at *t (3 * (*n_derivatives + 1) values;
// false outside the domain), evcrvf frees it.
struct EV_curve_evaluator_s;
EV_curve_evaluator_s* evcrvu(const BCURVE_DATA* curve);
bool evcrve(const EV_curve_evaluator_s* evaluator, const double* t, const int* n_derivatives, double* values);
void evcrvf(EV_curve_evaluator_s* evaluator);
int EV__ask_n_live_curve_evaluators();

// ---- Poles and knots -------------------------------------------------------------------------
// Whether two homogeneous poles are the same in all four values (within 1e-12 of their size).
bool bc_POLE_equal_in_4d(const double a[4], const double b[4]);
// Completes a periodic knot vector: `knots` holds the n + 1 knots of one period on entry and
// n + 2k - 1 knots on return (it must have room for n + 2k), the k - 1 knots before and after
// the period repeating its spans; `extra` gets k - 1, the poles to repeat after the last.
void h0910c(const int* n_poles, const int* order, double* knots, int* extra);
// Prepares a non-periodic knot vector of n + k values in place: neighbours closer than 1e-12 of
// the domain are made equal.
void h0910(const int* n_poles, const int* order, double* knots);

// ---- Versions --------------------------------------------------------------------------------
// The version of the curve-fitting algorithm (the freeform version; 0 at start), read and set;
// and the version of the evaluator algorithm (0 at start), whose setter answers the version it
// replaced.
int BSRF_crvfit_qur_vers();
void BSRF_crvfit_version(int version);
int kfp_alg_version();
int kfp_set_alg_version(int version);
