// Hidden-line rendering of bodies seen from an eye at infinity: the pieces of their edges, and when
// asked of their silhouettes, that the bodies leave in view (and, when asked, those they hide), each
// as a new curve over its piece of the geometry. Lengths are metres.
#pragma once

#include <gemkor/qw_types.h>

// Tokens of the rendering options.
enum QW_render_e {
  QW_render_hidden_remove_c = 27301,    // hidden pieces are left out
  QW_render_hidden_keep_c = 27302,      // hidden pieces are answered too, not visible
  QW_render_silhouettes_no_c = 27311,   // edges only
  QW_render_silhouettes_yes_c = 27312,  // and the silhouettes of curved faces
};

struct QW_BODY_render_lines_o_s {
  int o_t_version = 1;
  int hidden = QW_render_hidden_remove_c;
  int silhouettes = QW_render_silhouettes_no_c;
};

// One piece: a new curve (the caller deletes it) over the interval, placed as its body was; the
// index of its body among those given; the edge it lies on (0 for a silhouette); whether the
// bodies leave it in view.
struct QW_render_line_s {
  int curve;
  QW_INTERVAL_s interval;
  int body_index;
  int edge;
  QW_LOGICAL_t visible;
  QW_LOGICAL_t silhouette;
};

// The pieces (a kernel array the caller frees with QW_MEMORY_free; null when none), body by body,
// visible pieces of a body before its hidden ones.
struct QW_BODY_render_lines_r_s {
  int n_lines = 0;
  QW_render_line_s* lines = nullptr;
};

extern "C" {

// Renders the bodies, each placed by its transform (`transfs` null, or one per body with 0 for
// none; a transform that is not a rigid motion or a uniform scale is QW_ERROR_bad_value), seen
// from the eye direction (pointing from the bodies towards the eye). Every body hides the others.
// Failures: QW_ERROR_bad_option (version, tokens), QW_ERROR_bad_value (a zero direction, a bad
// count or a null array), QW_ERROR_wrong_class.
QW_ERROR_code_t QW_BODY_render_lines(int n_bodies, const int* bodies, const int* transfs, const QW_VECTOR_s* eye,
                                     const QW_BODY_render_lines_o_s* options, QW_BODY_render_lines_r_s* results);

}  // extern "C"
