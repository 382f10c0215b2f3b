// Face-to-face coincidence (whether two faces occupy the same place, in the same or the reversed
// sense) and the approximation a face can carry to speed up point containment.
#pragma once

#include <gemkor/qw_types.h>

// Answers of QW_FACE_is_coincident.
enum QW_FACE_coi_e {
  QW_FACE_coi_yes_c = 21880,           // coincident, normals in the same sense
  QW_FACE_coi_yes_reversed_c = 21881,  // coincident, normals opposed
  QW_FACE_coi_no_c = 21882             // not coincident
};

// Options of QW_FACE_is_coincident: version 2; the reserved fields must be zero.
struct QW_FACE_is_coincident_o_s {
  int o_t_version = 2;
  int reserved[3] = {0, 0, 0};
};

// Errors of the face approximation.
enum QW_FACE_approx_e {
  QW_ERROR_has_approx = 5040,  // the face already carries an approximation
  QW_ERROR_no_approx = 5041    // the face carries none
};

extern "C" {

// Whether every place of each face lies within `tolerance` of the other face (faces sampled on a
// grid inside and along their boundaries), and how their normals lie. `result` receives one of
// QW_FACE_coi_e; `vector` a place of the first face farther than the tolerance from the second
// (the faces' first common sample point when they coincide). Failures: 913, 914 (not faces), 920
// (negative tolerance), 921 (options).
QW_ERROR_code_t QW_FACE_is_coincident(int face1, int face2, double tolerance, const QW_FACE_is_coincident_o_s* options,
                                      int* result, QW_VECTOR_s* vector);

// Gives each face an approximation (QW_ERROR_has_approx when one has one; faces before it keep
// theirs). Failures: 913, 914.
QW_ERROR_code_t QW_FACE_set_approx(int n_faces, const int* faces);
// Takes the approximation off each face (QW_ERROR_no_approx for one without).
QW_ERROR_code_t QW_FACE_unset_approx(int n_faces, const int* faces);
QW_ERROR_code_t QW_FACE_has_approx(int face, QW_LOGICAL_t* has_approx);

}  // extern "C"
