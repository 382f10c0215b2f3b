// The link state of linked features kept with their parameters, and the queries and operations of
// the link update over it.
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/extract_features.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_contexts.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/om.h>
#include <kora/om_side_facts.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <algorithm>
#include <map>

namespace {

// The sources themselves live in the link-source model (kora/link_sources.h); the rest here.
struct LinkState {
  // The sources member stays empty in the stored state. IP_ask_linked_feature fills it in the copy
  // it hands out, from the link-source model.
  IP_linked_feature_s link;
};

// A function-local static, so the map is built on first use and already exists when g_filed_states
// takes it during static initialization. References to entries of a std::map stay valid while
// other entries are added, which lets callers hold on to a LinkState.
std::map<tag_t, LinkState>& States() {
  static std::map<tag_t, LinkState> states;
  return states;
}

bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// The link state is the feature's own, so it is filed with the feature's part.
void WriteState(OM_filing_stream_s* stream, const LinkState& state) {
  // The layout is two tags, a tag list, five flags and one number, with nothing in the stream here
  // to name them. ReadState must take them back in exactly this order. The sources are left out
  // because link_sources.cpp files them itself.
  const IP_linked_feature_s& link = state.link;
  OM_filing_write_tag(stream, link.timestamp_feature);
  OM_filing_write_tag(stream, link.product_interface);
  OM_filing_write_tags(stream, link.optional_sources);
  for (bool flag : {link.handles_deleted_source, link.extract_collector, link.update_failure_suppressed,
                    link.csys_flags[0], link.csys_flags[1]}) {
    OM_filing_write_int32(stream, flag ? 1 : 0);
  }
  OM_filing_write_int32(stream, link.make_dumb_refusal);
}

LinkState ReadState(OM_filing_stream_s* stream) {
  LinkState state;
  IP_linked_feature_s& link = state.link;
  link.timestamp_feature = OM_filing_read_tag(stream);
  link.product_interface = OM_filing_read_tag(stream);
  link.optional_sources = OM_filing_read_tags(stream);
  // Pointers into the local state, so each value read lands in its field. The list must name the
  // same flags in the same order as the one in WriteState; swapping two would exchange their
  // values without any error.
  for (bool* flag : {&link.handles_deleted_source, &link.extract_collector, &link.update_failure_suppressed,
                     &link.csys_flags[0], &link.csys_flags[1]}) {
    *flag = OM_filing_read_int32(stream) != 0;
  }
  link.make_dumb_refusal = OM_filing_read_int32(stream);
  return state;
}

const OM_side_facts_registrant g_filed_states(OM_side_facts_of_map("IP_linked_feature", States(), WriteState, ReadState));

// The state of a live feature. The state of a feature that is gone stays unanswered: undoing the
// deletion brings the feature back with its link.
LinkState* Find(tag_t feature) {
  // A null answer covers both a feature that never had a state and one that is gone. Callers turn
  // it into their own default, such as false or NULL_TAG.
  auto& all = States();
  auto it = all.find(feature);
  if (it == all.end() || !FREC_is_frec(feature)) return nullptr;
  return &it->second;
}

void NeedParms(tag_t feature) {
  // The record test comes first, so parameters are asked only of a tag known to be a feature
  // record.
  if (!FREC_is_frec(feature) || FREC_ask_parms_of_frec(feature) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, IP_ERR_NO_LINKED_PARMS, "Tag %u is no feature with parameters", feature);
  }
}

// The state of a feature with parameters, about to change: the state as it is goes to the undo
// step first.
LinkState& Change(tag_t feature) {
  NeedParms(feature);
  // Must come before the lookup below, which creates a default entry for a feature that has none.
  // Logged later, the undo step would hold that new entry instead of its absence.
  UNDO_log_map_entry(States(), feature);
  return States()[feature];
}

