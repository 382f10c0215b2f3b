// The graphics window's pictures of highlighted kernel entities.
#include <gemkor/gemkor.h>
#include <kora/kernel_highlight.h>

namespace {

// Host main thread only, like the graphics window.
std::vector<DISP_kernel_highlight_s>& Pictures() {
  // Built on the first call and kept until the program ends.
  static std::vector<DISP_kernel_highlight_s> pictures;
  return pictures;
}

// Entities of other classes are still recorded, but without a box.
bool DrawnInBox(int entity_class) {
  return entity_class == QW_CLASS_body || entity_class == QW_CLASS_face || entity_class == QW_CLASS_edge ||
         entity_class == QW_CLASS_vertex;
}

}  // namespace

int DISP_highlight_kernel_entity(int entity, const char* label) {
  QW_LOGICAL_t alive = QW_LOGICAL_false;
  if (entity == 0 || QW_ENTITY_is(entity, &alive) != 0 || !alive) return QW_ERROR_not_an_entity;
  DISP_kernel_highlight_s picture;
  picture.entity = entity;
  picture.label = label ? label : "";
  if (const int code = QW_ENTITY_ask_class(entity, &picture.entity_class); code != 0) return code;
  if (DrawnInBox(picture.entity_class)) {
    QW_BOX_s box;
    if (const int code = QW_TOPOL_find_box(entity, &box); code != 0) return code;
    picture.has_box = true;
    for (int i = 0; i < 6; ++i) picture.box[i] = box.coord[i];
  }
  // Appended last, so a failed kernel call leaves the list as it was. Highlighting the same entity
  // twice gives two entries.
  Pictures().push_back(picture);
  return 0;
}

// The reference is to the live list: a later highlight can move its elements and a clear empties
// it, so copy what must last.
const std::vector<DISP_kernel_highlight_s>& DISP_ask_kernel_highlights() { return Pictures(); }

void DISP_clear_kernel_highlights() { Pictures().clear(); }
