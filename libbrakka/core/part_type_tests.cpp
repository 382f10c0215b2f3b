// Part-type tests (machining, multi-body, ship design), the save traverser, the face-division
// feature toggle and the prototype-in-work-part routine.
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/features.h>
#include <kora/knowledge.h>
#include <kora/om.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/toggles.h>
#include <kora/ustring.h>

#include "part_type.h"

namespace Kora::Part {

namespace {

bool has_cyclable_entity(tag_t part, int type) {
  for (tag_t entity : PART_ask_entities_of_type(part, type)) {
    if (ES_is_entity_cyclable(entity)) return true;
  }
  return false;
}

tag_t first_cyclable_entity(tag_t part, int type) {
  for (tag_t entity : PART_ask_entities_of_type(part, type)) {
    if (ES_is_entity_cyclable(entity)) return entity;
  }
  return NULL_TAG;
}

const char* const kShipClasses[] = {"qv_ship_maindimension",
                                    "qv_ship_maindimension_01",
                                    "qv_ship_transverseframes",
                                    "qv_ship_transverseframes_01",
                                    "qv_ship_longitudinalyframes",
                                    "qv_ship_longitudinalyframes_01",
                                    "qv_ship_longitudinalzframes",
                                    "qv_ship_longitudinalzframes_01",
                                    "qv_ship_bulkheads",
                                    "qv_ship_bulkheads_01",
                                    "qv_ship_decks",
                                    "qv_ship_decks_01",
                                    "qv_ship_intertransverseframes",
                                    "qv_ship_intertransverseframes_01",
                                    "qv_ship_inserttransverseframes",
                                    "qv_ship_inserttransverseframes_01",
                                    "qv_ship_insertlongitudinalyframes",
                                    "qv_ship_insertlongitudinalyframes_01",
                                    "qv_ship_insertlongitudinalzframes",
                                    "qv_ship_insertlongitudinalzframes_01"};

}  // namespace

bool IsCamPart(const Kora::PART_part* part) {
  if (part == nullptr) return false;
  tag_t tag = part->askTag();
  if (has_cyclable_entity(tag, 107)) return true;
  tag_t first = first_cyclable_entity(tag, 122);
  if (first != NULL_TAG && RM_ask_entity_subtype(first) == 0) return true;
  return has_cyclable_entity(tag, 111);
}

bool IsMtbPart(const Kora::PART_part* part) {
  if (part == nullptr) return false;
  return PART_cycle_by_type_and_subtype(part->askTag(), 106, 15) != NULL_TAG;
}

bool IsShipPart(const Kora::PART_part* part) {
  // The ship-design parameter object and the rule classes belong to the session's work part:
  // they are looked up there whichever part is asked about.
  tag_t work = CONTEXT_ask_work_part();
  if (work != NULL_TAG && PART_cycle_by_type_and_subtype(work, 53, 80) != NULL_TAG) return true;
  if (part == nullptr) return false;
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part->askTag())) {
    const tag_t feature = object->askTag();
    if (!FREC_is_frec(feature)) continue;
    const tag_t klink = KLINK_ask_klink_of_object(feature);
    const std::string instance = klink != NULL_TAG ? KLINK_ask_instance_name(KLINK_ask_instance(klink)) : "";
    if (instance.empty()) continue;
    UString class_name(KF_ask_class_of_instance(work, instance.c_str()));
    for (const char* ship_class : kShipClasses) {
      if (class_name.equal_i(UString(ship_class))) return true;
    }
  }
  return false;
}

namespace Save {

Traverser::Traverser(uint32_t root, std::function<void(uint32_t)> callback)
    : m_Root(root), m_Callback(std::move(callback)) {}

void Traverser::TraversePart() { Visit(m_Root); }

void Traverser::Visit(uint32_t part) {
  if (!m_Visited.insert(part).second) return;
  // A partially loaded part is loaded and may hold changes: only a part that is not loaded at all
  // has nothing to save.
  if (PART_ask_load_state_of_part(part) == PART_LOAD_STATE_NOT_LOADED || PART_is_subset_part(part)) return;
  if (tag_t root = ASSY_ask_root_occurrence(part); root != NULL_TAG) {
    for (tag_t child : ASSY_ask_next_level_distinct_children(root)) {
      tag_t child_part = ASSY_ask_part_of_occurrence(child);
      if (child_part != NULL_TAG) Visit(child_part);
    }
  }
  if (tag_t source = SIM_ask_fem_source_part(part); source != NULL_TAG) Visit(source);
  for (tag_t child : LINKS_ask_child_linked_parts(part)) {
    // A linked part that is not loaded has no file name to ask; the visit passes it by.
    if (PART_is_part(child) && PART_is_temporary_file_name(PART_ask_filename_of_part(child))) continue;
    Visit(child);
  }
  m_Callback(part);
}

}  // namespace Save
}  // namespace Kora::Part

namespace Kora::Toggles {

bool DivideFace_AvoidLaminarEdgeMerge::IsEnabled() {
  static const FeatureToggle toggle = [] {
    FeatureToggle t("DivideFace_AvoidLaminarEdgeMerge", "Production");
    FeatureToggleManager::GetInstance().RegisterToggle(t);
    return t;
  }();
  return toggle.GetState() == UString("On");
}

}  // namespace Kora::Toggles

void qk_misc_ftn_proto_in_work_part(const uint32_t* object, uint32_t* result) {
  if (result == nullptr) return;
  *result = NULL_TAG;
  if (object == nullptr || *object == NULL_TAG) return;
  tag_t found = ES__find_prototype_of_occ(*object);
  if (found == NULL_TAG || TAG_ask_pointer_of_tag(found) == nullptr) return;
  if (PART_ask_part_of_object(found) == CONTEXT_ask_work_part()) *result = found;
}