// The interface whose copy the object is: the interface's internal extract feature itself, the
// extract's own output, a body the extract holds (the feature record names the interface), or an
// extract point made to stand for the interface's point in another part.
tag_t InterfaceOfCopy(tag_t object) {
  if (!Live(object)) return NULL_TAG;
  if (const tag_t standing_for = POINT_ask_extract_product_interface(object); standing_for != NULL_TAG) {
    return standing_for;
  }
  // A feature without a record, or one whose interface has died, counts as naming no interface.
  const auto interface_of = [](tag_t feature) {
    const Kora::FEATURE_RECORD* record = FREC_ask_record(feature);
    const tag_t found = record != nullptr ? record->GetProdIntObjectTag() : NULL_TAG;
    return Live(found) ? found : NULL_TAG;
  };
  // A feature answers from its own record. Any other object needs the walk below over the features
  // of its part, where bodies and output are asked only of features that name a live interface.
  if (FREC_is_frec(object)) return interface_of(object);
  Kora::CM_feature_record_iterator features(PART_ask_part_of_object(object));
  for (tag_t feature = features.next(); feature != NULL_TAG; feature = features.next()) {
    const tag_t found = interface_of(feature);
    if (found == NULL_TAG) continue;
    const std::vector<tag_t> bodies = FREC_ask_bodies(feature);
    if (EXTRACT_ask_output(feature) == object || std::find(bodies.begin(), bodies.end(), object) != bodies.end()) {
      return found;
    }
  }
  return NULL_TAG;
}

}  // namespace

void IP_set_linked_feature(tag_t feature, const IP_linked_feature_s& link) {
  LinkState& state = Change(feature);
  state.link = link;
  // The sources go to the link-source model alone, so there is one list to keep right and to undo.
  // The parameter still has its own copy for the next call; an empty list there removes the
  // feature's entry.
  state.link.sources.clear();
  IP_set_link_sources(feature, link.sources);
}

IP_linked_feature_s IP_ask_linked_feature(tag_t feature) {
  const LinkState* state = Find(feature);
  // A feature without a stored state gets default values, but its sources are still filled in,
  // since they are kept apart from the state.
  IP_linked_feature_s link = state != nullptr ? state->link : IP_linked_feature_s{};
  link.sources = IP_ask_link_sources(feature, true);
  return link;
}

void IP_ask_interpart_parents(tag_t feature, std::set<tag_t>& parents) {
  // Adds to what the caller's set already holds, and includes sources that are not loaded.
  for (tag_t source : IP_ask_link_sources(feature, true)) parents.insert(source);
}

tag_t IP_ask_timestamp_feature(tag_t feature) {
  const LinkState* state = Find(feature);
  // A stored tag whose object has died is answered as NULL_TAG, but the state keeps it.
  return state != nullptr && Live(state->link.timestamp_feature) ? state->link.timestamp_feature : NULL_TAG;
}

tag_t EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(tag_t feature) {
  const LinkState* state = Find(feature);
  return state != nullptr && Live(state->link.product_interface) ? state->link.product_interface : NULL_TAG;
}

void IP_ask_linked_frecs_of_source_part(tag_t part, std::set<tag_t>& features) {
  if (part == NULL_TAG) return;
  for (const Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    // The reverse lookup goes through the whole source map, so the cost is the number of objects
    // in the part times the number of filed sources. The set takes care of features linked to
    // several objects of the part.
    for (tag_t linked : IP_ask_objects_linked_to_source(TAG_ask_tag_of_pointer(object))) {
      if (FREC_is_frec(linked)) features.insert(linked);
    }
  }
}

void IP_AskLinkedExpsOfSourcePart(tag_t part, std::set<tag_t>& expressions) {
  if (part == NULL_TAG) return;
  for (tag_t other : PART_ask_parts()) {
    // Expressions of the part itself are skipped, so only those of other parts can be reported.
    if (other == part) continue;
    for (tag_t expression : EXP_ask_exps_of_part(other)) {
      if (!EXP_kf_is_rhs_interpart_exp(expression)) continue;
      for (tag_t source : EXP_kf_ask_interpart_parents(expression)) {
        // One parent in the part is enough, so the rest are not looked at.
        if (PART_ask_part_of_object(source) == part) {
          expressions.insert(expression);
          break;
        }
      }
    }
  }
}

