// Enquiries of the kernel's older interface (KI_*) over topology and geometry: transforms,
// copies, owners, edge and surface descriptions, parameterisations, boxes and evaluations.
// Every argument is passed by address and the failure code comes back in the last argument;
// lengths are metres. Point arrays hold x, y, z.
#pragma once

#include <gemkor/qw_types.h>

// Legacy edge kinds (KI_enedty).
enum KI_edge_kind_e {
  KI_EDGE_open_c = 5301,     // two distinct vertices
  KI_EDGE_laminar_c = 5302,  // open, on one face only
  KI_EDGE_ring_c = 5305,     // closed without a vertex
  KI_EDGE_wire_c = 5306,     // open, on no face
  KI_EDGE_closed_c = 5308    // closed on one vertex
};

// The older interface's failure of KI_apptra: the transform is of a type the entity cannot take.
constexpr int KI_ERROR_transform_unsuitable = 37;

// Option tokens of KI_crbyge.
constexpr int KI_CRBYGE_first_range_c = 15801;
constexpr int KI_CRBYGE_second_range_c = 15802;

extern "C" {

// A transform from sixteen doubles laid out as QW_TRANSF_sf_s::matrix (by rows).
void KI_cretfm(const double* matrix, int* transf, int* ifail);
// Applies a transform to a body or a standalone point, curve or surface. A transform whose
// matrix is singular leaves a body as it was and answers KI_ERROR_transform_unsuitable.
void KI_apptra(const int* entity, const int* transf, int* ifail);
// Copies a body, a transform, or any point, curve or surface (geometry of topology is copied
// as standalone geometry).
void KI_copyen(const int* entity, int* copy, int* ifail);
// The entity of the class that holds the entity: 5006 its body, 5004 the face of a fin or loop,
// 5002 the edge of a fin, 2003 the surface of a face, 2002 the curve of an edge or fin. 0 when
// there is none.
void KI_idscen(const int* entity, const int* entity_class, int* found, int* ifail);
// A sheet body of a copy of the face.
void KI_crshfa(const int* face, int* body, int* ifail);
// The geometry of an edge or fin: its curve, the curve's class (3000 when it has none), its
// end points and parameters along the curve's own direction, and its sense (1 with the curve,
// -1 against it). `option` 1 asks for the parameters too (option 0 leaves them untouched).
void KI_ougeef(const int* entity, const int* option, int* curve, int* curve_type, double* start, double* end,
               double* params, int* sense, int* ifail);
// The standard form of a curve: line (point, direction), circle (centre, axis, reference
// direction, radius), ellipse (centre, axis, major direction, radii). Other classes give their
// class only.
void KI_outcur(const int* curve, int* type, double* vector_1, double* vector_2, double* vector_3, double* value_1,
               double* value_2, int* ifail);
// The standard form of a surface: plane (point, normal), cylinder (axis point, axis, radius),
// cone (point, axis, radius there, half angle), sphere (centre, axis, radius), torus (centre,
// axis, major and minor radius). `sense` is 1: surface normals point out of their natural side.
void KI_outsur(const int* surf, int* type, double* point, double* direction, double* value_1, double* value_2,
               int* sense, int* ifail);
// The surface of a face and whether the face is reversed on it (0 no, 1 yes).
void KI_idsoff(const int* face, int* surf, int* reversed, int* ifail);
// The box (x, y, z low, then high) of a body or topol, or of bounded standalone geometry: a point,
// a curve over its interval, a surface over its parameter box (920 for unbounded geometry).
void KI_enbxen(const int* entity, double* box, int* ifail);
// The body type (QW_BODY_type_e).
void KI_enbyty(const int* body, int* body_type, int* ifail);
void KI_enedty(const int* edge, int* edge_kind, int* ifail);
// The loop type (QW_LOOP_type_e).
void KI_enloty(const int* loop, int* loop_kind, int* ifail);
// The face's box in its surface's parameters: u min, u max, v min, v max.
void KI_enpben(const int* face, double* ranges, int* ifail);
// Surface ranges (u min, u max, v min, v max) with bound kinds (QW_PARAM_bound_e) in the same order.
void KI_ensupa(const int* surf, double* ranges, int* bound_kinds, int* ifail);
void KI_encupa(const int* curve, double* range, int* bound_kinds, int* ifail);
// Point and `n_derivs` derivatives (at most 2) of a curve: 3 * (n_derivs + 1) doubles.
void KI_enpopc(const int* curve, const double* t, const int* n_derivs, double* results, int* ifail);
// Point of a surface, and its unit normal when `want_normal` is non-zero.
void KI_enpops(const int* surf, const double* uv, const int* want_normal, double* point, double* normal, int* ifail);
// Parameters of a point on a surface (915 when it is not on it) or a curve.
void KI_enpaps(const int* surf, const double* point, double* uv, int* ifail);
void KI_enpapc(const int* curve, const double* point, double* t, int* ifail);
// The point of a curve or surface nearest to the point: a new real list of its parameters (t, or
// u and v) and a new real list of its position (x, y, z), both the caller's to delete.
void KI_clpten(const int* entity, const double* point, int* parameters, int* positions, int* ifail);
// A body of a curve or surface. Options (`n_options` tokens, each with a real list of two values,
// low then high): 15801 bounds the curve, or the surface in u; 15802 bounds the surface in v.
// A curve makes a wire body of one edge, over its whole range without bounds (a periodic curve
// over one period from the start of its interval; an unbounded one needs bounds); a surface makes
// a sheet body of one face, over the surface's own range where no bounds are given. Bounds past
// the ends of a bounded curve, or past the knot period of a periodic B-curve (this interface takes
// such a curve only within its knots), give 553.
void KI_crbyge(const int* entity, const int* n_options, const int* options, const int* option_lists, int* body,
               int* ifail);
// The edge (or the edge of a fin) as a B-curve over exactly its bounds, along its curve: order,
// number of vertices, vertex dimension (3, or 4 for a rational curve: x, y, z, weight), and new
// lists the caller deletes: the integer list of its properties (13701 for a periodic curve, else
// empty), the real list of its vertices and the real list of its knots (vertices + order values,
// or vertices + 1 for a periodic curve). Curves with no exact B-curve form are approximated to
// the tolerance (metres), which must then be positive.
void KI_oubsed(const int* edge, const double* tolerance, int* order, int* n_vertices, int* vertex_dim, int* props,
               int* vertices, int* knots, int* ifail);
// Whether the face is a rectangle of its surface's parameters (1: every edge of its one loop runs
// along a side of its parameter box; 0 otherwise) and that box: u min, u max, v min, v max.
void KI_enfapr(const int* face, int* rectangular, double* ranges, int* ifail);

}  // extern "C"
