// Load states of parts and the loaders of parts and of the parts of occurrences.
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/undo_cm_deltas.h>

#include <algorithm>

int PART_ask_load_state_of_part(tag_t part) {
  if (!PART_is_part(part)) return PART_LOAD_STATE_NOT_LOADED;
  return PART_is_fully_loaded(part) ? PART_LOAD_STATE_FULL : PART_LOAD_STATE_PARTIAL;
}

bool PART_is_part_fully_loaded(tag_t part) { return PART_ask_load_state_of_part(part) == PART_LOAD_STATE_FULL; }
bool PART_partially_loaded(tag_t part) { return PART_ask_load_state_of_part(part) == PART_LOAD_STATE_PARTIAL; }

// Every loader that brings a part to full goes through here, so the after-load actions of the
// modules run whichever way the part was loaded.
int PART_ensure_this_part_fully_loaded(tag_t part) {
  if (!PART_is_part(part)) return PART_ERR_NOT_A_PART;
  if (PART_is_fully_loaded(part)) return 0;
  PART_set_fully_loaded(part, true);
  CALLBACK_call_list(PART_fully_loaded_reason, &part);
  return 0;
}

int UNDO_CM_load_deltas(tag_t part) { return PART_ensure_this_part_fully_loaded(part); }

bool RM_entity_chain_is_fully_loaded(tag_t part, int) { return PART_is_part_fully_loaded(part); }
bool RM_entity_chain_is_unloaded(tag_t part, int) { return !PART_is_part_fully_loaded(part); }

tag_t TAG_ask_file_id_of_tag(tag_t object) {
  if (object == NULL_TAG) return NULL_TAG;
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(object);
  return o == nullptr ? NULL_TAG : OM_ask_owning_part(o);
}

int TAG_ask_load_state_of_file_id(tag_t file_id) { return PART_is_part(file_id) ? 0 : 1; }

namespace Kora::Part {

namespace {

// The part an object asks to be loaded: the part itself, a component's child (loaded through the
// assembly library's part loader), a part occurrence's shown part, or the object's own part.
tag_t PartToLoad(tag_t object) {
  if (PART_is_part(object)) return object;
  if (ASSY_is_component(object)) return ASSY_ask_child_part_of_component(object);
  if (OCC_is_part_occurrence(object)) {
    const tag_t component = OCC_ask_component_of_part_occ(object);
    return component == NULL_TAG ? OCC_ask_part_of_part_occ(object) : ASSY_ask_child_part_of_component(component);
  }
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(object);
  return o == nullptr ? NULL_TAG : OM_ask_owning_part(o);
}

std::string NameOf(tag_t object) {
  if (ASSY_is_component(object)) return ASSY_ask_component_child_name(object);
  return OM_ask_debug_object_name_of_tag(object);
}

}  // namespace

void EnsurePartsLoaded::AddObjectInPart(tag_t object) {
  if (object != NULL_TAG) objects_.push_back(object);
}

void EnsurePartsLoaded::Perform(bool fully) {
  status_ = LoadStatus{};
  std::vector<tag_t> done;
  std::vector<tag_t> pending(objects_.rbegin(), objects_.rend());
  while (!pending.empty()) {
    const tag_t object = pending.back();
    pending.pop_back();
    const tag_t part = PartToLoad(object);
    if (!PART_is_part(part)) {
      ++status_.failed;
      status_.failed_names.push_back(NameOf(object));
      continue;
    }
    if (std::find(done.begin(), done.end(), part) != done.end()) continue;
    done.push_back(part);
    if (fully) PART_ensure_this_part_fully_loaded(part);
    if (include_children_) {
      const std::vector<tag_t> components = ASSY_ask_components_of_part(part);
      pending.insert(pending.end(), components.rbegin(), components.rend());
    }
  }
}

void EnsurePrototypePartsLoaded::AddOccurrence(tag_t occurrence) {
  if (occurrence == NULL_TAG) return;
  if (OCC_is_part_occurrence(occurrence)) {
    AddObjectInPart(occurrence);
  } else if (OCC_is_occurrence(occurrence)) {
    AddObjectInPart(OCC_ask_prototype_of_occ(occurrence));
  } else {
    AddObjectInPart(occurrence);
  }
}

}  // namespace Kora::Part