bool IP_parms_is_non_associative(tag_t feature) {
  if (FREC_ask_parms_of_frec(feature) == nullptr) return false;
  // True when the parameters are not linked at all, and also for an extract whose facts say linked
  // while EXTRACT_is_linked says no. A feature without parameters gave false above, which
  // therefore does not mean it is associative.
  return !FREC_ask_link_facts(feature).parms_linked ||
         (EXTRACT_is_extract_feature(feature) && !EXTRACT_is_linked(feature));
}

bool IP_parms_is_link_broken(tag_t feature) {
  const int status = IP_ask_status_of_tag(feature);
  // A deleted source counts as a broken link even when the status does not say so.
  return status == IP_LINK_STATUS_BROKEN || status == IP_LINK_STATUS_NEWLY_BROKEN ||
         FREC_ask_link_facts(feature).parms_source_deleted;
}

bool IP_parms_handles_deleted_source(tag_t feature) {
  const LinkState* state = Find(feature);
  return state != nullptr && state->link.handles_deleted_source;
}

bool IP_parms_accepts_affected_sources(tag_t feature, const std::set<tag_t>& affected) {
  const LinkState* state = Find(feature);
  // std::all_of is true for an empty range, so an empty set has to be refused here. With optional
  // sources 5 and 9, an affected set of 5 is accepted and one of 5 and 7 is not.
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
  // Only reads the stored flag; nothing is added to a collector here.
  const LinkState* state = Find(feature);
  return state != nullptr && state->link.extract_collector;
}

int IP_parms_replace_references(tag_t feature, const std::map<tag_t, tag_t>& map) {
  // Each object is mapped once, without following chains: with 10 to 20 and 20 to 30 in the map,
  // 10 becomes 20. An object that is absent from the map or mapped to NULL_TAG stays as it is.
  const auto mapped = [&map](tag_t object) {
    const auto it = map.find(object);
    return it != map.end() && it->second != NULL_TAG ? it->second : object;
  };
  std::vector<tag_t> sources = IP_ask_link_sources(feature, true);
  bool replaced = false;
  for (tag_t& source : sources) {
    const tag_t to = mapped(source);
    replaced = replaced || to != source;
    source = to;
  }
  // What the feature's collectors and the collectors of its sections' uses hold.
  std::vector<std::pair<tag_t, std::vector<tag_t>>> inputs;
  for (tag_t input : SC_ask_selection_of_feature(feature)) {
    std::vector<tag_t> collectors;
    if (SC_is_section(input)) {
      for (tag_t use : SC_ask_section_uses(input)) collectors.push_back(SC_ask_use_collector(use));
    } else {
      collectors.push_back(input);
    }
    for (tag_t collector : collectors) {
      std::vector<tag_t> objects = SC_ask_collected_objects(collector);
      bool changed = false;
      for (tag_t& object : objects) {
        const tag_t to = mapped(object);
        changed = changed || to != object;
        object = to;
      }
      // Only collectors with a changed object are kept, so the others are not written again.
      if (changed) inputs.emplace_back(collector, std::move(objects));
    }
  }
  // Up to here everything worked on copies. Leaving now means that a map which fits nothing
  // creates no undo entry and no modification note.
  if (!replaced && inputs.empty()) return EXTRACT_ERR_NOT_MAPPED;
  LinkState& state = Change(feature);
  std::vector<tag_t> unique;
  for (tag_t source : sources) {
    // Two sources can be mapped to the same object: 10 and 11 both mapped to 20 leave a single 20.
    // The first position in the list is kept.
    if (std::find(unique.begin(), unique.end(), source) == unique.end()) unique.push_back(source);
  }
  // Setting the sources also records their present states for later comparison, so it is skipped
  // when only collectors changed.
  if (replaced) IP_set_link_sources(feature, unique);
  for (const auto& [collector, objects] : inputs) SC_set_collected_objects(collector, objects);
  for (tag_t source : unique) {
    // The first source that is a copy of an interface decides. If none is, the interface stored
    // before remains.
    if (const tag_t through = InterfaceOfCopy(source); through != NULL_TAG) {
      state.link.product_interface = through;
      break;
    }
  }
  PART_note_object_modified(feature);
  return 0;
}

