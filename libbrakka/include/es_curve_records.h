// Curve entity records: B-curves (header, knots, poles, defining data and the values of the B-curve
// object), splines through defining points and curves on surfaces made of parameter-space
// segments. Every argument by address unless noted.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

struct BCEV_bcurve_uw_s;

constexpr int ES_KEY_BCURVE_HEADER = 0x33560;  // record 427: n, k, flag word
constexpr int ES_KEY_BCURVE_KNOTS = 0xc043580; // record 428
constexpr int ES_KEY_BCURVE_POLES = 0xc1035c0; // record 430
constexpr int ES_KEY_S_CONDITIONS = 0xe0802;   // record 64
constexpr int ES_KEY_C_CONDITIONS = 0xe0902;   // record 72
constexpr int ES_KEY_SPLINE_POINTS = 0x1c06e2; // record 55: parameter, point, first derivative
constexpr int ES_KEY_SEGMENTS = 0xc141700;     // record 184: t, (u, v), a second pair

// Header flag bits.
constexpr int ES_BCURVE_FLAG_A = 1;
constexpr int ES_BCURVE_FLAG_B = 2;
constexpr int ES_BCURVE_FLAG_EQUAL_WEIGHTS = 4;
constexpr int ES_BCURVE_FLAG_DEFINING_DATA = 8;

// ---- B-curve creation and definition ----------------------------------------------------------------
BRAKKA_EXTERN_C void es0900(const int* n, const int* k, const int* flag_a, const double* knots, const double* poles,
                            tag_t* curve);
BRAKKA_EXTERN_C tag_t es0901(int n, int k, int flag_a, int flag_b, const double* knots, const double* poles);
BRAKKA_EXPORT tag_t es0902(int n, int k, int flag_a, int flag_b, const double* knots, const double* poles);
BRAKKA_EXPORT tag_t es0902(tag_t part, int n, int k, int flag_a, int flag_b, const double* knots,
                           const double* poles);
BRAKKA_EXTERN_C void es0905(const tag_t* curve, const int* mode, tag_t* copy);
BRAKKA_EXTERN_C void es0930(const tag_t* curve, const int* n, const int* k, const int* flag_a, const double* knots,
                            const double* poles);
BRAKKA_EXTERN_C void es0941(const tag_t* curve, int n, int k, int flag_a, int flag_b, const double* knots,
                            const double* poles);
BRAKKA_EXTERN_C void es0942(const tag_t* curve, const int* count, const double* knots);

// ---- B-curve readers (an occurrence reads its prototype, positions in the occurrence's frame) -------
BRAKKA_EXTERN_C void es0910(const tag_t* curve, int* n, int* k, int* flag_a, double* knots, double* poles);
BRAKKA_EXTERN_C void es0911(const tag_t* curve, int* n, int* k, int* flag_a);
BRAKKA_EXTERN_C void es0912(const tag_t* curve, const int* first, const int* count, double* knots);
BRAKKA_EXTERN_C void es0914(const tag_t* curve, const int* count, double* poles);
BRAKKA_EXTERN_C void es0915(const tag_t* curve, const int* index, double pole[4]);
BRAKKA_EXTERN_C void es0916(const tag_t* curve, const int* first, const int* count, double* poles);
BRAKKA_EXTERN_C void es0917(const tag_t* curve, int* flag);
BRAKKA_EXTERN_C void es0918(const tag_t* curve, const int* first, const int* count, double* points);
BRAKKA_EXTERN_C void es0918c(const tag_t* curve, const int* first, const int* count, int* indices, double* vectors,
                             int* types);
BRAKKA_EXTERN_C void es0918s(const tag_t* curve, const int* first, const int* count, int* indices, double* vectors,
                             int* types);
BRAKKA_EXTERN_C void es0918i(const tag_t* curve, int* points, int* w_values, int* s_conditions, int* c_conditions,
                             int* object_count, int* value);
BRAKKA_EXTERN_C void es0918np(const tag_t* curve, int* count);
BRAKKA_EXTERN_C void es0918npar(const tag_t* curve, int* count);
BRAKKA_EXTERN_C void es0918nw(const tag_t* curve, int* count);
BRAKKA_EXTERN_C void es0918p(const tag_t* curve, const int* first, const int* count, double* parameters);
BRAKKA_EXTERN_C void es0918w(const tag_t* curve, const int* first, const int* count, double* w_values);
BRAKKA_EXTERN_C void es0918t(const tag_t* curve, double* value);
// The evaluator's B-curve of the curve (poles in the tag's frame); null when the evaluator refuses
// the records. Free with ev0952.
BRAKKA_EXTERN_C BCEV_bcurve_uw_s* es0950(tag_t curve);

// ---- B-curve writers (occurrences refused with 660002) ---------------------------------------------------
BRAKKA_EXTERN_C void es0921(const tag_t* curve, const int* n, const int* k, const int* flag_a);
BRAKKA_EXTERN_C void es0925(const tag_t* curve, const int* index, const double pole[4]);
BRAKKA_EXTERN_C void es0926(const tag_t* curve, const int* n, const int* k);
BRAKKA_EXTERN_C void es0927(const tag_t* curve, const int* flag);
BRAKKA_EXTERN_C void es0928(const tag_t* curve, const int* n_points, const int* n_w, const double* points,
                            const double* parameters, const double* w_values);
BRAKKA_EXTERN_C void es0928c(const tag_t* curve, const int* count, const int* indices, const double* vectors,
                             const int* types);
