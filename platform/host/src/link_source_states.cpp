// States of the sources of inter-part links as the feature, group, expression and navigator models
// answer them: insert-mode suppression, entities logged for deletion, filtered group members, the
// curves and points of features and groups, expression icons and navigator object states.
#include <kora/curve_entities.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/features.h>
#include <kora/groups.h>
#include <kora/ip_links.h>
#include <kora/link_source_states.h>
#include <kora/update_log.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <algorithm>
#include <cstring>

namespace {

// One set of facts for the whole process, shared by the setters and queries below. The sets hold
// bare tags, so an object can die while its tag is still in a set; LiveMember deals with that when
// the tag is asked about.
struct States {
  std::set<tag_t> insert_mode;
  std::set<tag_t> logged_to_delete;
  bool product_interfaces_delayed = false;
};

States& Model() {
  static States states;
  return states;
}

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// The live set member, forgetting a dead one.
bool LiveMember(std::set<tag_t>& set, tag_t tag) {
  // Asking can change the set: a tag whose object has died is erased and answers false, and it
  // stays out until it is set again.
  auto it = set.find(tag);
  if (it == set.end()) return false;
  if (IsLive(tag)) return true;
  set.erase(it);
  return false;
}

void SetMember(std::set<tag_t>& set, tag_t tag, bool in) {
  if (in) {
    set.insert(tag);
  } else {
    set.erase(tag);
  }
}

tag_t PrototypeOf(tag_t tag) { return OCC_is_occurrence(tag) ? OCC_ask_prototype_of_occ(tag) : tag; }

void CollectMembers(tag_t group, std::set<tag_t>& visited, std::vector<tag_t>& members) {
  const tag_t own = PrototypeOf(group);
  // Groups are remembered by prototype, and a failed insert ends a cycle. With group A holding B
  // and B holding A, the walk enters A, then B, and stops at the second A, having listed B and A.
  if (!RM_is_group(own) || !visited.insert(own).second) return;
  for (tag_t member : RM_ask_group_members(own)) {
    members.push_back(member);
    if (RM_is_group(PrototypeOf(member))) CollectMembers(member, visited, members);
  }
}

// The objects the features refer to that pass the test, each once in order.
template <class Test>
void ReferredObjects(int n, const tag_t* features, bool include_sleeping, Test test, int* count, tag_t** out) {
  std::vector<tag_t> found;
  for (int i = 0; i < n && features != nullptr; ++i) {
    if (!FREC_is_frec(features[i])) continue;
    for (tag_t object : FREC_ask_bodies(features[i])) {
      if (!IsLive(object) || !test(object)) continue;
      // The sleep state is asked only of RM entities; other objects that pass the test are kept
      // whatever include_sleeping says.
      if (!include_sleeping && RM_is_entity(object) && RM_ask_sleep_state(object)) continue;
      if (std::find(found.begin(), found.end(), object) == found.end()) found.push_back(object);
    }
  }
  *count = static_cast<int>(found.size());
  *out = nullptr;
  // With nothing found the caller gets a count of 0 and a null array; otherwise it gets an array
  // from SM_alloc.
  if (found.empty()) return;
  *out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * found.size()));
  std::copy(found.begin(), found.end(), *out);
}

}  // namespace

int FREC_ask_suppress_flag(tag_t feature) { return SUP_ask_suppress_flag(feature); }

bool SUP_is_insert_mode_suppressed_frec(tag_t feature) { return LiveMember(Model().insert_mode, feature); }