void DATUM_CSYS_parms_ask_flags(tag_t feature, bool* first, bool* second) {
  // For a feature that is not a linked datum csys the state is not even looked up, and both flags
  // answer false. Either output pointer may be null.
  const LinkState* state = DATUM_CSYS_is_linked(feature) ? Find(feature) : nullptr;
  if (first != nullptr) *first = state != nullptr && state->link.csys_flags[0];
  if (second != nullptr) *second = state != nullptr && state->link.csys_flags[1];
}

void DATUM_CSYS_set_link_definition(tag_t feature, tag_t object, tag_t xform, int) {
  NeedParms(feature);
  // A null object clears the sources rather than filing NULL_TAG as a source.
  IP_set_link_sources(feature, object == NULL_TAG ? std::vector<tag_t>{} : std::vector<tag_t>{object});
  IP_set_xform(feature, xform);
  PART_note_object_modified(feature);
}

void IP_parms_disassociate(tag_t feature) {
  LinkState& state = Change(feature);
  // Tested before anything is cleared, so that a refused link keeps its sources. The stored number
  // is itself the error code that is raised.
  if (state.link.make_dumb_refusal != 0) {
    ERROR_raise(__FILE__, __LINE__, state.link.make_dumb_refusal, "The link of feature %u cannot be made dumb",
                feature);
  }
  // With the sources gone, IP_parms_settle_broken_state can mark the link broken, so that one is
  // called after this. The flags of the link state are left as they were.
  IP_set_link_sources(feature, {});
  state.link.optional_sources.clear();
  state.link.timestamp_feature = NULL_TAG;
  state.link.product_interface = NULL_TAG;
}

void IP_parms_settle_broken_state(tag_t feature) {
  NeedParms(feature);
  // A feature that still has a live source, loaded or not, keeps its status.
  if (IP_ask_link_sources(feature, true).empty()) IP_set_status_of_tag(feature, IP_LINK_STATUS_BROKEN);
}

namespace Kora::Part {

// The attribute table and the registration take the address of this id, not its value, so they can
// be built while it is still 0.
OM::ClassIdentifier LinkedMirrorDataClassId = 0;

namespace {

const OM::AttributeDescriptor kMirrorAttributes[] = {
    {&LinkedMirrorDataClassId, &LinkedMirrorData::featureAttId, "feature", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&LinkedMirrorData::feature>},
    {&LinkedMirrorDataClassId, &LinkedMirrorData::sourceAttId, "source", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&LinkedMirrorData::source>},
    {&LinkedMirrorDataClassId, &LinkedMirrorData::product_interfaceAttId, "product_interface", nullptr, nullptr, 3,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&LinkedMirrorData::product_interface>},
    {&LinkedMirrorDataClassId, &LinkedMirrorData::delete_when_brokenAttId, "delete_when_broken", nullptr, nullptr, 4,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&LinkedMirrorData::delete_when_broken>},
};
// The 4 before kMirrorAttributes matches the four rows of the table; keep the two in step when a
// row is added or removed.
OM::ClassRegistrant g_mirror_data(OM::SchemaClassRegistration(
    "Kora::Part", "Kora::Part::LinkedMirrorData", &LinkedMirrorDataClassId, "Kora::OM::TaggedObject", 0, 4,
    kMirrorAttributes, OM::Object::CustomConstructObjectFunction<LinkedMirrorData>,
    OM::Object::SizeOfObjectFunction<LinkedMirrorData>));

}  // namespace

LinkedMirrorData* LinkedMirrorData::Create(tag_t feature, tag_t source, tag_t product_interface,
                                           bool delete_when_broken) {
  if (!FREC_is_frec(feature) || FREC_ask_parms_of_frec(feature) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, IP_ERR_NO_LINKED_PARMS, "Tag %u is no feature with parameters", feature);
  }
  // Keeps one data object per feature, which Of relies on when it returns the first match.
  if (LinkedMirrorData* old = Of(feature)) OM_delete_object(old);
  OM::Object* record = TAG_ask_pointer_of_tag(feature);
  auto* data = static_cast<LinkedMirrorData*>(OM_create_object(LinkedMirrorDataClassId));
  OM_set_owning_part(data, OM_ask_owning_part(record));
  OM_set_object_owner(data, record);
  OM_set_tag(data, featureAttId, feature);
  OM_set_tag(data, sourceAttId, source);
  OM_set_tag(data, product_interfaceAttId, product_interface);
  OM_set_logical(data, delete_when_brokenAttId, delete_when_broken);
  return data;
}

