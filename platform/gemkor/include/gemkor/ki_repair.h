// The host's body check by check token (QWP_chcken) and the older interface's repair routines:
// tolerances of edges and vertices, negation, detaching and attaching geometry, mending edges,
// distances, identifiers and orphan geometry. Arguments by address, failure code last; lengths
// are metres.
#pragma once

#include <gemkor/qw_types.h>

// Check tokens: each names one kind of check. A check with no tokens runs every one of them.
enum QWP_CHECK_token_e {
  QWP_CHECK_body_c = 16601,              // 13801 inside-out solid (its faces sound), 13836 identifiers,
                                         // 13803 missing geometry, 13805 surface of a face whose rows of
                                         // poles fold back on themselves (the entity: the surface)
  QWP_CHECK_edges_c = 16602,             // 13806 edges shorter than their tolerance; 13827 tolerant edge
                                         // (above 1e-6) that needs its tolerance only near one end: from
                                         // the other over at least half of it, its curve lies within a
                                         // tenth of its tolerance of its faces; 13806 a curve a fin
                                         // carries that is shorter than its edge's tolerance, 13808 one
                                         // that strays from its edge's curve by more, or an edge's
                                         // trimmed curve that strays from its faces by more (the
                                         // entity: the curve)
  QWP_CHECK_vertex_curves_c = 16603,     // 13818 edge whose curve misses its vertices (aux: the vertices)
  QWP_CHECK_vertex_surfaces_c = 16604,   // 13822 face whose surface misses its vertices (aux: the vertices)
  QWP_CHECK_vertex_positions_c = 16605,  // 13804 vertex away from the ends of its edges' curves (aux: the farthest end)
  QWP_CHECK_loops_c = 16606,             // 13826 face whose loops run the wrong way round its normal
  QWP_CHECK_edge_surfaces_c = 16607,     // 13823 face whose edges leave its surface (aux: the edges)
  QWP_CHECK_edge_senses_c = 16608,       // 13819 edge whose curve runs from its end to its start
  QWP_CHECK_meeting_c = 16609,           // 13816 two faces whose shared edge strays from one of them by
                                         // more than its tolerance, so that they cross beside it (aux:
                                         // the point of the edge's curve farthest off); 13829 two faces
                                         // that share a vertex and no edge, where an edge of one of them
                                         // ends farther from the vertex than its tolerance; 13816 two
                                         // such faces whose surfaces come together farther from the
                                         // vertex than its tolerance (aux: where they do). The entity:
                                         // a tag list naming the two faces. Each pair once.
  QWP_CHECK_surfaces_c = 16610,          // 13805 surface (of a face, or standalone) whose rows of poles fold
                                         // back on themselves (the entity: the surface)
  QWP_CHECK_curves_c = 16611             // 13806 curve (standalone, or of an edge when the edge is checked
                                         // alone) that shrinks to a point (the entity: the curve)
};
constexpr int QWP_CHECK_first_token_c = QWP_CHECK_body_c;
constexpr int QWP_CHECK_last_token_c = QWP_CHECK_curves_c;

// A fault that two of the tokens asked find is answered once. Check fault codes beyond
// QW_CHECK_fault_e:
constexpr int QW_CHECK_bad_surface_c = 13805;
constexpr int QW_CHECK_meet_badly_c = 13816;
constexpr int QW_CHECK_reversed_curve_c = 13819;
constexpr int QW_CHECK_tolerance_split_c = 13827;
constexpr int QW_CHECK_meet_at_vertex_c = 13829;

// Failure codes of KI_setlen.
constexpr int KI_ERROR_tolerance_too_large = 1043;         // larger than a tenth of the shortest edge there, or 0.01
constexpr int KI_ERROR_edge_tolerance_too_small = 1063;    // below 1e-8
constexpr int KI_ERROR_vertex_tolerance_too_small = 1064;  // below 1e-8 or below an edge of the vertex

// Status tokens of KI_menden.
constexpr int KI_MEND_consistent_c = 15501;  // the edge lies on its faces and reaches its vertices within its tolerance
constexpr int KI_MEND_inconsistent_c = 15502;

// Orphan kind of KI_dlorph: geometry detached from topology and not attached again.
constexpr int KI_ORPHAN_detached_c = 6002;

// The host's body check: checks a body, one face, edge or vertex of it, or a standalone curve or
// surface with the tokens in order (none: every token; tokens that do not apply to the entity find
// nothing). Reports at most `max_faults` faults (0 or less: all). Answers the number of faults
// and three new lists, each only when its output is given (the caller deletes them): an integer
// list of fault codes, a tag list of the entities at fault (for 13816 the tag of a tag list
// naming the two faces) and a tag list of auxiliary lists, one per fault (a real list of a
// position, a tag list of entities, or 0). Answers a failure code (0: checked; QW_ERROR_bad_option
// for a token outside 16601 to 16611).
int QWP_chcken(int entity, int max_faults, int n_tokens, const int* tokens, int* n_faults, int* codes, int* entities,
               int* aux_lists);

extern "C" {

// Tolerance of an edge or vertex (5e-9 when never set).
void KI_outlen(const int* entity, double* tolerance, int* ifail);
void KI_setlen(const int* entity, const double* tolerance, int* ifail);
// Takes the tolerance back to the default and remakes the edge's curves in its faces' parameters.
void KI_retlen(const int* entity, int* ifail);
// Negates a body (every face and fin turns round), a face (its normal turns round) or standalone
// geometry (a curve runs the other way, a surface's normal turns round).
void KI_negent(const int* entity, int* ifail);
// Mends an edge: remakes its curves in its faces' parameters and, with option 1, raises its
// tolerance (and its vertices' below it) to what its curve needs to lie on its faces. Answers how
// many changes were made and a status token: consistent when it then lies on its faces and reaches
// its vertices within its tolerance.
void KI_menden(const int* edge, const int* option, int* n_changes, int* status, int* ifail);
// The distance between two entities (points, vertices, curves, edges, surfaces, faces).
void KI_clenen(const int* entity_1, const int* entity_2, const double* within, double* distance, int* ifail);
// The point of a vertex.
void KI_idpofv(const int* vertex, int* point, int* ifail);
// A standalone point at the position (911 outside the size box).
void KI_crcapo(const double* position, int* point, int* ifail);
// Detaches the geometry of an edge, face or vertex, or the curve a fin carries of its own: it
// becomes standalone (an orphan).
void KI_detgeo(const int* entity, int* ifail);
// Attaches standalone geometry to an edge, face or vertex without geometry; sense 1: the curve
// runs with the edge, the face's normal is the surface's; 0 the other way. A fin takes a curve in
// space as its own beside its edge's (the checks compare the two; sense is not read).
void KI_attgeo(const int* entity, const int* geometry, const int* sense, int* ifail);
// Splits each edge that needs its tolerance only near one end (fault 13827) where that need
// begins: the part on its faces takes the tolerance it needs (default when it lies on them), the
// rest keeps the edge's, as does the new vertex. Answers a tag list of the new vertices and edges.
void KI_splten(const int* body, int* entities_list, int* ifail);
// Gives topology with a duplicate or zero identifier a new one; answers how many.
void KI_fixids(const int* body, int* n_fixed, int* ifail);
// Deletes orphan geometry of the kind; answers how many.
void KI_dlorph(const int* kind, int* n_deleted, int* ifail);
// The twin of KI_outcur (qw_query_ki.h).
void outcur(const int* curve, int* type, double* vector_1, double* vector_2, double* vector_3, double* value_1,
            double* value_2, int* ifail);

}  // extern "C"
