// Registries of the libraries the export commands reach, the sketch object copy mark of parts and
// the naming-templates dialog on save.
#include <kora/error.h>
#include <kora/export_services.h>
#include <kora/feature_duals.h>
#include <kora/modelling_tasks.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/rm.h>
#include <kora/sketcher.h>
#include <kora/ui_dialogs.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <string>

namespace {
int g_sketch_deletes = 0;
Kora::Part::FreeformClipboardQuery g_freeform = nullptr;
Kora::Part::FaceHandOff g_face_hand_off = nullptr;
}  // namespace

namespace Kora::Part {
FreeformClipboardQuery RegisterFreeformClipboardQuery(FreeformClipboardQuery query) {
  const FreeformClipboardQuery before = g_freeform;
  g_freeform = query;
  return before;
}
FreeformClipboardQuery AskFreeformClipboardQuery() { return g_freeform; }
FaceHandOff RegisterFaceHandOff(FaceHandOff hand_off) {
  const FaceHandOff before = g_face_hand_off;
  g_face_hand_off = hand_off;
  return before;
}
FaceHandOff AskFaceHandOff() { return g_face_hand_off; }
}  // namespace Kora::Part

namespace Kora::Sketch {
// The mark is a field of the part attribute, so that it is undone and filed with the part: the
// part the clipboard or a file brings back is still a sketch object copy.
void MarkEntityAsObjectCopy(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is no part", part);
  auto* holder = OM::TagToTypedPointer<PART_attribute>(PART_ensure_part_attribute(part), PART_attributeClassId);
  if (holder != nullptr && !holder->m_sketchObjectCopy) {
    OM_set_logical(holder, PART_attribute::m_sketchObjectCopyAttId, true);
  }
}
int MergeNewSketchesAfterXfer(tag_t part, const std::vector<tag_t>& copies, const double origin[3]) {
  int merged = 0;
  for (tag_t copy : copies) {
    if (copy == NULL_TAG || TAG_ask_pointer_of_tag(copy) == nullptr) continue;
    if (RM_ask_entity_type(copy) != MODL_SKETCH_ENTITY_TYPE || SKETCH_ask_sketch_type(copy) < 0) continue;
    if (PART_ask_part_of_object(copy) != part) continue;
    if (origin != nullptr) SKET_set_reference_origin(copy, origin);
    ++merged;
  }
  return merged;
}
bool IsEntityObjectCopy(tag_t part) {
  const auto* holder = OM::TagToTypedPointer<PART_attribute>(PART_find_part_attribute(part), PART_attributeClassId);
  return holder != nullptr && holder->m_sketchObjectCopy;
}
// The sketch task is the edit of the active sketch: one state, which the sketch edit sets.
bool IsSketchTaskActive() { return IsSketchActive(); }
int DeleteObjectsInSketch(tag_t sketch, const std::vector<tag_t>& objects, std::vector<tag_t>* errors) {
  SKET_ask_sketch(sketch);
  ++g_sketch_deletes;
  for (tag_t object : objects) {
    if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr ||
        PART_ask_part_of_object(object) == NULL_TAG) {
      errors->push_back(object);
      continue;
    }
    UPDATE_log_object_to_delete(object);
  }
  UPDATE_do_delete_no_update();
  return 0;
}
int AskSketchDeleteCount() { return g_sketch_deletes; }
}  // namespace Kora::Sketch

int PART_get_name_templates_dialog_on_save(tag_t part, int mode) {
  (void)mode;
  const char* file = PART_is_part(part) ? PART_ask_filename_of_part(part) : "";
  const int answer = mtQuestionDialog(Kora::UString("Name Templates"),
                                      Kora::UString((std::string("Name the part ") + file).c_str()), {"OK", "Cancel"});
  return answer == 2 ? -3 : 0;
}
