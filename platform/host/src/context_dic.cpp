// Design in context: whether the work part is shown inside another display part, and points of
// the work part's objects placed in the display part's frame.
#include <kora/context_dic.h>
#include <kora/mtx4.h>
#include <kora/occ.h>
#include <kora/part_structure.h>

bool CONTEXT_IsDesignInContext(tag_t /*object*/) { return CONTEXT_ask_work_occ() != NULL_TAG; }

bool CONTEXT_IsDownHierarchy(tag_t object) {
  const tag_t work = CONTEXT_ask_work_occ();
  if (work == NULL_TAG || object == NULL_TAG || !OCC_is_occurrence(object)) return false;
  for (tag_t p = OCC_ask_part_occurrence(object); p != NULL_TAG; p = OCC_ask_parent_part_occ(p)) {
    if (p == work) return true;
  }
  return false;
}

void OCC_adjust_design_in_context_point(tag_t object, const double point[3], double result[3]) {
  const double in[3] = {point[0], point[1], point[2]};
  if (object != NULL_TAG && OCC_is_occurrence(object)) {
    OCC_transform_qg_point(object, in, result);
    return;
  }
  const tag_t work = CONTEXT_ask_work_occ();
  if (work == NULL_TAG) {
    for (int i = 0; i < 3; ++i) result[i] = in[i];
    return;
  }
  double m[16];
  OCC_ask_qg_xform_of_part_occ(work, m);
  MTX4_transform_point(m, in, result);
}
