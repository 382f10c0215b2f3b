// The link state of linked features kept with their parameters, and the queries and operations of
// the link update over it.
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sketches.h>

#include <algorithm>
#include <map>

namespace {

// The sources themselves live in the link-source model (kora/link_sources.h); the rest here.
struct LinkState {
  IP_linked_feature_s link;
};

std::map<tag_t, LinkState>& States() {
  static std::map<tag_t, LinkState> states;
  return states;
}

bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

LinkState* Find(tag_t feature) {
  auto& all = States();
  auto it = all.find(feature);
  if (it == all.end()) return nullptr;
  if (!FREC_is_frec(feature)) {
    all.erase(it);
    return nullptr;
  }
  return &it->second;
}

LinkState& Need(tag_t feature) {
  if (!FREC_is_frec(feature) || FREC_ask_parms_of_frec(feature) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, IP_ERR_NO_LINKED_PARMS, "Tag %u is no feature with parameters", feature);
  }
  // Tags are never given twice, so the state of a dead feature only has to go away.
  auto& all = States();
  for (auto it = all.begin(); it != all.end();) it = FREC_is_frec(it->first) ? std::next(it) : all.erase(it);
  return all[feature];
}

}  // namespace

void IP_set_linked_feature(tag_t feature, const IP_linked_feature_s& link) {
  LinkState& state = Need(feature);
  state.link = link;
  state.link.sources.clear();
  IP_set_link_sources(feature, link.sources);
}

IP_linked_feature_s IP_ask_linked_feature(tag_t feature) {
  const LinkState* state = Find(feature);
  IP_linked_feature_s link = state != nullptr ? state->link : IP_linked_feature_s{};
  link.sources = IP_ask_link_sources(feature, true);
  return link;
}

void IP_ask_interpart_parents(tag_t feature, std::set<tag_t>& parents) {
  for (tag_t source : IP_ask_link_sources(feature, true)) parents.insert(source);
}

tag_t IP_ask_timestamp_feature(tag_t feature) {
  const LinkState* state = Find(feature);
  return state != nullptr && Live(state->link.timestamp_feature) ? state->link.timestamp_feature : NULL_TAG;
}

tag_t EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(tag_t feature) {
  const LinkState* state = Find(feature);
  return state != nullptr && Live(state->link.product_interface) ? state->link.product_interface : NULL_TAG;
}

void IP_ask_linked_frecs_of_source_part(tag_t part, std::set<tag_t>& features) {
  if (part == NULL_TAG) return;
  for (const Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    for (tag_t linked : IP_ask_objects_linked_to_source(TAG_ask_tag_of_pointer(object))) {
      if (FREC_is_frec(linked)) features.insert(linked);
    }
  }
}

void IP_AskLinkedExpsOfSourcePart(tag_t part, std::set<tag_t>& expressions) {
  if (part == NULL_TAG) return;
  for (tag_t other : PART_ask_parts()) {
    if (other == part) continue;
    for (tag_t expression : EXP_ask_exps_of_part(other)) {
      if (!EXP_kf_is_rhs_interpart_exp(expression)) continue;
      for (tag_t source : EXP_kf_ask_interpart_parents(expression)) {
        if (PART_ask_part_of_object(source) == part) {
          expressions.insert(expression);
          break;
        }
      }
    }
  }
}

bool IP_parms_is_link_broken(tag_t feature) {
  const int status = IP_ask_status_of_tag(feature);
  return status == IP_LINK_STATUS_BROKEN || status == IP_LINK_STATUS_NEWLY_BROKEN ||
         FREC_ask_link_facts(feature).parms_source_deleted;
}

bool IP_parms_handles_deleted_source(tag_t feature) {
  const LinkState* state = Find(feature);
  return state != nullptr && state->link.handles_deleted_source;
}

bool IP_parms_accepts_affected_sources(tag_t feature, const std::set<tag_t>& affected) {
  const LinkState* state = Find(feature);
  if (state == nullptr || affected.empty()) return false;
  const auto& optional = state->link.optional_sources;
  return std::all_of(affected.begin(), affected.end(), [&optional](tag_t object) {
    return std::find(optional.begin(), optional.end(), object) != optional.end();
  });
}

bool SUP_is_update_failure_suppressed_frec(tag_t feature) {
  const LinkState* state = Find(feature);
  return state != nullptr && state->link.update_failure_suppressed;
}

bool EXTRACT_UTILS_AddToExtractCollectorIfNecessary(tag_t feature) {
  const LinkState* state = Find(feature);
  return state != nullptr && state->link.extract_collector;
}

void IP_parms_disassociate(tag_t feature) {
  LinkState& state = Need(feature);
  if (state.link.make_dumb_refusal != 0) {
    ERROR_raise(__FILE__, __LINE__, state.link.make_dumb_refusal, "The link of feature %u cannot be made dumb",
                feature);
  }
  IP_set_link_sources(feature, {});
  state.link.optional_sources.clear();
  state.link.timestamp_feature = NULL_TAG;
  state.link.product_interface = NULL_TAG;
}

void IP_parms_settle_broken_state(tag_t feature) {
  Need(feature);
  if (IP_ask_link_sources(feature, true).empty()) IP_set_status_of_tag(feature, IP_LINK_STATUS_BROKEN);
}

namespace Kora::Part {

bool LinkedMirrorData::IsLinkedMirrorFeature(tag_t feature) {
  const LinkState* state = Find(feature);
  return state != nullptr && state->link.linked_mirror;
}

bool LinkedMirrorData::ShouldDeleteBrokenLinkedMirrorFeature(tag_t feature) {
  const LinkState* state = Find(feature);
  return state != nullptr && state->link.linked_mirror && state->link.delete_broken_linked_mirror;
}

}  // namespace Kora::Part

void IP_reset_linked_features() { States().clear(); }
