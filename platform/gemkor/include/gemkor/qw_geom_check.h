// Checks of standalone geometry, the interval of a standalone curve, and the intersections of a
// curve over an interval with a surface. Lengths are metres.
#pragma once

#include <gemkor/qw_types.h>

// Options of QW_GEOM_check: o_t_version 3; the level and the three check tokens are kept as
// given (this kernel always runs every check it has).
struct QW_GEOM_check_o_s {
  int o_t_version = 3;
  int level = 1;
  int check_token_1 = 18282;
  int check_token_2 = 25230;
  int check_token_3 = 24720;
};
// Faults of QW_GEOM_check, each with the position where it was found (the origin when none).
enum QW_GEOM_fault_e {
  QW_GEOM_fault_kink_c = 13805,        // the surface's normal jumps across an interior knot line
  QW_GEOM_fault_degenerate_c = 13806,  // the surface's normal is undefined inside its box
  QW_GEOM_fault_bad_geom_c = 13808     // invalid data (weights not positive)
};
struct QW_check_fault_s {
  int state = 0;
  int entity_1 = 0;
  int entity_2 = 0;
  QW_VECTOR_s point{};
};

extern "C" {

// Bounds a standalone curve to the interval (low below high; a bounded curve only within its
// own range; geometry of topology QW_ERROR_wrong_class).
QW_ERROR_code_t QW_CURVE_set_interval(int curve, const QW_INTERVAL_s* interval);
// Checks a curve or surface: the faults found (kernel memory the caller frees, null for none)
// and their count.
QW_ERROR_code_t QW_GEOM_check(int geom, const QW_GEOM_check_o_s* options, int* n_faults, QW_check_fault_s** faults);

// Where the curve over the interval meets the surface: positions, the curve's parameters and the
// surface's parameter pairs (u, v), each kernel memory the caller frees (null when none or not
// asked for).
QW_ERROR_code_t QW_SURF_intersect_curve(int surf, int curve, const QW_INTERVAL_s* interval, int* n_intersections,
                                        QW_VECTOR_s** points, double** curve_params, double** surf_params);

// How many standalone surfaces are alive (tests of leaks).
QW_ERROR_code_t QW_SESSION__ask_n_standalone_surfaces(int* n_surfaces);

}  // extern "C"
