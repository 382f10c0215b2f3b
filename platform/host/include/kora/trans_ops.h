// The transform module's state of one move-or-copy operation: the legacy transform block trnsrf,
// the five growable entity arrays (1 the selected entities, 4 the surfaces of selected faces), the
// array of first indices (for faces: the first index whose face uses the same surface), the pairs of
// copied entities and the done list; and the per-type evaluator transforms of entities (a transform
// argument of 13 doubles: a 3 x 3 matrix by rows, a translation, a scale factor).
#pragma once

#include <kora/tag.h>

#include <cstdint>
#include <utility>
#include <vector>

// The legacy transform block: number of entries, running index, highest index whose surface has
// been transformed.
struct TRNSRF_common_s {
  int n_entries = 0;
  int running = 0;
  int highest = 0;
};
extern TRNSRF_common_s trnsrf;

// Starts an operation on the entities (array 1); each legacy face's surface goes to array 4 and its
// first index to the array of first indices (other entities: their own index). Resets the block,
// the copies and the done list.
void TRANS_start_operation(int count, const tag_t* entities);
// Forgets the arrays (trans_retr_ent and trans_ask_stored_entity answer 0 again).
void TRANS_end_operation();
// Array selector 1 to 5, index from 1 (arguments by address).
tag_t trans_retr_ent(const int* selector, const int* index);
tag_t trans_ask_stored_entity(const int* index);
void TRANS_STORE_ENT(const int* selector, const int* index, const tag_t* tag);

// Pairs recorded by the copies of the operation (source, copy), in order.
void xform_add_copy(tag_t source, tag_t copy);
const std::vector<std::pair<tag_t, tag_t>>& TRANS_ask_copies();
// The done list of the operation: lm_mkdone marks an entity done (once).
void lm_mkdone(tag_t entity);
bool TRANS_is_done(tag_t entity);

// ---- Per-type transforms (arguments by address; move 0 copies into a new entity, 1 changes the
// entity in place; `kind` is passed through, every kind applies the transform alike) ---------------
// A point: scale * (M p) + t. A direction: M d normalised.
void TRANS_apply_to_point(const double transform[13], const double point[3], double result[3]);
void TRANS_apply_to_vector(const double transform[13], const double vector[3], double result[3]);
// Curves: lines, arcs, conics, splines and B-curves are transformed; curves on surfaces (type 7)
// live in parameter space and are only copied.
void em200c(const tag_t* curve, const int* kind, const double transform[13], const int* move, tag_t* new_curve);
// Surfaces: B-surfaces (43: their poles); the record surfaces 16 to 24 and 66: their defining curves
// (records 61, 67, 68) through em200c, record 57 (a point for types 17 to 19, a direction for 20),
// record 59 (a point for 16 and 22, the axis direction for 17 to 19) and the radii (records 62, 63
// of 16 to 18) scaled. A copy keeps every record and the closure data.
void em216(const tag_t* s, const int* kind, const double transform[13], const int* move, tag_t* new_surface);
void em217(const tag_t* s, const int* kind, const double transform[13], const int* move, tag_t* new_surface);
void em218(const tag_t* s, const int* kind, const double transform[13], const int* move, tag_t* new_surface);
void em219(const tag_t* s, const int* kind, const double transform[13], const int* move, tag_t* new_surface);
void em220(const tag_t* s, const int* kind, const double transform[13], const int* move, tag_t* new_surface);
void em222(const tag_t* s, const int* kind, const double transform[13], const int* move, tag_t* new_surface);
void em223(const tag_t* s, const int* kind, const double transform[13], const int* move, tag_t* new_surface);
void em224(const tag_t* s, const int* kind, const double transform[13], const int* move, tag_t* new_surface);
void em243(const tag_t* s, const int* kind, const double transform[13], const int* move, tag_t* new_surface);
void em266(const tag_t* s, const int* kind, const double transform[13], const int* move, tag_t* new_surface);
// A box (origin and three edge vectors): the origin as a point, the vectors by scale * M.
void em2box(const double box[12], const double transform[13], double result[12]);
// Which entities the transform of objects can move: points and curve entities (types 2, 3, 5, 6,
// 8 and 9), annotations (type 25) and solids (type 70), the kinds whose per-type transforms the
// host and the entity store have, and groups (type 15), which move with their members. Shearable
// are those whose image under any affine map is an entity of the same kind: points, lines,
// splines and B-curves (an arc or conic would stop being one; a solid's kernel body takes
// similarities only).
bool RM_is_entity_transformable(tag_t entity);
bool RM_is_entity_shearable(tag_t entity);
// A curve under a general affine map (3 x 4 by rows: the linear part and the translation in the
// last column), moved in place (move 1) or copied into a new curve of the same kind (move 0).
// TRANS_ERR_NOT_SHEARABLE for an arc or conic, whose image would be another kind of curve.
constexpr int TRANS_ERR_NOT_SHEARABLE = 656150;
void TRANS_apply_matrix_to_curve(const tag_t* curve, const double matrix[12], const int* move, tag_t* new_curve);
// The host's matrix test: 1 when the 3 x 3 matrix (rows as above) is a similarity, a rotation or a
// reflection times one uniform scale (rows of one non-zero length, at right angles, within 1e-9);
// else 0.
void h750(const double matrix[9], int* similar);

// ---- The transform parameter blocks and the copy table of the transform of objects ---------------
// Legacy common blocks indexed as the transform routines index them: doubles d[k] (8 bytes each
// from the block start) and 32-bit words w[k] (4 bytes each from the block start). Each block keeps
// its doubles first and its words after them, so that w(k) of a word past the doubles is the word
// that lies there.
template <int FirstWord, int LastWord>
struct TRANS_legacy_block_s {
  static_assert(FirstWord % 2 == 0, "the words start where a double ends");
  double d[FirstWord / 2] = {};
  int32_t words[LastWord - FirstWord + 1] = {};
  int32_t& w(int k) { return words[k - FirstWord]; }
};
using TRNSF_common_s = TRANS_legacy_block_s<144, 166>;  // w[144] lies just after d[71]
using TRNCOM_common_s = TRANS_legacy_block_s<80, 291>;  // w[80] lies just after d[39]
extern TRNSF_common_s trnsf;
extern TRNCOM_common_s trncom;

// The copy table of the operation: emptied, and the copy of a source (NULL_TAG when it has none).
void xform_create_copy_table();
tag_t xform_lookup_copy(tag_t source);
// The array of first indices, index from 1 (argument by address).
void TRANS_STORE_INT(const int* index, const tag_t* value);

// The triple product a . (b x c): the determinant of the matrix of the three rows.
void h004(const double a[3], const double b[3], const double c[3], double* triple);

// Logs for deletion the objects filed in the work file "DELFIL" of the operation (the channel in
// trncom w[289], 0 when none was opened): each record holds one tag (wf225); live objects go to the
// update's deletion log. The file is then closed and the channel cleared.
void TRNSRF_log_filed_entities();