BRAKKA_EXTERN_C void es0928s(const tag_t* curve, const int* count, const int* indices, const double* vectors,
                             const int* types);
BRAKKA_EXTERN_C void es0928t(const tag_t* curve, const double* value, const int* integer);
BRAKKA_EXTERN_C void es0929(const tag_t* curve, const int* first, const int* n_points, const int* n_parameters,
                            const int* n_w, const double* points, const double* parameters, const double* w_values);
BRAKKA_EXTERN_C void es0929c(const tag_t* curve, const int* first, const int* count, const int* indices,
                             const double* vectors, const int* types);
BRAKKA_EXTERN_C void es0929s(const tag_t* curve, const int* first, const int* count, const int* indices,
                             const double* vectors, const int* types);
BRAKKA_EXTERN_C void es0929sync(tag_t curve, bool clear);

// ---- The B-curve object ------------------------------------------------------------------------------------
BRAKKA_EXPORT int ES_read_b_curve_algorithm_version(tag_t curve);
BRAKKA_EXPORT void ES_write_b_curve_algorithm_version(tag_t curve, int version);
BRAKKA_EXPORT bool ES_read_b_curve_ls_uniform_segments(tag_t curve);
BRAKKA_EXPORT void ES_write_b_curve_ls_uniform_segments(tag_t curve, bool on);
// `flags`: an SM array of `count` integers (the number of defining points) the caller frees with
// SM_free; 0 and null when the curve has no constrained index.
BRAKKA_EXPORT void ES_read_b_curve_constraint_type(tag_t curve, int* count, int** flags);
BRAKKA_EXPORT void ES_write_b_curve_constraint_type(tag_t curve, int count, const int* flags);
// SM arrays the caller frees; zero and null when there are none.
BRAKKA_EXPORT void ES_read_b_curve_curvature_derivatives(tag_t curve, int* count, int** indices, double** values,
                                                         int** kinds);
BRAKKA_EXPORT void ES_write_b_curve_curvature_derivatives(tag_t curve, int count, const int* indices,
                                                          const double* values, const int* kinds);

// ---- Splines through defining points --------------------------------------------------------------------------
BRAKKA_EXTERN_C void es0800(const int* closure, tag_t* spline);
BRAKKA_EXPORT void es080c(tag_t part, const int* closure, tag_t* spline);
BRAKKA_EXPORT void es080c(const int* closure, tag_t* spline);
BRAKKA_EXTERN_C void es0802(const tag_t* spline, const double point[7]);
BRAKKA_EXTERN_C void es0803(const tag_t* spline, const int* count, const double* points);
BRAKKA_EXTERN_C void es0810(const tag_t* spline, const int* index, double point[7]);
BRAKKA_EXTERN_C void es0811(const tag_t* spline, const int* index, double* parameter);
BRAKKA_EXTERN_C void es0812(const tag_t* spline, const int* index, double point[3]);
BRAKKA_EXTERN_C void es0814(const tag_t* spline, double parameters[2]);
BRAKKA_EXTERN_C void es0816(const tag_t* spline, const int* first, const int* count, double* points);
BRAKKA_EXTERN_C void es0820(const tag_t* spline, const int* index, const double point[7]);
BRAKKA_EXTERN_C void es0822(const tag_t* spline, const int* first, const int* count);
BRAKKA_EXTERN_C int es0830(const tag_t* spline);
// Defining points worked out from a B-curve's knots: the distinct knots from the one at 0 to the
// one at 1 (within 1e-10). es0810x gives the knot and the curve's point and first derivative there.
BRAKKA_EXTERN_C void es0810x(const tag_t* curve, const int* index, double point[7]);
BRAKKA_EXTERN_C int es0830x(const tag_t* curve);

// ---- Curves on surfaces ----------------------------------------------------------------------------------------
// Types 1 open, 2 closed, 3 periodic; any other type makes no entity (null tag).
BRAKKA_EXTERN_C void es0700(const int* type, tag_t* curve);
struct ES_sp_curve_segments_s {
  int type;
  int count;
  const double* segments;  // five doubles per segment
};
BRAKKA_EXPORT tag_t ES_create_sp_curve_from_segments(const ES_sp_curve_segments_s* const* segments);
BRAKKA_EXTERN_C void es07l(const int* type, const double start[2], const double end[2], tag_t* curve);
BRAKKA_EXTERN_C void es0701(const tag_t* curve, const double* t, const double uv[2], const double pair[2]);
BRAKKA_EXTERN_C void es0710(const tag_t* curve, const int* index, double* t, double uv[2], double pair[2]);
BRAKKA_EXTERN_C void es0711(const tag_t* curve, const int* index, double* t, double uv[2]);
BRAKKA_EXTERN_C void es0712(const tag_t* curve, const int* index, double pair[2]);
BRAKKA_EXTERN_C void es0713(const tag_t* curve, const int* index, double pair[2], double* t, double uv[2]);
BRAKKA_EXTERN_C void es0714(const tag_t* curve, const int* index, double* t);
BRAKKA_EXTERN_C void es0715(const tag_t* curve, double t[2]);
BRAKKA_EXTERN_C int es0730(const tag_t* curve);

// A copy of a curve entity by its type in the work part: lines, arcs and conics (in their frame),
// splines (defining point by defining point), B-curves (es0905 mode 1); types 1, 4 and 7 are not
// copied and leave the output as it is; any other entity is copied as a point.
BRAKKA_EXTERN_C void es1641(const tag_t* curve, tag_t* copy);
