// Questions about faces, edges, loops, fins, vertices, shells and regions of bodies. Arrays come
// from kernel memory: free them with QW_MEMORY_free.
#pragma once

#include <gemkor/qw_types.h>

extern "C" {

QW_ERROR_code_t QW_FACE_ask_body(int face, int* body);
QW_ERROR_code_t QW_FACE_ask_edges(int face, int* n_edges, int** edges);
QW_ERROR_code_t QW_FACE_ask_vertices(int face, int* n_vertices, int** vertices);
QW_ERROR_code_t QW_FACE_ask_loops(int face, int* n_loops, int** loops);
QW_ERROR_code_t QW_FACE_ask_shells(int face, int* n_shells, int** shells);
// Faces sharing an edge with the face, each once, in edge order.
QW_ERROR_code_t QW_FACE_ask_faces_adjacent(int face, int* n_faces, int** faces);
QW_ERROR_code_t QW_FACE_ask_surf(int face, int* surf);
// The surface and whether the face's normal agrees with the surface's.
QW_ERROR_code_t QW_FACE_ask_oriented_surf(int face, int* surf, QW_LOGICAL_t* orientation);
// The box of the face in its surface's parameters: u min, u max, v min, v max.
QW_ERROR_code_t QW_FACE_find_uvbox(int face, double uvbox[4]);

struct QW_EDGE_type_s {
  int ends;   // QW_EDGE_type_open_c, _closed_c or _ring_c
  int faces;  // QW_EDGE_type_wireframe_c, _laminar_c, _normal_c or _general_c
};

QW_ERROR_code_t QW_EDGE_ask_body(int edge, int* body);
QW_ERROR_code_t QW_EDGE_ask_type(int edge, QW_EDGE_type_s* edge_type);
QW_ERROR_code_t QW_EDGE_ask_faces(int edge, int* n_faces, int** faces);
QW_ERROR_code_t QW_EDGE_ask_fins(int edge, int* n_fins, int** fins);
QW_ERROR_code_t QW_EDGE_ask_first_fin(int edge, int* fin);
// Start and end vertex along the edge's curve; an edge closed on one vertex gives it twice.
QW_ERROR_code_t QW_EDGE_ask_vertices(int edge, int vertices[2]);
QW_ERROR_code_t QW_EDGE_ask_curve(int edge, int* curve);
// Curve, end points and whether the edge runs with its curve.
QW_ERROR_code_t QW_EDGE_ask_geometry(int edge, int* curve, QW_VECTOR_s ends[2], QW_LOGICAL_t* sense);
// Whether the edge lies on facet (mesh) geometry. The mark is part of the body: copies of the body
// and bodies received from a transmit that carried facets have it on the same edges, and marks
// (undo) restore it. Like QW_ENTITY_is it never fails: anything that is not a live edge of a
// running session is not facetted.
QW_ERROR_code_t QW_EDGE_is_facetted(int edge, QW_LOGICAL_t* facetted);
// Stand-in control for the host's facet-body code, which in this kernel makes no facet geometry of
// its own: marks the edge as lying on facet geometry, or clears the mark.
QW_ERROR_code_t QW_EDGE__set_facetted(int edge, QW_LOGICAL_t facetted);

QW_ERROR_code_t QW_LOOP_ask_face(int loop, int* face);
QW_ERROR_code_t QW_LOOP_ask_fins(int loop, int* n_fins, int** fins);
QW_ERROR_code_t QW_LOOP_ask_edges(int loop, int* n_edges, int** edges);
QW_ERROR_code_t QW_LOOP_ask_vertices(int loop, int* n_vertices, int** vertices);
QW_ERROR_code_t QW_LOOP_ask_type(int loop, int* loop_type);

QW_ERROR_code_t QW_FIN_ask_edge(int fin, int* edge);
QW_ERROR_code_t QW_FIN_ask_loop(int fin, int* loop);
QW_ERROR_code_t QW_FIN_ask_face(int fin, int* face);
// Whether the fin runs in the direction of its edge.
QW_ERROR_code_t QW_FIN_is_positive(int fin, QW_LOGICAL_t* is_positive);
QW_ERROR_code_t QW_FIN_ask_next_in_loop(int fin, int* next);
QW_ERROR_code_t QW_FIN_ask_previous_in_loop(int fin, int* previous);
// The next fin round the fin's edge (cyclic).
QW_ERROR_code_t QW_FIN_ask_next_of_edge(int fin, int* next);

QW_ERROR_code_t QW_VERTEX_ask_body(int vertex, int* body);
QW_ERROR_code_t QW_VERTEX_ask_edges(int vertex, int* n_edges, int** edges);
QW_ERROR_code_t QW_VERTEX_ask_faces(int vertex, int* n_faces, int** faces);
QW_ERROR_code_t QW_VERTEX_ask_point(int vertex, int* point);

QW_ERROR_code_t QW_SHELL_ask_body(int shell, int* body);
QW_ERROR_code_t QW_SHELL_ask_faces(int shell, int* n_faces, int** faces);
QW_ERROR_code_t QW_SHELL_ask_region(int shell, int* region);
QW_ERROR_code_t QW_REGION_ask_body(int region, int* body);
QW_ERROR_code_t QW_REGION_ask_shells(int region, int* n_shells, int** shells);
QW_ERROR_code_t QW_REGION_is_solid(int region, QW_LOGICAL_t* is_solid);

}  // extern "C"