std::vector<LinkedMirrorData*> LinkedMirrorData::Referencing(tag_t object) {
  std::vector<LinkedMirrorData*> found;
  const OM::Object* pointer = Live(object) ? TAG_ask_pointer_of_tag(object) : nullptr;
  if (pointer == nullptr) return found;
  for (OM::Object* referrer : OM_ask_referencing_objects(pointer)) {
    if (!referrer->IsOfClass(LinkedMirrorDataClassId)) continue;
    auto* data = static_cast<LinkedMirrorData*>(referrer);
    // One data object can refer to the same object through more than one of its tags, so it may
    // turn up repeatedly among the referrers.
    if (std::find(found.begin(), found.end(), data) == found.end()) found.push_back(data);
  }
  // Sorting by tag makes the order independent of the order in which OM lists the referrers.
  std::sort(found.begin(), found.end(), [](const LinkedMirrorData* a, const LinkedMirrorData* b) {
    return TAG_ask_tag_of_pointer(a) < TAG_ask_tag_of_pointer(b);
  });
  return found;
}

LinkedMirrorData* LinkedMirrorData::Of(tag_t feature) {
  if (!FREC_is_frec(feature)) return nullptr;
  for (LinkedMirrorData* data : Referencing(feature)) {
    // Referencing also returns data that names this feature as its source or interface. If B
    // mirrors A, the data of B turns up for A, but it belongs to B and is passed over.
    if (data->feature == feature) return data;
  }
  return nullptr;
}

bool LinkedMirrorData::IsLinkedMirrorFeature(tag_t feature) { return Of(feature) != nullptr; }

bool LinkedMirrorData::ShouldDeleteBrokenLinkedMirrorFeature(tag_t feature) {
  const LinkedMirrorData* data = Of(feature);
  return data != nullptr && data->delete_when_broken;
}

void LinkedMirrorData::LogReferencingMirrorPartDataObjects(tag_t part) {
  if (!PART_is_part(part)) return;
  std::vector<tag_t> features;
  for (const OM::Object* object : OM_ask_objects_of_part(part)) {
    for (const LinkedMirrorData* data : Referencing(TAG_ask_tag_of_pointer(object))) {
      if (data->feature == TAG_ask_tag_of_pointer(object)) continue;  // the mirror's own feature
      if (std::find(features.begin(), features.end(), data->feature) == features.end())
        features.push_back(data->feature);
    }
  }
  // Logged after the walk, once for each feature, even if its mirror refers to several objects of
  // the part.
  for (tag_t feature : features) UPDATE_log_entity_to_update(feature);
}

}  // namespace Kora::Part

// Clears only the link states, without an undo entry. Sources and marks have their own reset,
// IP_reset_link_sources.
void IP_reset_linked_features() { States().clear(); }