void SUP_set_insert_mode_suppressed_frec(tag_t feature, bool insert_mode) {
  if (!FREC_is_frec(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is no feature record", feature);
  }
  SetMember(Model().insert_mode, feature, insert_mode);
}

// Also what the update's own log holds for deletion (kora/update_log.h).
bool UPDATE_is_entity_logged_to_delete(tag_t entity) {
  return LiveMember(Model().logged_to_delete, entity) || UPDATE_is_object_logged_to_delete(entity);
}

void UPDATE_log_entity_to_delete(tag_t entity, bool logged) {
  // A dead tag is ignored without an error. Taking an entity out clears only this set: while the
  // update's own log holds it, UPDATE_is_entity_logged_to_delete still answers true.
  if (IsLive(entity)) SetMember(Model().logged_to_delete, entity, logged);
}

bool Kora::SI::IsEntityValidForGroupBodiesRule(tag_t entity) {
  // Type and subtype are asked only of a live RM entity. Type 70 with subtype 0 passes, type 70
  // with subtype 1 does not.
  if (!IsLive(entity) || !RM_is_entity(entity)) return false;
  int type = 0, subtype = 0;
  RM_ask_type_subtype_of_object(entity, &type, &subtype);
  return type == 70 && subtype == 0;
}

void SC_CURVE_ask_feature_curves(int n_features, const tag_t* features, bool include_sleeping, int* count,
                                 tag_t** curves) {
  ReferredObjects(n_features, features, include_sleeping, CURVE_is_curve, count, curves);
}

void SC_CURVE_ask_feature_points(int n_features, const tag_t* features, bool include_sleeping, bool only_reference,
                                 int* count, tag_t** points) {
  if (only_reference) {
    *count = 0;
    *points = nullptr;
    return;
  }
  ReferredObjects(n_features, features, include_sleeping, POINT_is_point, count, points);
}

void SC_CURVE_ask_group_curves(int n_groups, const tag_t* groups, bool include_sleeping, int, int* count,
                               tag_t** curves) {
  std::vector<tag_t> found;
  for (int i = 0; i < n_groups && groups != nullptr; ++i) {
    std::vector<tag_t> members;
    // The visited set starts afresh for each requested group, so a subgroup shared by two of them
    // is walked twice; the search in found keeps its curves from being listed twice.
    std::set<tag_t> visited;
    CollectMembers(groups[i], visited, members);
    for (tag_t member : members) {
      if (!IsLive(member) || !CURVE_is_curve(member)) continue;
      if (!include_sleeping && RM_ask_sleep_state(member)) continue;
      if (std::find(found.begin(), found.end(), member) == found.end()) found.push_back(member);
    }
  }
  *count = static_cast<int>(found.size());
  *curves = nullptr;
  if (found.empty()) return;
  *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * found.size()));
  std::copy(found.begin(), found.end(), *curves);
}

const char* Kora::EXP_generic::GetUpToDateIconNameNoLoad() const {
  const tag_t expression = GetTag();
  const unsigned state = EXP_kf_ask_up_to_date_state(expression);
  // Broken is tested first and wins: a state with both the broken and the out-of-date bit gives
  // exclamationred. The strings are literals, so the caller has nothing to free.
  if ((state & EXP_UP_TO_DATE_IPE_BROKEN) != 0) return "exclamationred";
  if ((state & EXP_UP_TO_DATE_OUT_OF_DATE) != 0 || EXP_kf_has_unloaded_ipe_parents(expression)) {
    return "checkbox_unchecked_red";
  }
  return "checkbox_checked";
}

bool MNT_ask_graph_of_part(tag_t part) { return PART_is_cmod_data_loaded(part); }

// Builds a bit mask in which several conditions can stand together. A dead object gives 0, the
// same as a live one with nothing to report.
int GetObjectState(tag_t object) {
  if (!IsLive(object)) return 0;
  int state = 0;
  if (DUC_is_object_out_of_date(object)) state |= PN_STATE_OUT_OF_DATE;
  const int link = IP_ask_status_of_tag(object);
  if (link == IP_LINK_STATUS_BROKEN || link == IP_LINK_STATUS_NEWLY_BROKEN) state |= PN_STATE_LINK_BROKEN;
  if (IP_ask_link_mark(object, IP_LINK_MARK_SUPPRESSED_SOURCE)) state |= PN_STATE_SOURCE_SUPPRESSED;
  // Passing false leaves out sources whose tags are not loaded, so this looks for a loaded source
  // that lies in a partially loaded part. One such source settles the bit and ends the loop.
  for (tag_t source : IP_ask_link_sources(object, false)) {
    const tag_t part = OM_ask_owning_part(TAG_ask_pointer_of_tag(source));
    if (part != NULL_TAG && PART_partially_loaded(part)) {
      state |= PN_STATE_SOURCE_STATE_UNKNOWN;
      break;
    }
  }
  return state;
}

bool IsValidToShowCheckBox(tag_t feature, int state) {
  // Only feature records get the check box, while the red exclamation below depends on the state
  // bits alone.
  return FREC_is_frec(feature) && (state & PN_STATE_OUT_OF_DATE) != 0;
}

bool IsValidToShowRedExclamation(int state) {
  return (state & (PN_STATE_LINK_BROKEN | PN_STATE_SOURCE_SUPPRESSED)) != 0;
}

bool DUC_is_part_out_of_date(tag_t part, int) {
  if (!IsLive(part) || !PART_is_part(part)) return false;
  for (const Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    if (DUC_is_object_out_of_date(TAG_ask_tag_of_pointer(object))) return true;
  }
  return false;
}

bool DUC_are_product_interface_updates_delayed(bool) { return Model().product_interfaces_delayed; }

void DUC_set_product_interface_updates_delayed(bool delayed) { Model().product_interfaces_delayed = delayed; }

// Assigning a fresh States empties both sets and sets the delay flag back to false in one step.
// The update's own deletion log is not touched here.
void LINK_SOURCE_STATES_reset() { Model() = States{}; }
