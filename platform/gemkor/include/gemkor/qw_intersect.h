// The older interface's intersections of faces, surfaces and curves, closest points and
// entities, point containment, extreme points, points, rotations and the boolean that splits
// bodies. Every argument by address, the failure code in the last one; lengths are metres.
#pragma once

#include <gemkor/qw_types.h>

// Option tokens of the intersections: 16101 limits the results to a box, its data a real list
// (10002) of six values (low x, y, z then high x, y, z).
constexpr int KI_INT_box_c = 16101;
// Kinds of intersections in the kind lists: an isolated point, or a curve.
constexpr int KI_INT_point_c = 16301;
constexpr int KI_INT_curve_c = 16302;

// Option tokens of KI_clpteo: 14701 a point near which the answer is wanted (three reals: among
// equally near answers the one nearest this point is taken), 14703 the largest distance taken
// (one real; farther answers fail with KI_CLP_none_c), 14704 the distance within which answers
// count as equally near (one real, default 1e-8), 14705 how far from the 14701 point the answer
// may lie (one real), 14708 the first answer found (no data).
constexpr int KI_CLP_guess_point_c = 14701;
constexpr int KI_CLP_max_distance_c = 14703;
constexpr int KI_CLP_tolerance_c = 14704;
constexpr int KI_CLP_guess_radius_c = 14705;
constexpr int KI_CLP_first_found_c = 14708;
// Failure of KI_clpteo when no answer lies within the distances asked.
constexpr int KI_CLP_none_c = 999;

// Answers of KI_encont.
constexpr int KI_CONT_inside_c = 1;
constexpr int KI_CONT_outside_c = 2;
constexpr int KI_CONT_on_c = 3;

// Tokens of KI_bopbys: the boolean function (15901 intersect, 15902 subtract, 15903 unite) and
// 15907, which answers each disjoint piece of a result as a body of its own (the first keeps the
// target's tag, the others are new bodies in the target's partition).
constexpr int KI_BOP_pieces_c = 15907;

extern "C" {

// Face with face (KI_infafa) and surface with face (KI_insufa): the sections of the two, limited
// to the box of option 16101 when given (an option list of `n_options` tokens, each with a list
// in `option_data`; another token fails 921). Answers the count and four new lists the caller
// deletes (0 when there is nothing): positions (real list, three per intersection: an isolated
// point, or the start of a curve), curves (tag list: a standalone curve per curve intersection,
// 0 for a point), intervals (real list, two per intersection: the curve's parameters, 0 0 for a
// point) and kinds (integer list of KI_INT_point_c or KI_INT_curve_c).
void KI_infafa(const int* face_1, const int* face_2, const int* n_options, const int* options, const int* option_data,
               int* n_intersections, int* positions, int* curves, int* intervals, int* kinds, int* ifail);
void KI_insufa(const int* surf, const int* face, const int* n_options, const int* options, const int* option_data,
               int* n_intersections, int* positions, int* curves, int* intervals, int* kinds, int* ifail);
// Curve with surface: the curve between the parameters of its two bounding points (six doubles:
// start then end; null for the curve's own interval), the results limited to the box (six
// doubles, null for none). Answers the count and four new lists (0 when there is nothing):
// positions (three reals each), curve parameters (one each), surface parameters (two each) and
// kinds (KI_INT_point_c).
void KI_incusu(const int* curve, const double* bounds, const int* surf, const double* box, int* n_intersections,
               int* positions, int* curve_params, int* surf_params, int* kinds, int* ifail);

// The point of an entity (a curve, surface, topology, or the entities of a tag list) nearest to
// the point, under the options (see the tokens above): the distance, the entity (for a list, the
// member nearest), the point, and its parameters (t and 0 on a curve or edge, u and v on a
// surface or face, 0 0 on anything else).
void KI_clpteo(const int* entity, const double* point, const int* n_options, const int* options, const int* option_data,
               double* distance, int* nearest, double* position, double* params, int* ifail);

// Whether the point (a point entity) lies inside, outside or on the solid body.
void KI_encont(const int* body, const int* point, int* containment, int* ifail);
// The point of the entity (body, face, edge or vertex) farthest along the first direction, among
// those the next direction, then the third (nine doubles). Ties within 1e-9 metres go on.
void KI_enexen(const int* entity, const double* directions, double* point, int* ifail);
// Rotation by `angle` radians about the axis through the point.
void KI_crerot(const double* point, const double* axis, const double* angle, int* transf, int* ifail);
// The boolean of the body of the target list (a tag list of one body; more fail 920) with the
// bodies of the tool list, under the option tokens (a function, and KI_BOP_pieces_c). The tools
// are consumed as by QW_BODY_boolean. Answers the count and a new tag list of the resulting
// bodies, the target first.
void KI_bopbys(const int* targets, const int* tools, const int* n_options, const int* options, int* n_results,
               int* results, int* ifail);

}  // extern "C"
