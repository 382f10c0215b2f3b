// Outline curves of bodies seen along a direction: the curves that bound the region the bodies
// cover in a plane normal to the direction. Lengths are metres.
#pragma once

#include <gemkor/qw_types.h>

// Tokens of the outline options.
enum QW_outline_e {
  QW_outline_precise_c = 22170,          // exact curves (not polylines)
  QW_outline_edges_yes_c = 24531,        // edges that bound the covered region count
  QW_outline_silhouettes_yes_c = 24341,  // silhouettes of curved faces count
  QW_outline_merge_yes_c = 25440,        // the bodies are seen as one
  QW_outline_plane_origin_c = 26620      // curves lie in the plane through the origin
};

struct QW_BODY_make_curves_outline_o_s {
  int o_t_version = 5;
  int curve_kind = QW_outline_precise_c;
  double tolerance = 1e-6;
  int edges = QW_outline_edges_yes_c;
  int silhouettes = QW_outline_silhouettes_yes_c;
  int merge = QW_outline_merge_yes_c;
  int plane = QW_outline_plane_origin_c;
};

// The curves made and the interval of each (kernel arrays the caller frees with QW_MEMORY_free;
// both null when none).
struct QW_BODY_outline_r_s {
  int n_curves = 0;
  int* curves = nullptr;
  QW_INTERVAL_s* intervals = nullptr;
};

extern "C" {

// Outline curves of the bodies, each placed by its transform (`transfs` null, or one per body with
// 0 for none), seen along the unit direction. Failures: QW_ERROR_bad_option (version, tokens, a
// tolerance not above 0), QW_ERROR_bad_value (a zero direction), QW_ERROR_wrong_class.
QW_ERROR_code_t QW_BODY_make_curves_outline(int n_bodies, const int* bodies, const int* transfs,
                                            const QW_VECTOR_s* direction,
                                            const QW_BODY_make_curves_outline_o_s* options,
                                            QW_BODY_outline_r_s* results);

}  // extern "C"
