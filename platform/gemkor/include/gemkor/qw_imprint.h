// Imprints on bodies: the edges where faces or a plane cut a body, curves projected along a vector
// or along the normal onto a body or onto some of its faces, with tracking records that name the
// edges each curve made; and the older interface's plane creation, trimmed-curve read-back and
// scribe of a curve on a face. Lengths are metres; arrays come from kernel memory (QW_MEMORY_free).
#pragma once

#include <gemkor/qw_redundant.h>
#include <gemkor/qw_types.h>

// Kind of a track of an imprint: the products are the edges that the original curve made.
constexpr int QW_TOPOL_track_create_c = 23191;

// Options of QW_BODY_imprint_cus_vec (version 6). The scope says whether the edges go onto the
// whole body (22813) or only where the body's faces meet the curves' sweep on the near side
// (22814); the other tokens are kept as given.
struct QW_BODY_imprint_cus_vec_o_s {
  int o_t_version = 6;
  int scope = 22813;
  int edge_form = 22780;
  QW_LOGICAL_t extend = QW_LOGICAL_false;
  QW_LOGICAL_t merge = QW_LOGICAL_false;
  int reserved = 0;
  int tracking = 24580;
};

// Options of QW_FACE_imprint_cus_normal (version 6); the tokens and the flag are kept as given.
struct QW_FACE_imprint_cus_normal_o_s {
  int o_t_version = 6;
  int edge_form = 22780;
  int laminar_form = 23330;
  int region_form = 23430;
  double gap = 0.0;
  QW_LOGICAL_t extend = QW_LOGICAL_false;
  int tracking = 23153;
};

extern "C" {

// The edges where the faces (of other bodies) cut the body's faces, imprinted on the body. The
// new edges are answered (none when the faces miss the body).
QW_ERROR_code_t QW_BODY_imprint_faces(int body, int n_faces, const int* faces, double tolerance, int* n_edges,
                                      int** edges);
// The edges where the plane (a standalone plane surface) cuts the body's faces.
QW_ERROR_code_t QW_BODY_imprint_plane(int body, int plane, double tolerance, int* n_edges, int** edges);
// The curves swept along the direction (both ways) and imprinted where the sweep crosses the
// body's faces.
QW_ERROR_code_t QW_BODY_imprint_curves_vector(int body, int n_curves, const int* curves, const QW_VECTOR_s* direction,
                                              double tolerance, int* n_edges, int** edges);
// As QW_BODY_imprint_curves_vector for the curves over the intervals, answering one track record
// per curve that made edges (kind QW_TOPOL_track_create_c, the curve as original, its edges as
// products); free it with QW_TOPOL_track_r_f.
QW_ERROR_code_t QW_BODY_imprint_cus_vec(int body, int n_curves, const int* curves, const QW_INTERVAL_s* intervals,
                                        const QW_VECTOR_s* direction, double tolerance,
                                        const QW_BODY_imprint_cus_vec_o_s* options, QW_TOPOL_track_r_s* tracking);
// The curves over the intervals projected along the normal onto the faces (all of one body),
// imprinted on those faces only; tracks as QW_BODY_imprint_cus_vec.
QW_ERROR_code_t QW_FACE_imprint_cus_normal(int n_faces, const int* faces, int n_curves, const int* curves,
                                           const QW_INTERVAL_s* intervals, double tolerance,
                                           const QW_FACE_imprint_cus_normal_o_s* options,
                                           QW_TOPOL_track_r_s* tracking);

// A standalone plane through the point with the normal (not zero).
void KI_crplsu(const double point[3], const double normal[3], int* plane, int* ifail);
// The basis of a trimmed curve, its end points and their parameters.
void KI_outrcu(const int* trcurve, int* basis, double start[3], double end[3], double params[2], int* ifail);
// Scribes the curve between the two points (on it; the curve's parameters of the points, the
// curve's direction) on the face, or on every face of a body: the piece projected along the
// normal becomes edges of the face, which splits where they close. Answers new tag lists (type
// 10003) of the new edges and of the faces made beside the face, and the count of the faces.
// ifail: 0; 914 neither face nor body, or not a curve; 920 points that give no piece of curve;
// 1008 nothing lies on the face. Onto a body without faces, or a face without a surface, the piece
// becomes a wire edge instead (gemkor/ki_section_faces.h).
void KI_scribe(const int* entity, const int* curve, const double start[3], const double end[3], int* edges,
               int* faces, int* n_faces, int* ifail);
void scribe(const int* entity, const int* curve, const double start[3], const double end[3], int* edges, int* faces,
            int* n_faces, int* ifail);

}  // extern "C"
