// Point queries on topology: the nearest place of a topol (or of the nearest of several) to a
// position, whether positions lie in, on the boundary of or off a face, whether a face covers
// its parameter box, surface grids, and the edges at a vertex with their senses.
#pragma once

#include <gemkor/qw_face_interior.h>
#include <gemkor/qw_types.h>

// Tokens of the range records.
enum QW_range_e {
  QW_range_type_absolute_c = 18260,  // distances measured in model space
  QW_range_found_c = 18270,          // a nearest place was found
  QW_range_not_found_c = 18271,      // none (within the bounds asked)
  QW_range_end_exact_c = 23760,      // the end point lies on the topol
  QW_range_end_approx_c = 23761,     // the end point may lie within the session precision of the topol
  QW_range_unsigned_c = 24990        // distances are not signed by side
};

// An optional bound of a range: ignored unless `have` is true.
struct QW_range_bound_s {
  QW_LOGICAL_t have = QW_LOGICAL_false;
  double value = 0.0;
};

// Options of QW_TOPOL_range_vector. bound[0]: largest distance of interest (farther places are
// not found); bound[1]: smallest (nearer places are not found); bound[2] is reserved (must be
// unset).
struct QW_TOPOL_range_vector_o_s {
  int o_t_version = 3;
  QW_range_bound_s bound[3];
  int range_type = QW_range_type_absolute_c;
  double reserved = 0.0;
  int end_kind = QW_range_end_exact_c;  // or QW_range_end_approx_c
  int sign_kind = QW_range_unsigned_c;
};

// Options of QW_TOPOL_range_array_vector (bounds as above).
struct QW_TOPOL_range_array_vector_o_s {
  int o_t_version = 3;
  QW_range_bound_s bound[3];
  int end_kind = QW_range_end_exact_c;
  int sign_kind = QW_range_unsigned_c;
};

// Where a range ended.
struct QW_range_end_s {
  int entity = 0;      // the topol ranged (of several: the nearest)
  int end_entity = 0;  // the face, edge or vertex the nearest place lies on (lowest dimension)
  QW_VECTOR_s vector{};
  // Where the place lies on the topol ranged when that is a face ((u, v) of its surface) or an
  // edge ((t, 0) along its curve), else on the end entity; (0, 0) at a vertex.
  double parameters[2] = {0.0, 0.0};
};

struct QW_TOPOL_range_result_s {
  int result = QW_range_not_found_c;
  double distance = 0.0;  // unsigned (QW_range_unsigned_c)
  QW_range_end_s end;
};

// Options of QW_FACE_contains_vectors: the positions, and optionally their surface parameters
// (n_uvs 0, or one pair per position, used instead of projecting the position on the surface).
struct QW_FACE_contains_vectors_o_s {
  int o_t_version = 2;
  int reserved = 0;
  int n_vectors = 0;
  const QW_VECTOR_s* vectors = nullptr;
  int n_uvs = 0;
  const QW_UV_s* uvs = nullptr;
  // True: a position on the face's boundary answers the edge or vertex it lies on; false: the face.
  QW_LOGICAL_t boundary_entities = QW_LOGICAL_true;
};

extern "C" {

// The nearest place of the body, face, edge or vertex to the position. Failures:
// QW_ERROR_bad_option (version, tokens, a reserved bound set), QW_ERROR_wrong_class,
// QW_ERROR_missing_geom (a face without its surface or an edge without a curve).
QW_ERROR_code_t QW_TOPOL_range_vector(int topol, const QW_VECTOR_s* vector, const QW_TOPOL_range_vector_o_s* options,
                                      QW_TOPOL_range_result_s* result);
// The same over several topols: the nearest of them (the first of equals) gives the result.
QW_ERROR_code_t QW_TOPOL_range_array_vector(int n_topols, const int* topols, const QW_VECTOR_s* vector,
                                            const QW_TOPOL_range_array_vector_o_s* options,
                                            QW_TOPOL_range_result_s* result);
// For each position, in `results` (n_vectors ints): the face when the position lies inside it,
// the edge or vertex of its boundary it lies on, or 0 when it lies off the face (farther than
// 1e-7 from its surface, or outside its boundary).
QW_ERROR_code_t QW_FACE_contains_vectors(int face, const QW_FACE_contains_vectors_o_s* options, int* results);
// Whether the face covers exactly a box of its surface's parameters (one loop running along the
// box's sides), and that box (its parameter bounds, given either way; uvbox may be null).
QW_ERROR_code_t QW_FACE_is_uvbox(int face, QW_LOGICAL_t* is_uvbox, double uvbox[4]);
// The surface at every (u[i], v[j]): its position, and when n_derivs is 1 also its u and v
// derivatives, at results[(i * n_v + j) * m + k] with m = 1 (n_derivs 0) or 3 (n_derivs 1).
QW_ERROR_code_t QW_SURF_eval_grid(int surf, int n_u, const double* u, int n_v, const double* v, int n_derivs,
                                  QW_VECTOR_s* results);
// The edges at the vertex, each once, and for each whether it starts there (an edge closed on
// the vertex starts there). Arrays from kernel memory.
QW_ERROR_code_t QW_VERTEX_ask_oriented_edges(int vertex, int* n_edges, int** edges, QW_LOGICAL_t** starts);

}  // extern "C"
