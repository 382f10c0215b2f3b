// The delayed-update state: delayed parts (active and pending) and out-of-date objects.
#include <kora/duc.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/tag.h>

#include <map>
#include <set>

namespace {

struct DelayState {
  std::map<tag_t, bool> delayed_parts;  // part -> pending only
  std::set<tag_t> out_of_date;
  std::set<tag_t> delayed_objects;
  std::map<tag_t, int> part_status;
  bool session_delayed = false;
};

DelayState& State() {
  static DelayState state;
  return state;
}

}  // namespace

bool DUC_are_geometry_and_expressions_delayed(bool include_pending, tag_t part) {
  if (!PART_is_part(part)) return false;
  auto it = State().delayed_parts.find(part);
  if (it == State().delayed_parts.end()) return false;
  return !it->second || include_pending;
}

void DUC_set_geometry_and_expressions_delayed(tag_t part, bool delayed, bool pending) {
  if (delayed) {
    State().delayed_parts[part] = pending;
  } else {
    State().delayed_parts.erase(part);
  }
}

int DUC_ask_part_interpart_delay_status(tag_t part) {
  if (!PART_is_part(part)) return 0;
  auto it = State().part_status.find(part);
  return it != State().part_status.end() ? it->second : 0;
}

void DUC_set_part_interpart_delay_status(tag_t part, int status) {
  if (status == 0) {
    State().part_status.erase(part);
  } else if (PART_is_part(part)) {
    State().part_status[part] = status;
  }
}

int DUC_ask_part_status(tag_t part) { return DUC_ask_part_interpart_delay_status(part); }

bool DUC_is_object_out_of_date(tag_t object) {
  if (State().out_of_date.count(object) == 0) return false;
  if (TAG_ask_pointer_of_tag(object) != nullptr) return true;
  State().out_of_date.erase(object);
  return false;
}

void DUC_set_object_out_of_date(tag_t object, bool out_of_date) {
  if (out_of_date && object != NULL_TAG) {
    State().out_of_date.insert(object);
  } else {
    State().out_of_date.erase(object);
  }
}

void DUC_delay_object(tag_t object) {
  if (object != NULL_TAG) State().delayed_objects.insert(object);
}

bool DUC_is_object_on_duc_set(tag_t object) {
  if (State().delayed_objects.count(object) == 0) return false;
  if (TAG_ask_pointer_of_tag(object) != nullptr) return true;
  State().delayed_objects.erase(object);
  return false;
}

namespace {
DUC_before_undelay_fn_t g_before_undelay = nullptr;
}  // namespace

void DUC_set_before_undelay_fn(DUC_before_undelay_fn_t fn) { g_before_undelay = fn; }

void DUC_undelay_object(tag_t object) {
  if (g_before_undelay != nullptr && DUC_is_object_on_duc_set(object)) g_before_undelay(object);
  State().delayed_objects.erase(object);
}

std::vector<tag_t> FREC_ask_DUC_logged_body_eid(tag_t feature) {
  std::vector<tag_t> bodies;
  if (!FREC_is_frec(feature)) return bodies;
  for (tag_t body : FREC_ask_bodies(feature)) {
    if (DUC_is_object_on_duc_set(body)) bodies.push_back(body);
  }
  return bodies;
}

bool DUC_is_session_delayed() { return State().session_delayed; }

void DUC_set_session_delayed(bool delayed) { State().session_delayed = delayed; }

void DUC_reset() { State() = DelayState{}; }
