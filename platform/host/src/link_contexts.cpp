// The context facts of linked features (configuration, transform, assembly contexts), body-link
// face maps, linked-curve time stamps, linked points and smart-object histories, broken-link data,
// promotion features and the inter-part references of an expression container.
#include <kora/annot.h>
#include <kora/annot_link_manager.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/features.h>
#include <kora/link_contexts.h>
#include <kora/link_sources.h>
#include <kora/om.h>
#include <kora/om_side_facts.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/prom.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/smart_objects.h>
#include <kora/tag.h>
#include <kora/undo.h>
#include <kora/xform.h>

#include <array>
#include <map>
#include <memory>
#include <string>

namespace Kora {

// The registrations below pass on the addresses of these ids. XFORM_create_assy_context reads the
// first one by value, so it must be filled in before a context is created.
OM::ClassIdentifier XFORM_assy_contextClassId = 0;
OM::AttributeId XFORM_assy_context::lowest_common_ancestorAttId;
OM::ClassIdentifier EXTRACT_point_parmsClassId = 0;

namespace {

const OM::AttributeDescriptor kContextAttributes[] = {
    {&XFORM_assy_contextClassId, &XFORM_assy_context::lowest_common_ancestorAttId, "lowest_common_ancestor", nullptr,
     nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&XFORM_assy_context::lowest_common_ancestor>},
};

OM::ClassRegistration ContextRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::XFORM_assy_context";
  r.class_id = &XFORM_assy_contextClassId;
  r.class_number = 2;
  // Must equal the number of entries in kContextAttributes.
  r.attribute_count = 1;
  r.attributes = kContextAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::XFORM";
  r.create = OM::Object::CustomConstructObjectFunction<XFORM_assy_context>;
  r.size = OM::Object::SizeOfObjectFunction<XFORM_assy_context>;
  return r;
}
// A static object, so the registration happens during static initialisation. It stands after
// kContextAttributes and the ids because the registration points to them.
OM::ClassRegistrant g_context(ContextRegistration());

// Sets no attribute table, so the class adds no attributes of its own beyond those of its
// superclass.
OM::ClassRegistration PointRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::EXTRACT_point_parms";
  r.class_id = &EXTRACT_point_parmsClassId;
  r.class_number = 1000;
  r.superclass = "Kora::FREC_parms";
  r.schema_module = "Kora::FREC";
  r.create = OM::Object::CustomConstructObjectFunction<EXTRACT_point_parms>;
  r.size = OM::Object::SizeOfObjectFunction<EXTRACT_point_parms>;
  return r;
}
OM::ClassRegistrant g_point(PointRegistration());

}  // namespace
}  // namespace Kora

