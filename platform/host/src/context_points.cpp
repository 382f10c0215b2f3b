// Points moved between the work part's frame and the display part's through the work occurrence.
#include <kora/context_points.h>
#include <kora/occ.h>

// Moves points and directions between the work part's frame and the display part's through the
// work occurrence, asked for on each call. With no work occurrence, or with equal kinds, the
// values are copied through. Work to display goes forward; any other unequal pair takes the
// inverse. Inputs are copied first, so point and result may be the same array.
bool CONTEXT_ask_in_context() { return CONTEXT_ask_work_occ() != NULL_TAG; }

void CONTEXT_adjust_point(int from_kind, int to_kind, const double point[3], double result[3]) {
  double in[3] = {point[0], point[1], point[2]};
  const tag_t work_occ = CONTEXT_ask_work_occ();
  if (work_occ == NULL_TAG || from_kind == to_kind) {
    for (int k = 0; k < 3; ++k) result[k] = in[k];
    return;
  }
  if (from_kind == CONTEXT_GEOM_WORK && to_kind == CONTEXT_GEOM_DISPLAY) {
    OCC_transform_point(work_occ, in, result);
  } else {
    OCC_untransform_point(work_occ, in, result);
  }
}

void CONTEXT_adjust_csys_point(int from_kind, int to_kind, const double vector[3], double result[3]) {
  double in[3] = {vector[0], vector[1], vector[2]};
  const tag_t work_occ = CONTEXT_ask_work_occ();
  if (work_occ == NULL_TAG || from_kind == to_kind) {
    for (int k = 0; k < 3; ++k) result[k] = in[k];
    return;
  }
  if (from_kind == CONTEXT_GEOM_WORK && to_kind == CONTEXT_GEOM_DISPLAY) {
    OCC_transform_direction(work_occ, in, result);
  } else {
    OCC_untransform_direction(work_occ, in, result);
  }
}
