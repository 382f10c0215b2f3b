// A face as a trimmed surface (its surface and the curves of its loops), fins' curves in their
// surface's parameters, the oriented faces of shells, and sheets trimmed by curves: a sheet of
// a surface, curves imprinted on it, gaps between them, wireframe edges removed, and the sheet
// cut down to one face. Lengths are metres; arrays come from kernel memory (QW_MEMORY_free).
#pragma once

#include <gemkor/qw_types.h>

// Tokens of QW_FACE_output_surf_trimmed.
constexpr int QW_trimmed_surf_bsurf_c = 13903;      // the surface as a B-surface
constexpr int QW_trimmed_surf_own_c = 18370;        // the face's own surface
constexpr int QW_trimmed_curves_surface_c = 13905;  // curves on the surface only
constexpr int QW_trimmed_curves_both_c = 13906;     // curves on the surface and in space
constexpr int QW_trimmed_curves_shared_c = 13908;   // as 13906, one space curve per edge of a seam
constexpr int QW_trimmed_curves_bcurve_c = 13910;   // space curves as B-curves where they are not exact

// Failure codes of QW_FACE_output_surf_trimmed.
constexpr int QW_ERROR_degenerate_trim_loop = 1083;  // a loop that closes on nothing
constexpr int QW_ERROR_trim_failed = 1008;           // the face cannot be described by trimmed curves
constexpr int QW_ERROR_bsurf_failed = 993;           // no B-surface of the surface
constexpr int QW_ERROR_tolerance_too_small = 1064;   // a tolerance below 1e-8

struct QW_FACE_output_surf_trimmed_o_s {
  int o_t_version = 1;
  int surface_form = QW_trimmed_surf_own_c;
  QW_LOGICAL_t reparameterise = QW_LOGICAL_false;
  QW_LOGICAL_t simplify = QW_LOGICAL_false;
  double surface_tolerance = 1e-5;
  QW_LOGICAL_t want_curves = QW_LOGICAL_true;
  int curve_form = QW_trimmed_curves_surface_c;
  double curve_tolerance = 2e-5;
  int space_curve_form = QW_trimmed_curves_bcurve_c;
  QW_LOGICAL_t want_loop_indices = QW_LOGICAL_true;
  QW_LOGICAL_t want_face_indices = QW_LOGICAL_true;
};

// One trimming curve: on the surface (an embedded curve, running along its loop), its loop and face
// (from 0), and the space curve of its edge (a curve along the edge, or a point for an edge that
// collapses; 0 with curves on the surface only).
struct QW_trimmed_curve_s {
  int surface_curve;
  QW_INTERVAL_s surface_interval;
  int loop;
  int face;
  int space_curve;
  QW_INTERVAL_s space_interval;
};

struct QW_FACE_output_surf_trimmed_r_s {
  int surf = 0;
  QW_LOGICAL_t sense = QW_LOGICAL_true;  // the face's normal is the surface's
  int n_curves = 0;
  QW_trimmed_curve_s* curves = nullptr;
};

// Gaps QW_BODY_trim_gap_analysis finds: ends of the edges that no other end meets.
struct QW_BODY_trim_gap_s {
  QW_VECTOR_s position;
  int edge;
};

extern "C" {

// The face's surface (a new standalone surface) and its trimming curves (new standalone curves).
QW_ERROR_code_t QW_FACE_output_surf_trimmed(int face, const QW_FACE_output_surf_trimmed_o_s* options,
                                            QW_FACE_output_surf_trimmed_r_s* result);
// The fin's curve in its face's parameters as an embedded curve (made on first ask, the fin's own:
// not to be deleted), its interval, and whether it runs with the fin. No surface or edge curve: 0.
QW_ERROR_code_t QW_FIN_ask_geometry(int fin, int* curve, QW_INTERVAL_s* interval, QW_LOGICAL_t* sense);
// The faces of the shell and, for each, whether its normal points out of the shell's material.
QW_ERROR_code_t QW_SHELL_ask_oriented_faces(int shell, int* n_faces, int** faces, QW_LOGICAL_t** orientations);

// A sheet body of one face on a copy of the surface over the box; infinite directions are cut
// at +-500 (the size box).
QW_ERROR_code_t QW_SURF_make_sheet_body(int surf, const double uvbox[4], int* body);
// Imprints the curves on the sheet's faces: embedded curves of a face's surface through their
// parameter-space curves, other curves projected along the surface normal onto the faces nearest
// them (a curve lying on a face stays on it; one that no normal takes to a face imprints nothing).
// Faces split where the new edges close. Answers the new edges (in curve order).
QW_ERROR_code_t QW_BODY_imprint_curves_normal(int body, int n_curves, const int* curves, double tolerance, int* n_edges,
                                              int** edges);
// The ends of the edges that no other end of them meets within the tolerance.
QW_ERROR_code_t QW_BODY_trim_gap_analysis(int body, int n_edges, const int* edges, double tolerance, int* n_gaps,
                                          QW_BODY_trim_gap_s** gaps);
// Deletes edges that bound no face on both sides from their bodies (QW_ERROR_wrong_class for
// another edge).
QW_ERROR_code_t QW_EDGE_delete_wireframe(int n_edges, const int* edges);
// Cuts the sheet down to the face (the rest is deleted).
QW_ERROR_code_t QW_BODY_trim(int body, int face);

}  // extern "C"