namespace {

// One entry holds three independent facts. Each SO setter changes its own field, and the others
// keep these defaults until they are set.
struct SmartHistory {
  int update_option = 0;
  tag_t terminal = NULL_TAG;
  tag_t defining = NULL_TAG;
};

struct SmartParents {
  std::vector<tag_t> objects;
  std::vector<tag_t> xforms;
};

// Maps are keyed by the tag of the object the fact belongs to, and a missing entry means the fact
// was not set. The maps in g_filed_facts are filed with the part; containers and temporary_names
// are not.
struct ContextModel {
  std::map<tag_t, tag_t> configurations;
  std::map<tag_t, std::vector<tag_t>> xforms;  // the first places the link; all of them, in order
  std::map<tag_t, SmartParents> xform_parents;
  std::map<tag_t, std::vector<tag_t>> curve_timestamps;
  std::map<tag_t, std::vector<std::string>> broken_specs;
  std::map<tag_t, std::string> timestamp_names;
  std::map<tag_t, SmartHistory> smart_histories;
  std::map<tag_t, std::string> cached_interface_names;
  std::map<tag_t, std::unique_ptr<Kora::EXP_exp_part>> containers;
  std::array<std::string, 16> temporary_names;
  size_t next_temporary = 0;
};

ContextModel& Model() {
  // A function-local static is built on first use, which lets the static initialisers of
  // g_filed_facts below take references to its maps.
  static ContextModel model;
  return model;
}

// A tag can outlive its object, so a tag other than NULL_TAG is not enough; it must still lead to
// an object.
bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// The facts of a link belong to the linked feature (or transform, or smart object) as much as its
// attributes do, so they are filed with its part. The expression stores and the temporary names
// are the session's.
void WriteParents(OM_filing_stream_s* stream, const SmartParents& parents) {
  OM_filing_write_tags(stream, parents.objects);
  OM_filing_write_tags(stream, parents.xforms);
}
SmartParents ReadParents(OM_filing_stream_s* stream) {
  SmartParents parents;
  // Reads objects before xforms because WriteParents writes them in that order; swapping one side
  // alone would exchange the two lists.
  parents.objects = OM_filing_read_tags(stream);
  parents.xforms = OM_filing_read_tags(stream);
  return parents;
}
void WriteHistory(OM_filing_stream_s* stream, const SmartHistory& history) {
  // The order of option, terminal and defining is the stored layout, and ReadHistory has to follow
  // it exactly.
  OM_filing_write_int32(stream, history.update_option);
  OM_filing_write_tag(stream, history.terminal);
  OM_filing_write_tag(stream, history.defining);
}
SmartHistory ReadHistory(OM_filing_stream_s* stream) {
  SmartHistory history;
  history.update_option = OM_filing_read_int32(stream);
  history.terminal = OM_filing_read_tag(stream);
  history.defining = OM_filing_read_tag(stream);
  return history;
}

// Each map goes with a name and a write and read pair that must agree with each other. The
// registrants work on the maps inside Model, which is why LINK_CONTEXTS_reset empties the maps in
// place.
const OM_side_facts_registrant g_filed_facts[] = {
    OM_side_facts_registrant(OM_side_facts_of_map("IP_configuration", Model().configurations,
                                                  OM_side_facts_write_tag, OM_side_facts_read_tag)),
    OM_side_facts_registrant(OM_side_facts_of_map("IP_xforms", Model().xforms, OM_filing_write_tags, OM_filing_read_tags)),
    OM_side_facts_registrant(OM_side_facts_of_map("XFORM_so_parents", Model().xform_parents, WriteParents, ReadParents)),
    OM_side_facts_registrant(OM_side_facts_of_map("EXTRACT_CURVES_timestamps", Model().curve_timestamps,
                                                  OM_filing_write_tags, OM_filing_read_tags)),
    OM_side_facts_registrant(OM_side_facts_of_map("EXTRACT_broken_link_specs", Model().broken_specs,
                                                  OM_side_facts_write_texts, OM_side_facts_read_texts)),
    OM_side_facts_registrant(OM_side_facts_of_map("EXTRACT_broken_link_timestamp_name", Model().timestamp_names,
                                                  OM_side_facts_write_text, OM_side_facts_read_text)),
    OM_side_facts_registrant(OM_side_facts_of_map("SO_history", Model().smart_histories, WriteHistory, ReadHistory)),
    OM_side_facts_registrant(OM_side_facts_of_map("EXTRACT_cached_interface_name", Model().cached_interface_names,
                                                  OM_side_facts_write_text, OM_side_facts_read_text)),
};

// Setters call this before they touch a map, so a wrong tag raises the error before anything is
// logged or changed. Liveness is tested first, so FREC_is_frec is not asked about a dead tag.
void NeedFeature(tag_t feature) {
  if (!IsLive(feature) || !FREC_is_frec(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is no feature record", feature);
  }
}

// The entry of a live object. The entry of an object that is gone stays unanswered: undoing the
// deletion brings the object back with its facts.
template <class Map>
typename Map::mapped_type* Find(Map& map, tag_t object) {
  auto it = map.find(object);
  if (it == map.end() || !IsLive(object)) return nullptr;
  // The pointer leads into the map entry. It stays valid while other entries are added or removed,
  // but not once this entry is erased.
  return &it->second;
}

// The facts change with the model, so undo takes them back with it: every setter logs the entry
// it changes.
template <class Map>
typename Map::mapped_type& Change(Map& map, tag_t object) {
  // The log call has to come first: operator[] creates a missing entry, and undo must see that
  // there was none before.
  UNDO_log_map_entry(map, object);
  return map[object];
}
template <class Map>
void Forget(Map& map, tag_t object) {
  // Without an entry there is nothing to take back, so no undo record is made.
  if (map.find(object) == map.end()) return;
  UNDO_log_map_entry(map, object);
  map.erase(object);
}

void SetTag(std::map<tag_t, tag_t>& map, tag_t feature, tag_t value) {
  NeedFeature(feature);
  // Setting NULL_TAG removes the entry, so this path stores no null values and asking later gives
  // NULL_TAG again.
  if (value == NULL_TAG) {
    Forget(map, feature);
  } else {
    Change(map, feature) = value;
  }
}

tag_t AskTag(std::map<tag_t, tag_t>& map, tag_t feature) {
  const tag_t* found = Find(map, feature);
  return found == nullptr ? NULL_TAG : *found;
}

}  // namespace

void IP_set_configuration(tag_t feature, tag_t assembly) { SetTag(Model().configurations, feature, assembly); }
tag_t IP_ask_configuration(tag_t feature) { return AskTag(Model().configurations, feature); }
void IP_set_xform(tag_t feature, tag_t xform) {
  // Goes through the list setter, so a single transform replaces a whole earlier list and
  // NULL_TAG, turned into an empty list, removes the entry.
  IP_set_xforms(feature, xform == NULL_TAG ? std::vector<tag_t>{} : std::vector<tag_t>{xform});
}
tag_t IP_ask_xform(tag_t feature) {
  const std::vector<tag_t>* found = Find(Model().xforms, feature);
  // Front is the transform that places the link. The empty test guards front(), which is undefined
  // on an empty vector.
  return found == nullptr || found->empty() ? NULL_TAG : found->front();
}
void IP_set_xforms(tag_t feature, const std::vector<tag_t>& xforms) {
  NeedFeature(feature);
  if (xforms.empty()) {
    Forget(Model().xforms, feature);
  } else {
    Change(Model().xforms, feature) = xforms;
  }
}
void IP_ask_xforms(tag_t feature, std::vector<tag_t>& xforms) {
  // Cleared first, so a feature without an entry gives an empty list instead of the caller's old
  // contents.
  xforms.clear();
  if (const std::vector<tag_t>* found = Find(Model().xforms, feature)) xforms = *found;
}

void XFORM_set_so_parents(tag_t xform, const std::vector<tag_t>& objects, const std::vector<tag_t>& xforms) {
  XFORM_ask_assy_context_of_xform(xform);  // a transform, or XFORM_ERR_NOT_XFORM
  // The entry is dropped only when both lists are empty; one filled list is enough to keep it, and
  // both lists are replaced together.
  if (objects.empty() && xforms.empty()) {
    Forget(Model().xform_parents, xform);
  } else {
    Change(Model().xform_parents, xform) = {objects, xforms};
  }
}

void XFORM_ask_so_parents(tag_t xform, std::vector<tag_t>& objects, std::vector<tag_t>& xforms) {
  objects.clear();
  xforms.clear();
  if (const SmartParents* found = Find(Model().xform_parents, xform)) {
    objects = found->objects;
    xforms = found->xforms;
  }
}

tag_t XFORM_create_assy_context(tag_t part, tag_t lowest_common_ancestor) {
  // The cast relies on the registration above, whose create function constructs this very class
  // for the id.
  auto* context = static_cast<Kora::XFORM_assy_context*>(OM_create_object(Kora::XFORM_assy_contextClassId));
  OM_set_owning_part(context, part);
  OM_set_tag(context, Kora::XFORM_assy_context::lowest_common_ancestorAttId, lowest_common_ancestor);
  return context->askTag();
}

char* PART_legacy_name_for_display(const char* file_name, int kind) {
  // A null or empty file name gives null without calling on. Note that the call below takes the
  // same two arguments in the opposite order.
  if (file_name == nullptr || *file_name == '\0') return nullptr;
  return PART_name_for_display(kind, file_name);
}

// A tolerant form of FREC_ask_body_eid: a dead tag or one that is no feature gives NULL_TAG.
tag_t FREC_ask_body_eid_p(tag_t feature) {
  if (!IsLive(feature) || !FREC_is_frec(feature)) return NULL_TAG;
  return FREC_ask_body_eid(feature);
}

// The SO setters silently ignore a tag that is no smart object, while the feature setters raise an
// error through NeedFeature.
void SO_set_update_option(tag_t so, int option) {
  if (SO_is_so(so)) Change(Model().smart_histories, so).update_option = option;
}

int SO_ask_update_option(tag_t so) {
  const SmartHistory* history = SO_is_so(so) ? Find(Model().smart_histories, so) : nullptr;
  // A result of 0 means either that no option was set or that 0 was set; callers can't tell the
  // two apart.
  return history == nullptr ? 0 : history->update_option;
}

void SO_set_terminal_frec(tag_t so, tag_t feature) {
  if (SO_is_so(so)) Change(Model().smart_histories, so).terminal = feature;
}

tag_t SO_ask_terminal_frec(tag_t so, int history, int branch) {
  // Only history 0 with branch 0 is answered; any other combination gives NULL_TAG, even if a
  // terminal feature is recorded.
  if (history != 0 || branch != 0 || !SO_is_so(so)) return NULL_TAG;
  const SmartHistory* found = Find(Model().smart_histories, so);
  // The stored tag is checked when asked, not cleared when the feature goes. A deleted terminal
  // feature reads as NULL_TAG and is answered again if undo brings it back.
  return found == nullptr || !IsLive(found->terminal) ? NULL_TAG : found->terminal;
}

void SO_set_defining_entity(tag_t so, tag_t entity) {
  if (SO_is_so(so)) Change(Model().smart_histories, so).defining = entity;
}

tag_t SO_ask_defining_entity(tag_t so) {
  const SmartHistory* found = SO_is_so(so) ? Find(Model().smart_histories, so) : nullptr;
  // Two objects have to be alive here: the smart object, checked in Find, and the recorded
  // defining entity.
  return found == nullptr || !IsLive(found->defining) ? NULL_TAG : found->defining;
}

void EXTRACT_CURVES_set_timestamp_list(tag_t feature, const std::vector<tag_t>& features) {
  NeedFeature(feature);
  if (features.empty()) {
    Forget(Model().curve_timestamps, feature);
  } else {
    Change(Model().curve_timestamps, feature) = features;
  }
}

void EXTRACT_CURVES_ask_timestamp_list(tag_t feature, std::vector<tag_t>& features) {
  features.clear();
  // Only the owning feature is checked. The listed tags are returned as stored and can include
  // features that are gone by now.
  if (const auto* list = Find(Model().curve_timestamps, feature)) features = *list;
}

void EXTRACT_set_broken_link_data(tag_t feature, const std::vector<std::string>& part_specs) {
  NeedFeature(feature);
  if (part_specs.empty()) {
    Forget(Model().broken_specs, feature);
  } else {
    Change(Model().broken_specs, feature) = part_specs;
  }
}

bool EXTRACT_get_broken_link_data(tag_t feature, std::vector<std::string>& part_specs) {
  const auto* specs = Find(Model().broken_specs, feature);
  // On false the caller's part_specs keeps its old contents, unlike in the ask functions that
  // clear their output first.
  if (specs == nullptr) return false;
  part_specs = *specs;
  return true;
}

bool COPY_BODY_has_consumed_parent(tag_t feature) {
  // Only a feature with one of the two parameter classes below can qualify. Anything else, a tag
  // that is no feature record included, answers false.
  const Kora::OM::Object* parms = FREC_is_frec(feature) ? FREC_ask_parms_of_frec(feature) : nullptr;
  if (parms == nullptr || !(parms->IsOfClass(Kora::COPY_BODY_feature_parmsClassId) ||
                            parms->IsOfClass(Kora::EXTRBDY_feature_parmsClassId))) {
    return false;
  }
  for (tag_t source : IP_ask_link_sources(feature, false)) {
    // A source that is no entity is passed over before its type is asked.
    if (!RM_is_entity(source)) continue;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(source, &type, &subtype);
    // Consumed here means that the source is asleep. One sleeping source of type 70, subtype 0 is
    // enough for true.
    if (type == 70 && subtype == 0 && RM_ask_sleep_state(source)) return true;
  }
  return false;
}

void EXTRACT_set_broken_link_timestamp_name(tag_t feature, const char* name) {
  NeedFeature(feature);
  // Null and empty text both mean that there is no name and remove the entry, so an empty name is
  // not stored by this function.
  if (name == nullptr || *name == '\0') {
    Forget(Model().timestamp_names, feature);
  } else {
    Change(Model().timestamp_names, feature) = name;
  }
}

// Succeeds when either half is recorded. With only a timestamp name set, the overload that takes a
// vector returns false, while this one returns true with empty part_specs.
bool EXTRACT_get_broken_link_data(tag_t feature, EXTRACT_broken_link_data_s* data) {
  const auto* specs = Find(Model().broken_specs, feature);
  const auto* name = Find(Model().timestamp_names, feature);
  if (specs == nullptr && name == nullptr) return false;
  // A null data pointer is allowed and merely asks whether there is broken-link data. Otherwise
  // both fields are overwritten, so no old value stays behind for a missing half.
  if (data != nullptr) {
    data->part_specs = specs != nullptr ? *specs : std::vector<std::string>();
    data->timestamp_feature_name = name != nullptr ? *name : std::string();
  }
  return true;
}

void OM_add_link_sources_to_set(tag_t object, Kora::OM::Set* set) {
  if (object == NULL_TAG || set == nullptr) return;
  // Sources come from two places: the inter-part links here and the annotation link manager below.
  // The set is added to and not cleared, so calls for several objects can gather into one set.
  for (tag_t source : IP_ask_link_sources(object, true)) set->Insert(source);
  // There may be no manager; then only the inter-part sources are added.
  if (const Kora::Annot::LinkManager* manager = ANNOT_ask_link_manager(ANNOT_ask_module_root())) {
    const tag_t pmi_source = manager->AskLinkSource(object);
    if (pmi_source != NULL_TAG) set->Insert(pmi_source);
  }
}

void EXTRACT_UTILS_SetCachedProductInterfaceNameOfLinkedFeature(tag_t feature, const char* name) {
  NeedFeature(feature);
  if (name == nullptr || *name == '\0') {
    Forget(Model().cached_interface_names, feature);
  } else {
    Change(Model().cached_interface_names, feature) = name;
  }
}

char* EXTRACT_UTILS_AskCachedProductInterfaceNameOfLinkedFeature(tag_t feature) {
  const std::string* name = Find(Model().cached_interface_names, feature);
  // A missing name is answered with a copy of the empty text, so callers can't tell it from a dead
  // feature.
  return SM_string_copy(name == nullptr ? "" : name->c_str());
}

namespace {

// The live promotion of the feature's part whose promotion object the feature is.
tag_t PromotionOfFeature(tag_t feature) {
  if (!IsLive(feature) || !FREC_is_frec(feature)) return NULL_TAG;
  const tag_t part = PART_ask_part_of_object(feature);
  if (part == NULL_TAG) return NULL_TAG;
  // A search through the promotions of the feature's own part, with the first match returned. Its
  // cost grows with the number of promotions, and PROM_is_prom_feature_frec repeats it on each
  // call.
  for (tag_t promotion : PROM_ask_prom_solids_in_part(part)) {
    if (PROM__ask_promotion_of_object(promotion) == feature) return promotion;
  }
  return NULL_TAG;
}

}  // namespace

bool PROM_is_prom_feature_frec(tag_t feature) { return PromotionOfFeature(feature) != NULL_TAG; }

char* PromAskParentPartNameOfPromFrec(tag_t feature, tag_t* part) {
  // Set before the checks, so every early return leaves NULL_TAG in part. The pointer itself may
  // be null if only the name is wanted.
  if (part != nullptr) *part = NULL_TAG;
  const tag_t promotion = PromotionOfFeature(feature);
  const tag_t base = promotion == NULL_TAG ? NULL_TAG : PROM_ask_base_of_promotion(promotion);
  if (!IsLive(base)) return nullptr;
  // The part reported is the one that holds the promoted base, not the part the feature lies in.
  const tag_t base_part = PART_ask_part_of_object(base);
  if (part != nullptr) *part = base_part;
  return PART_name_for_display(2, base_part);
}

namespace Kora {

std::vector<tag_t> ESS_part::AskExpressions() const {
  std::vector<tag_t> out;
  for (tag_t expression : EXP_ask_exps_of_part(part_)) {
    // AskInterpartReferences tests the same condition the other way round, so each expression of
    // the part appears in exactly one of the two lists.
    if (!EXP_kf_is_lhs_interpart_exp(expression)) out.push_back(expression);
  }
  return out;
}

std::vector<tag_t> ESS_part::AskInterpartReferences() const {
  std::vector<tag_t> out;
  for (tag_t expression : EXP_ask_exps_of_part(part_)) {
    if (EXP_kf_is_lhs_interpart_exp(expression)) out.push_back(expression);
  }
  return out;
}

tag_t ESS_part::AskInterpartReference(const UString& text) const {
  const tag_t found = EXP_generic_ask_exp_of_var(part_, text.c_str());
  // The lookup can also find an ordinary expression of that name; this test turns it into
  // NULL_TAG.
  return EXP_kf_is_lhs_interpart_exp(found) ? found : NULL_TAG;
}

const char* ESS_part::AskInterpartReferencePartName(const UString& formula) const {
  // The reference is the cached expression of the part whose name is the whole formula.
  const tag_t found = AskInterpartReference(formula);
  if (found == NULL_TAG) return nullptr;
  // The cast holds only because AskInterpartReference lets nothing but inter-part references
  // through. The text belongs to the expression and is not copied here.
  const char* name = static_cast<const EXP_cached_expression*>(TAG_ask_pointer_of_tag(found))->m_sourcePart;
  // Null means that there is no such reference, the empty text that the reference has no source
  // part name.
  return name == nullptr ? "" : name;
}

void ESS_part::ReplaceNameWithoutUpdate(const UString& from, const UString& to) const {
  EXP_replace_name_in_formulas(part_, from.c_str(), to.c_str());
}

namespace {
// These names are the keys under which the marks are kept as optional integer attributes on the
// part; a changed name would no longer find marks set under the old one.
constexpr const char* kInterpartChanged = "ESS_interpart_expressions_changed";
constexpr const char* kOldProdIntExpressions = "ESS_old_product_interface_expressions";

bool AskMark(tag_t part, const char* name) {
  int value = 0;
  // A dead part, a missing attribute and a stored 0 all count as not set.
  return IsLive(part) && OM_ask_optional_int_attribute(part, name, &value) && value != 0;
}
void SetMark(tag_t part, const char* name, bool set) {
  // Skips the write when the mark already has the wanted state. Clearing a mark that was never set
  // therefore adds no attribute.
  if (AskMark(part, name) == set) return;
  OM_set_optional_int_attribute(part, name, set ? 1 : 0);
}
}  // namespace

bool ESS_part::AskInterpartExpressionsChanged() const { return AskMark(part_, kInterpartChanged); }
void ESS_part::SetInterpartExpressionsChanged(bool changed) const { SetMark(part_, kInterpartChanged, changed); }
bool ESS_part::AskOldProductInterfaceExpressions() const { return AskMark(part_, kOldProdIntExpressions); }
void ESS_part::SetOldProductInterfaceExpressions(bool old) const { SetMark(part_, kOldProdIntExpressions, old); }

// The returned text lives in a ring of 16 slots, and the sixteenth later call overwrites it.
// Callers that keep the text longer must copy it.
const char* TemporaryNameString(const UString& text) {
  ContextModel& model = Model();
  std::string& slot = model.temporary_names[model.next_temporary];
  model.next_temporary = (model.next_temporary + 1) % model.temporary_names.size();
  slot = text.str();
  return slot.c_str();
}

}  // namespace Kora

namespace {
Kora::ESS_part* StoreOfPart(tag_t part) {
  // The tag has to be a part itself: an object inside a part gives a different tag from
  // PART_ask_part_of_object and is turned away with null.
  if (!IsLive(part) || PART_ask_part_of_object(part) != part) return nullptr;
  auto& slot = Model().containers[part];
  // The store is made on first request and kept, so later calls for the part return the same
  // object until LINK_CONTEXTS_reset.
  if (slot == nullptr) slot = std::make_unique<Kora::ESS_part>(part);
  return slot.get();
}
}  // namespace

// Hands out the same store as the edit form below, only as const, so changes made through that one
// show here at once.
const Kora::ESS_part* EXP__ask_exp_part_of_part(tag_t part) { return StoreOfPart(part); }

Kora::ESS_part* EXP__ask_exp_part_of_part_for_edit(tag_t part) { return StoreOfPart(part); }

void EXP__update_changed_interpart_exps() {
  for (auto& [part, store] : Model().containers) {
    // Visits only parts whose store has been requested before; a marked part without a store is
    // not refreshed here.
    if (store == nullptr || !store->AskInterpartExpressionsChanged() || !IsLive(part)) continue;
    for (tag_t reference : store->AskInterpartReferences()) EXP_kf_refresh_cached_exp(reference);
    // Cleared after the refresh, so an exception during the loop leaves the mark set and the part
    // is taken up again by the next call.
    store->SetInterpartExpressionsChanged(false);
  }
}

void EXP__set_uses_interpart_references(tag_t part, bool uses) {
  // Nothing happens for a tag that is not a live part; for a part without a store, one is created
  // to hold the flag.
  if (Kora::ESS_part* store = StoreOfPart(part)) store->uses_references_ = uses;
}

void LINK_CONTEXTS_reset() {
  // Clears without logging to undo, so the facts can't be brought back that way.
  ContextModel& model = Model();
  model.configurations.clear();
  model.xforms.clear();
  model.xform_parents.clear();
  model.curve_timestamps.clear();
  model.broken_specs.clear();
  model.timestamp_names.clear();
  model.smart_histories.clear();
  model.cached_interface_names.clear();
  // Destroys the stores, so pointers from EXP__ask_exp_part_of_part and its edit form must not be
  // used afterwards. The temporary names are left alone, and texts from TemporaryNameString remain
  // readable.
  model.containers.clear();
}
