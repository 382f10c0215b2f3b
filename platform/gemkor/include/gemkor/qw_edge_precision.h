// Edge precision and point enclosure: the nominal geometry of an edge (none for a tolerant edge,
// one whose tolerance was set above the kernel's default), its precision, the reset of a tolerant
// edge to an exact one where its curve lies on its faces, and where a position lies against a body.
#pragma once

#include <gemkor/qw_types.h>

// The class answered for the nominal curve of a tolerant edge: it has no exact curve.
constexpr int QW_EDGE_no_exact_curve_c = 500;

// Options of QW_EDGE_reset_precision_2: version 1 and the reset token (kept as given).
struct QW_EDGE_reset_precision_o_s {
  int o_t_version = 1;
  int method = 25090;
};
// Results of QW_EDGE_reset_precision_2.
enum QW_EDGE_reset_prec_e {
  QW_EDGE_reset_prec_exact_c = 25100,     // the edge is exact (now, or it was already)
  QW_EDGE_reset_prec_unchanged_c = 25101  // its curve leaves a face by more than the linear precision
};

// Where a position lies against a body.
enum QW_enclosure_e { QW_enclosure_inside_c = 5701, QW_enclosure_outside_c = 5702, QW_enclosure_on_c = 5703 };

extern "C" {

// The edge's nominal curve with its class, its end positions (either may be null) and, when
// `want_interval` is true, its interval; `sense` tells whether the edge runs with the curve. A
// tolerant edge answers curve 0 and class QW_EDGE_no_exact_curve_c (ends and interval as exact).
QW_ERROR_code_t QW_EDGE_ask_geometry_nmnl(int edge, QW_LOGICAL_t want_interval, int* curve, int* curve_class,
                                          QW_VECTOR_s ends[2], QW_INTERVAL_s* interval, QW_LOGICAL_t* sense);
// The precision of the edge: its tolerance, never below the kernel's linear precision (metres).
QW_ERROR_code_t QW_EDGE_ask_precision(int edge, double* precision);
// Makes a tolerant edge exact again (its tolerance back to the default) when its curve lies on each
// of its faces' surfaces within the linear precision; every tag of the body is kept. The outcome
// goes to `result`. This changes the body.
QW_ERROR_code_t QW_EDGE_reset_precision_2(int edge, const QW_EDGE_reset_precision_o_s* options, int* result);
// Where the position lies against the body: inside or on a solid, on a sheet (within the linear
// precision), else outside.
QW_ERROR_code_t QW_BODY_contains_vector(int body, const QW_VECTOR_s* vector, int* enclosure);

}  // extern "C"
