// The closest approach of two entities with the nearest point on each, and the ranges (global and
// local) between two topols or two pieces of geometry. Lengths are metres.
#pragma once

#include <gemkor/qw_types.h>

// Option of KI_clenen_points: a guess point, as a real list of four values: the entity it is for
// (1.0 or 2.0), then x, y and z.
constexpr int KI_CLENEN_guess_c = 14701;
// The closest approach could not be found (a pair of geometry and topology, or no solution).
constexpr int KI_ERROR_no_closest_approach = 907;

// Tokens of the ranges between two entities.
enum QW_range_pair_e {
  QW_range_pair_bound_absolute_c = 18260,  // a bound end measured in model space
  QW_range_pair_accuracy_default_c = 22820,
  QW_range_pair_found_c = 18270,
  QW_range_pair_not_found_c = 18271,
  QW_range_pair_end_exact_c = 23760,  // the end points lie on the entities
  QW_range_pair_end_approx_c = 23761  // the end points may lie within tolerance of them
};

// Options of QW_TOPOL_range and QW_TOPOL_range_local (version 3) and of QW_GEOM_range_pair and
// QW_GEOM_range_pair_local (version 3, with the two size fields, at most 500 m).
struct QW_range_pair_o_s {
  int o_t_version = 3;
  int bound_type[2] = {QW_range_pair_bound_absolute_c, QW_range_pair_bound_absolute_c};
  int accuracy = QW_range_pair_accuracy_default_c;
  double size[2] = {500.0, 500.0};  // geometry: the span unbounded geometry is cut to
  int range_type = QW_range_pair_end_exact_c;
};

struct QW_range_pair_result_s {
  int result = QW_range_pair_not_found_c;
  double distance = 0.0;
  int end_entity[2] = {0, 0};  // topology: the face, edge or vertex each nearest point lies on
  QW_VECTOR_s vector[2]{};     // the nearest point on each entity
};

extern "C" {

// A minimum body (one vertex and nothing else) at the point's position, in the current partition.
// Failures: QW_ERROR_wrong_class for what is no point.
QW_ERROR_code_t QW_POINT_make_minimum_body(int point, int* body);

// The distance of two points, curves, surfaces (over their own ranges, cut to the size box) or
// topols, and the nearest point on each. A guess option steers the choice among equally near
// places to the one nearest the guess. Failures: 907 for a pair of geometry and topology or when
// no approach is found, 914 for loops and fins, 920 for a malformed guess.
void KI_clenen_points(const int* entity_1, const int* entity_2, const int* n_options, const int* options,
                      const int* option_lists, double* distance, double point_1[3], double point_2[3], int* ifail);

// The nearest places of two topols (bodies, faces, edges, vertices, shells). Failures:
// QW_ERROR_bad_option (version, tokens), QW_ERROR_wrong_class.
QW_ERROR_code_t QW_TOPOL_range(int topol_1, int topol_2, const QW_range_pair_o_s* options,
                               QW_range_pair_result_s* result);
// The local nearest places: one for each face of the first topol (each edge of a wire, each vertex
// of a minimum body; the topol itself when it is a face, edge or vertex) against the second, in
// the kernel's order. A kernel array (null when none).
QW_ERROR_code_t QW_TOPOL_range_local(int topol_1, int topol_2, const QW_range_pair_o_s* options, int* n_results,
                                     QW_range_pair_result_s** results);
// The same for two pieces of geometry (points, curves, surfaces); geometry has one local place,
// its nearest.
QW_ERROR_code_t QW_GEOM_range_pair(int geom_1, int geom_2, const QW_range_pair_o_s* options,
                                   QW_range_pair_result_s* result);
QW_ERROR_code_t QW_GEOM_range_pair_local(int geom_1, int geom_2, const QW_range_pair_o_s* options, int* n_results,
                                         QW_range_pair_result_s** results);

}  // extern "C"
