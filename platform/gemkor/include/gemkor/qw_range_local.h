// Range queries of geometry (curves, surfaces, points) with the parameters of the nearest place,
// and the local variants of geometry and topology ranges: every local nearest place, one per
// curve extremum or per face, edge or vertex, for the caller to choose from. Lengths are metres.
#pragma once

#include <gemkor/qw_range.h>
#include <gemkor/qw_types.h>

enum QW_range_local_e {
  QW_range_accuracy_default_c = 22820  // the kernel's own accuracy of range results
};

// Options of QW_GEOM_range_vector (bounds as in QW_TOPOL_range_vector_o_s).
struct QW_GEOM_range_vector_o_s {
  int o_t_version = 2;
  QW_range_bound_s bound[3];
  int range_type = QW_range_type_absolute_c;
  int end_kind = QW_range_end_exact_c;  // or QW_range_end_approx_c
};

struct QW_GEOM_range_result_s {
  int result = QW_range_not_found_c;
  double distance = 0.0;
  int entity = 0;
  QW_VECTOR_s vector{};
  // Where the place lies on the geometry: (t, 0) on a curve, (u, v) on a surface, (0, 0) a point.
  double parameters[2] = {0.0, 0.0};
};

struct QW_TOPOL_range_local_vector_o_s {
  int o_t_version = 4;
  int accuracy = QW_range_accuracy_default_c;
  int sign_kind = QW_range_unsigned_c;
  int end_kind = QW_range_end_exact_c;  // or QW_range_end_approx_c
};

struct QW_GEOM_range_local_vector_o_s {
  int o_t_version = 2;
  int end_kind = QW_range_end_exact_c;  // or QW_range_end_approx_c
};

extern "C" {

// The nearest place of a curve (over its interval), a surface (over its parameter box; an
// unbounded surface over the size box) or a point to the position. Failures: 921 (version,
// tokens, a reserved bound), 914 (not geometry), 913.
QW_ERROR_code_t QW_GEOM_range_vector(int geom, const QW_VECTOR_s* vector, const QW_GEOM_range_vector_o_s* options,
                                     QW_GEOM_range_result_s* result);
// Every local nearest place of the geometry to the position: each extremum of the distance that
// is no maximum, and a curve's ends; in order of parameter. An array from kernel memory.
QW_ERROR_code_t QW_GEOM_range_local_vector(int geom, const QW_VECTOR_s* vector,
                                           const QW_GEOM_range_local_vector_o_s* options, int* n_results,
                                           QW_GEOM_range_result_s** results);
// Every local nearest place of the topol to the position: one per face of a body or shell (per
// edge of a wire body, per vertex of a minimum body), one for a face, edge or vertex; in the
// kernel's order of those entities, each result's end entity the face, edge or vertex it lies
// on. An array from kernel memory. A face without its surface or an edge without a curve among
// them fails with QW_ERROR_missing_geom.
QW_ERROR_code_t QW_TOPOL_range_local_vector(int topol, const QW_VECTOR_s* vector,
                                            const QW_TOPOL_range_local_vector_o_s* options, int* n_results,
                                            QW_TOPOL_range_result_s** results);

}  // extern "C"
