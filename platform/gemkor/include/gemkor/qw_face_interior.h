// A point strictly inside a face: its surface parameters and its position, for callers that need
// a representative place on the face (a reference normal, a label).
#pragma once

#include <gemkor/qw_types.h>

// A pair of surface parameters.
struct QW_UV_s {
  double param[2];
};

struct QW_FACE_find_interior_vec_o_s {
  int o_t_version = 1;
};

extern "C" {

// A parameter pair inside the face (not on its boundary) and the position there. The middle of
// the face's parameter box is taken when it lies inside; otherwise the first inside point of
// ever finer grids over the box. Failures: QW_ERROR_bad_option for another option version,
// QW_ERROR_wrong_class for a tag that is not a face, QW_ERROR_internal when no inside point is
// found (a face of no extent). Either output may be null.
QW_ERROR_code_t QW_FACE_find_interior_vec(int face, const QW_FACE_find_interior_vec_o_s* options, QW_UV_s* uv,
                                          QW_VECTOR_s* position);

}  // extern "C"
