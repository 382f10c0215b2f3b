// Bodies made element by element: a solid's topology from classes and parent-child links, then
// points, surfaces and curves attached to its vertices, faces and edges. Lengths are metres.
#pragma once

#include <gemkor/qw_types.h>

// Senses of the parent-child links of QW_BODY_create_solid_topology.
constexpr int QW_TOPOL_sense_none_c = 18540;
constexpr int QW_TOPOL_sense_negative_c = 18541;  // the fin runs against its edge
constexpr int QW_TOPOL_sense_positive_c = 18542;  // the fin runs with its edge

// States of QW_BODY_create_solid_topology: the first fault found, with the index of the entity.
enum QW_BODY_topology_state_e {
  QW_BODY_topology_ok_c = 15101,
  QW_BODY_topology_bad_class_c = 15104,     // a class that is no solid topology (the entity)
  QW_BODY_topology_no_body_c = 15105,       // not exactly one body, or the body is not the first entity
  QW_BODY_topology_bad_index_c = 15106,     // a link to an index outside the entities (the link's parent)
  QW_BODY_topology_bad_link_c = 15107,      // a child class that cannot lie under its parent (the child)
  QW_BODY_topology_bad_sense_c = 15108,     // a sense that does not suit the link (the child)
  QW_BODY_topology_bad_vertices_c = 15109,  // an edge with more than two vertices (the edge)
  QW_BODY_topology_open_loop_c = 15110,     // a loop whose edges do not run end to end (the loop)
  QW_BODY_topology_not_manifold_c = 15111,  // an edge not used once each way by two fins (the edge)
  QW_BODY_topology_empty_c = 15113,         // a body without shells, a shell without faces (that entity)
  QW_BODY_topology_orphan_c = 15115,        // an entity no link leads to (the entity)
  QW_BODY_topology_shared_c = 15116         // an entity under two parents where only one is allowed
};

// What QW_BODY_create_solid_topology answers. `topols` (kernel memory, QW_MEMORY_free) holds the
// new entity of every index: the body for the body's index, loops, faces, shells, edges and
// vertices for theirs. With a state other than QW_BODY_topology_ok_c nothing is made: the body
// is 0, `topols` null, and `index` names the entity at fault.
struct QW_BODY_create_topology_r_s {
  int body = 0;
  int n_topols = 0;
  int* topols = nullptr;
  int state = QW_BODY_topology_ok_c;
  int index = -1;
};

// Failure codes of the attach calls.
constexpr int QW_ERROR_has_geometry = 51;   // the topology has geometry, or the geometry is attached
constexpr int QW_ERROR_bad_geometry = 999;  // geometry that cannot be attached there (a parameter-space curve)

extern "C" {

// A solid body of the topology: `n_topols` entities of the classes (QW_CLASS_body first, then
// shells, faces, loops, edges and vertices in any order) and `n_links` links parent -> child
// with senses: body -> shell, shell -> face, face -> loop, loop -> edge (the loop's fins, in
// order; sense positive or negative), loop -> vertex (a vertex loop), edge -> vertex (start,
// then end; one vertex closes the edge on itself). Links of other pairs take the sense none.
// The body has one solid region of all its shells and no geometry until it is attached.
QW_ERROR_code_t QW_BODY_create_solid_topology(int n_topols, const int* classes, int n_links, const int* parents,
                                              const int* children, const int* senses,
                                              QW_BODY_create_topology_r_s* results);

// Attach standalone geometry to topology without geometry (QW_ERROR_has_geometry otherwise, or
// when the geometry is attached elsewhere; QW_ERROR_wrong_class for geometry of the wrong kind;
// QW_ERROR_bad_geometry for a parameter-space curve on an edge). The geometry becomes the
// topology's: it is deleted with it. Nothing is attached when any pair is refused.
QW_ERROR_code_t QW_VERTEX_attach_points(int n_vertices, const int* vertices, const int* points);
// `senses[i]` true: the face's normal is the surface's.
QW_ERROR_code_t QW_FACE_attach_surfs(int n_faces, const int* faces, const int* surfs, const QW_LOGICAL_t* senses);
// The curve must run from the edge's start vertex to its end vertex.
QW_ERROR_code_t QW_EDGE_attach_curves(int n_edges, const int* edges, const int* curves);

// The faces of bodies whose surface this is.
QW_ERROR_code_t QW_SURF_ask_faces(int surf, int* n_faces, int** faces);

// Repairs the surface of each face: a B-surface whose poles double back on themselves is made
// anew by approximation; nothing else changes. `n_repaired` tells how many faces changed.
struct QW_FACE_repair_o_s {
  int o_t_version = 1;
  QW_LOGICAL_t repair_self_int = QW_LOGICAL_false;
  QW_LOGICAL_t repair_geometry = QW_LOGICAL_true;
};
QW_ERROR_code_t QW_FACE_repair(int n_faces, const int* faces, const QW_FACE_repair_o_s* options, int* n_repaired);
// Deletes a vertex loop (a loop of one vertex and no fins) with its vertex when no edge uses it.
QW_ERROR_code_t QW_LOOP_euler_delete_isolated(int loop);

}  // extern "C"
