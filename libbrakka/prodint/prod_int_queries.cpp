// The read side of the product-interface function interface: the interfaces of a part in file
// order, the interface publishing an object directly or through its containers, selectability,
// references, names and status texts, checksum entities and the sources of linked features.
#include <es_solids.h>
#include <groups.h>
#include <kora/checksum_stream.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/exp_names.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/l10n.h>
#include <kora/legacy_errors.h>
#include <kora/link_contexts.h>
#include <kora/link_source_states.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/qkmgr.h>
#include <kora/rdebug.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <links_feature_geometry.h>
#include <links_info_utils.h>
#include <links_query_relations.h>
#include <links_relation_records.h>
#include <prod_int.h>
#include <prod_int_messages.h>
#include <prod_int_objects.h>
#include <prod_int_switches.h>
#include <prod_int_usage.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "prod_int_internal.h"
#include "prodint/prod_int_function_helpers.h"

namespace Kora::ProdInt::Internal {

// Answers questions about published objects, starting from tags that callers may hold without
// knowing whether they are loaded or what they name. A tag is first turned into an interface
// object or null, and most queries then give a neutral value (null tag, empty text, unknown
// status) for null instead of failing. Lookups run two ways: through the members of a part's
// interface set, or backwards from an object to the interface objects referring to it, with its
// containers as the fallback. Nothing here publishes or removes an interface, though listing a
// part's interfaces first refreshes their attributes. Arrays handed to callers are SM memory that
// the caller frees.
bool IsLoadedObject(tag_t tag) {
  if (tag == NULL_TAG || !TAG_ask_tag_loaded(tag)) return false;
  // A tag can count as loaded while its object is still a stub without its data, so the stub test
  // has to follow before anything reads the object.
  return !OM_is_stub(TAG_ask_pointer_of_tag(tag));
}

FEATURE_RECORD* FeatureOf(tag_t tag) { return IsLoadedObject(tag) ? FREC_ask_record(tag) : nullptr; }

// Weaker than IsLoadedObject: a pointer is enough, so a stub still gets its part. Callers take
// NULL_TAG as "no part" and stop there.
tag_t PartOfLiveObject(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) return NULL_TAG;
  return PART_ask_part_of_object(object);
}

// Null covers a null or unloaded tag as well as an object of another class, so callers also use
// this as the test for "is this an interface".
InterfaceObject* InterfaceOf(tag_t tag) {
  if (!IsLoadedObject(tag)) return nullptr;
  return OM::TagToTypedPointer<InterfaceObject>(tag, InterfaceObjectClassId);
}

// A null set reads as empty, so callers can loop without a test. The vector is the caller's own
// copy, which lets the clean-up of a set remove members while it loops over them.
std::vector<tag_t> MembersOf(const InterfaceSet* set) {
  if (set == nullptr) return {};
  return set->ask_members();
}

}  // namespace Kora::ProdInt::Internal

namespace {

using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::InterfaceSet;
using Kora::ProdInt::Internal::InterfaceOf;
using Kora::ProdInt::Internal::IsLoadedObject;
using Kora::ProdInt::Internal::MembersOf;

// Because the unknown status doubles as "no filter", a caller cannot list just the interfaces
// whose status is unknown.
constexpr int kAnyStatus = PROD_INT_UNKNOWN_STATUS;
// 0 is free to mean "no filter" because a stored usage of 0 is read as output before it is
// compared.
constexpr int kAnyUsage = 0;
constexpr int kOutputUsage = 1;

// The members the filters keep, ordered by the sub-file ids of their tags. The sort is stable and
// keeps every member: two members may carry one id (objects merged in from another file keep the
// ids they had there until the part is saved), and dropping either would lose an interface.
std::vector<InterfaceObject*> SelectedMembers(tag_t part, int status, int usage) {
  std::vector<InterfaceObject*> kept;
  const InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part);
  if (set == nullptr) return kept;
  // The refresh has to come before the loop, so that the filters test the attributes it leaves
  // behind and not older ones.
  PROD_INT_update_attributes_from_part(part);
  for (tag_t member : MembersOf(set)) {
    InterfaceObject* object = InterfaceOf(member);
    if (object == nullptr) continue;
    // This compares the internal status, while PROD_INT_get_prod_int_tag_status answers from
    // GetProdIntStatus; the two are separate getters.
    if (status != kAnyStatus && object->GetInternalStatus() != status) continue;
    // An interface with no usage stored counts as output: a stored 0 becomes 1, so it passes a
    // filter of 1 and fails a filter of 2.
    const int stored_usage = object->GetInterfaceUsageType() == 0 ? kOutputUsage : object->GetInterfaceUsageType();
    if (usage != kAnyUsage && stored_usage != usage) continue;
    kept.push_back(object);
  }
  // With ids 7, 3, 7 in set order the result is 3, 7, 7, and the two sevens keep the order they
  // had in the set.
  std::stable_sort(kept.begin(), kept.end(), [](const InterfaceObject* a, const InterfaceObject* b) {
    return TAG_ask_sub_file_id_of_tag(TAG_ask_tag_of_pointer(a)) <
           TAG_ask_sub_file_id_of_tag(TAG_ask_tag_of_pointer(b));
  });
  return kept;
}

// Either output may be null, so a caller can ask for the count alone. An empty list gives a null
// array and allocates nothing; otherwise the caller owns the SM array.
void HandOut(const std::vector<tag_t>& tags, int* count, tag_t** array) {
  if (count != nullptr) *count = static_cast<int>(tags.size());
  if (array == nullptr) return;
  *array = nullptr;
  if (tags.empty()) return;
  *array = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
  std::copy(tags.begin(), tags.end(), *array);
}

// Record-manager objects and expressions may be published; other objects have no interface.
bool MayHaveInterface(tag_t object) {
  if (!IsLoadedObject(object)) return false;
  // Entities and expressions are told apart here because later steps treat them differently; this
  // test is wider than PROD_INT_can_be_product_interface, which also looks at the entity type.
  return RM_is_entity(object) || EXP_is_expression(object);
}

}  // namespace

void PROD_INT_ask_product_interface_tags(tag_t part, int status, int usage, int* count, tag_t** array) {
  // Both outputs are cleared before the lookup starts, so they never hold a caller's old values
  // while it runs.
  if (count != nullptr) *count = 0;
  if (array != nullptr) *array = nullptr;
  std::vector<tag_t> tags;
  for (InterfaceObject* object : SelectedMembers(part, status, usage)) tags.push_back(TAG_ask_tag_of_pointer(object));
  HandOut(tags, count, array);
}

void PROD_INT_ask_interface_qv_tags_of_part(tag_t part, int status, int usage, int* count, tag_t** array) {
  if (count != nullptr) *count = 0;
  if (array != nullptr) *array = nullptr;
  std::vector<tag_t> tags;
  for (InterfaceObject* object : SelectedMembers(part, status, usage)) {
    // An interface without a published object is left out, so this list can be shorter than the
    // one of interface tags for the same filters, and positions in the two need not match.
    if (object->GetQvTag() != NULL_TAG) tags.push_back(object->GetQvTag());
  }
  HandOut(tags, count, array);
}

// Tries the answers from strongest to weakest: the interface owning an internal extract, the one
// publishing the object itself, the one whose extract feature it is, then one publishing a
// container. The last two count only with search_containers. A null set means the set of the
// object's own part.
tag_t PROD_INT_get_product_interface_of_tag(tag_t object, bool search_containers, Kora::ProdInt::InterfaceSet* set,
                                            std::map<tag_t, tag_t>* owner_cache) {
  if (!MayHaveInterface(object)) return NULL_TAG;
  if (FREC_is_frec(object)) {
    // An internal extract names its interface in its own record, so this answer needs no set and
    // is given even when search_containers is false.
    if (const tag_t owner = PROD_INT_get_prod_int_from_internal_extract(object); owner != NULL_TAG) return owner;
  }
  if (set == nullptr) set = PROD_INT_get_product_interface_set_of_object(object);
  if (set == nullptr) return NULL_TAG;
  // An interface holds some objects in another form (an old sketch as its feature).
  const tag_t published = Kora::ProdInt::StoredQvTagOf(object);
  // The first match by extract feature is only remembered, because a later member may publish the
  // object directly and must win. If A holds the object as its extract and B publishes it, B is
  // returned; without B, A is returned, and only when containers are searched.
  tag_t of_extract = NULL_TAG;
  for (tag_t member : MembersOf(set)) {
    const InterfaceObject* interface_object = InterfaceOf(member);
    if (interface_object == nullptr) continue;
    if (interface_object->GetQvTag() == published) return member;
    if (of_extract == NULL_TAG && interface_object->GetExtractFeatureTag() == object) of_extract = member;
  }
  if (!search_containers) return NULL_TAG;
  if (of_extract != NULL_TAG) return of_extract;
  tag_t* containers = nullptr;
  const int count = PROD_INT_ask_containers_of_object(object, &containers, true, owner_cache);
  tag_t found = NULL_TAG;
  // Containers are looked up in the same set and with the container search off, so this call does
  // not recurse further outwards. The first hit ends the loop, and the array is freed afterwards
  // in either case.
  for (int i = 0; i < count && found == NULL_TAG; ++i)
    found = PROD_INT_get_product_interface_of_tag(containers[i], false, set, nullptr);
  SM_free(containers);
  return found;
}

// Works backwards from the object to the interface objects that refer to it, so no interface set
// is needed and interfaces without a selectable status are passed over.
tag_t PROD_INT_find_selectable_product_interface_of_tag(tag_t object, bool search_containers) {
  if (!IsLoadedObject(object)) return NULL_TAG;
  // Just entities can be stored in another form; an expression is looked up under its own tag.
  const tag_t published = RM_is_entity(object) ? Kora::ProdInt::StoredQvTagOf(object) : object;
  std::vector<tag_t> selectable;
  for (Kora::OM::Object* referrer :
       OM_ask_referencing_top_objects(TAG_ask_pointer_of_tag(published), Kora::ProdInt::InterfaceObjectClassId)) {
    auto* interface_object = dynamic_cast<InterfaceObject*>(referrer);
    if (interface_object == nullptr || !interface_object->HasSelectableStatus()) continue;
    // A referrer need not publish the object; it may hold it in another role, such as its extract.
    // The publisher is returned at once, and the others are kept as a fallback for a container
    // search.
    if (interface_object->GetQvTag() == published) return TAG_ask_tag_of_pointer(interface_object);
    selectable.push_back(TAG_ask_tag_of_pointer(interface_object));
  }
  if (!search_containers) return NULL_TAG;
  if (!selectable.empty()) return selectable.front();
  tag_t* containers = nullptr;
  const int count = PROD_INT_ask_containers_of_object(object, &containers, true, nullptr);
  tag_t found = NULL_TAG;
  // The inner call has the container search off, so a container counts only when a selectable
  // interface publishes it directly.
  for (int i = 0; i < count && found == NULL_TAG; ++i)
    found = PROD_INT_find_selectable_product_interface_of_tag(containers[i], false);
  SM_free(containers);
  return found;
}

// Answers true unless a restriction really applies, so an object that could never be published
// stays selectable. Null tags are the exception and give false.
bool PROD_INT_is_prod_int_selectable(tag_t part, tag_t object) {
  if (part == NULL_TAG || object == NULL_TAG) return false;
  // A sketch feature stands for its sketch. The swap comes before the publishable check: the
  // feature itself is never publishable, so checking it first would let every unpublished sketch
  // through its feature.
  if (FREC_is_frec(object)) {
    const Kora::OM::Object* parms = FREC_ask_parms_of_frec(object);
    if (parms != nullptr && parms->IsOfClass(Kora::SKETCH_PARMSClassId) &&
        SKETCH_ask_sketch_of_feature(object) != NULL_TAG) {
      object = SKETCH_ask_sketch_of_feature(object);
    }
  }
  if (!PROD_INT_can_be_product_interface(object)) return true;
  const InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part);
  // Just the setting 2 restricts selection. With any other value, no set, or the bypass flag on,
  // the interfaces are not even searched.
  if (set == nullptr || PROD_INT_get_prod_int_rule_bypass_flag() || set->GetLINKRASetting() != 2) return true;
  // A failed search gives NULL_TAG, which InterfaceOf turns into null, so an unpublished object
  // ends as not selectable.
  const InterfaceObject* found = InterfaceOf(PROD_INT_find_selectable_product_interface_of_tag(object, true));
  if (found == nullptr) return false;
  const int usage = found->GetInterfaceUsageType();
  // Usage 0 is accepted as output here too, matching the filter in SelectedMembers; the two places
  // must change together.
  return usage == 0 || usage == kOutputUsage;
}

bool PROD_INT_can_be_product_interface(tag_t object) {
  if (!IsLoadedObject(object)) return false;
  // Outside the entities, expressions are the one kind that can be published.
  if (!RM_is_entity(object)) return EXP_is_expression(object);
  int type = 0;
  int subtype = 0;
  RM_ask_entity_type_and_subtype(object, &type, &subtype);
  // The type alone decides; the subtype is fetched because the call returns both.
  switch (type) {
    case 2:
    case 3:
    case 5:
    case 6:
    case 9:
    case 45:
    case 70:
    case 71:
    case 134:
    case 196:
    case 197:
    case 221:
      return true;
    default:
      // A feature only when it is a curve feature.
      return FREC_is_frec(object) && Kora::Assy::Linkra::QueryFeatureGeometry::IsCurveFeature(object);
  }
}

// Asks in three steps and stops at the first yes: objects in the session, linked mirror data, then
// data management. The last step runs only for a published interface and can be skipped by the
// caller. Removal and clean-up rely on the answer to decide whether an interface may be deleted.
bool PROD_INT_is_referenced(tag_t interface_object, bool skip_data_management) {
  if (interface_object == NULL_TAG) return false;
  {
    Kora::OM::Set* referencers = static_cast<Kora::OM::Set*>(OM_create_object(Kora::OM::SetClassId));
    bool in_session = Kora::Assy::Linkra::InfoUtils::AskWhereReferencedInSession(interface_object, referencers, true,
                                                                                 true, true, false, false, true);
    // The interface set holding the interface and interface objects referring to what it publishes
    // are no users of it.
    if (in_session) {
      const std::vector<tag_t> members = referencers->Members();
      // One member that is neither an interface nor an interface set makes the answer yes.
      // Referencers consisting of the owning set and another interface give no; add a linked
      // feature and it becomes yes.
      in_session = std::any_of(members.begin(), members.end(), [](tag_t m) {
        return InterfaceOf(m) == nullptr &&
               Kora::OM::TagToTypedPointer<>(m, Kora::ProdInt::InterfaceSetClassId) == nullptr;
      });
    }
    // The set is scratch storage made above, so it is deleted before the early return as well as
    // before the later steps.
    OM_delete_object(referencers);
    if (in_session) return true;
  }
  // A linked mirror feature holds the interface it mirrors through in its own data.
  if (!Kora::Part::LinkedMirrorData::Referencing(interface_object).empty()) return true;
  InterfaceObject* object = InterfaceOf(interface_object);
  if (skip_data_management || object == nullptr || !object->IsPublished()) return false;
  QKMGR__qj_queried_part_feature_output_s* references = nullptr;
  // Just the yes or no is used. The records are freed before returning whatever the answer was.
  const bool referenced = Kora::Assy::Linkra::InfoUtils::GetVaultaraReferences(
      {}, PART_ask_part_of_object(interface_object), interface_object, &references);
  Kora::Assy::Linkra::InfoUtils::FreeVaultaraReferences(&references);
  return referenced;
}

// NULL_TAG can mean that the tag names no interface or that the interface holds no object; a
// caller who must tell them apart has to test the tag separately.
tag_t PROD_INT_ask_qv_tag(tag_t interface_object) {
  const InterfaceObject* object = InterfaceOf(interface_object);
  return object == nullptr ? NULL_TAG : object->GetQvTag();
}

const char* PROD_INT_ask_tag_name(tag_t interface_object) {
  const InterfaceObject* object = InterfaceOf(interface_object);
  return object == nullptr ? "" : object->GetName();
}

const char* PROD_INT_ask_tag_type_string(tag_t interface_object) {
  const InterfaceObject* object = InterfaceOf(interface_object);
  return object == nullptr ? "" : object->GetType();
}

Kora::UString PROD_INT_ask_tag_usage_type_string(tag_t interface_object) {
  const InterfaceObject* object = InterfaceOf(interface_object);
  if (object == nullptr) return Kora::System::L10N::Localize("prod_int", "", "");
  return PROD_INT_ConvertIndexToUsageTypeString(object->GetInterfaceUsageType());
}

PROD_INT_status_t PROD_INT_get_prod_int_tag_status(tag_t interface_object) {
  InterfaceObject* object = InterfaceOf(interface_object);
  return object == nullptr ? PROD_INT_UNKNOWN_STATUS : static_cast<PROD_INT_status_t>(object->GetProdIntStatus());
}

const char* PROD_INT_ask_status_text(int status) {
  struct Text {
    const char* key;
    const char* text;
  };
  // The position in the table is the status value, so the order must follow the enum. The last
  // entry, index 8, is the fallback; a status added before it means changing that index and both
  // array sizes.
  static constexpr std::array<Text, 9> kTexts{{{"ActivePIStatus", "Active"},
                                               {"SuppressedPIStatus", "Suppressed"},
                                               {"ModeledAwayPIStatus", "Modeled away"},
                                               {"DeletedPIStatus", "Deleted"},
                                               {"OrderSuppressedPIStatus", "Order Suppressed"},
                                               {"RemovedPIStatus", "Removed"},
                                               {"OrphanPIStatus", "Orphan"},
                                               {"OutOfDatePIStatus", "Out of Date"},
                                               {"UnknownPIStatus", "Unknown"}}};
  // Localised once per process; the texts live as long as the process.
  static const std::array<std::string, 9> localised = [] {
    // The texts are copied into strings because the localised string is a temporary, and its
    // characters are gone once the statement ends.
    std::array<std::string, 9> texts;
    for (size_t i = 0; i < kTexts.size(); ++i)
      texts[i] = Kora::System::L10N::Localize("prod_int", kTexts[i].key, kTexts[i].text, "").c_str();
    return texts;
  }();
  // The range is checked before the cast to size_t, since a negative status would otherwise turn
  // into a huge index.
  if (status >= PROD_INT_ACTIVE && status <= PROD_INT_OUT_OF_DATE)
    return localised[static_cast<size_t>(status)].c_str();
  // The debug flag controls just the log line; the fallback text is returned either way.
  if (RDEBUG_ask_flag("PROD_INT_general_debug", 1) != 0)
    SYSLOG_write("Error: Unknown product interface object status, check enum definition!\n");
  return localised[8].c_str();
}

const char* PROD_INT_get_prod_int_tag_status_string(tag_t interface_object) {
  return PROD_INT_ask_status_text(PROD_INT_get_prod_int_tag_status(interface_object));
}

tag_t PROD_INT_ask_extract_feature_tag(tag_t interface_object, bool include_driven_expression) {
  const InterfaceObject* object = InterfaceOf(interface_object);
  if (object == nullptr) return NULL_TAG;
  // The extract of an expression interface is held back unless the caller asks for it. Removal
  // does ask, so an expression interface with a copy of its own is treated like a geometric one.
  if (object->IsExpressionType() && !include_driven_expression) return NULL_TAG;
  return object->GetExtractFeatureTag();
}

// The feature record names the interface it is the internal extract of. A record that names none
// is no internal extract, even while an interface still refers to it: the interface let go of it
// (it is being deleted, or the copy was released) and the feature is the part's own from then on.
tag_t PROD_INT_get_prod_int_from_internal_extract(tag_t feature) {
  if (!IsLoadedObject(feature)) return NULL_TAG;
  const Kora::FEATURE_RECORD* record = FREC_ask_record(feature);
  if (record == nullptr) return NULL_TAG;
  // The recorded tag counts only while it resolves to a loaded interface; a tag naming anything
  // else gives the same answer as no tag.
  return InterfaceOf(record->GetProdIntObjectTag()) != nullptr ? record->GetProdIntObjectTag() : NULL_TAG;
}

namespace {

// The bodies the bodies-of-feature rule collects from a feature: its live, awake bodies. Body
// references are not asked: they keep consumed and asleep bodies, and a feature may hold its bodies
// without any.
std::vector<tag_t> BodiesOfFeature(tag_t feature) { return Kora::SI::SCBodyFindCollectedBodiesFromQkeids(feature); }

// Adds the bodies behind an object: those a feature collects, those inside a group, or the one a
// face or edge lies on. Expressions and other entities add nothing. It appends without looking for
// tags already in the list.
void AppendRelated(tag_t object, std::vector<tag_t>& to) {
  if (!IsLoadedObject(object) || !RM_is_entity(object)) return;
  if (FREC_is_frec(object)) {
    for (tag_t body : BodiesOfFeature(object)) to.push_back(body);
  } else if (RM_is_group(object)) {
    // What the group-bodies rule collects: each body once, however many nested groups hold it.
    std::set<tag_t> bodies;
    // The std::set removes repeats and also puts the group's bodies in ascending tag order.
    GROUPAskNestedAndDirectMembersWithFilter(object, Kora::SI::IsEntityValidForGroupBodiesRule, bodies);
    to.insert(to.end(), bodies.begin(), bodies.end());
  } else if (ES_solid_is_a_face(object) || ES_solid_is_a_edge(object)) {
    tag_t body = NULL_TAG;
    ES_solid_ask_body(object, &body);
    if (body != NULL_TAG) to.push_back(body);
  }
}

}  // namespace

// Appends to both lists without clearing them. In each, the object itself comes first and its
// related bodies follow. The two halves are independent, so an interface without an extract still
// fills the published list.
void PROD_INT_ask_checksum_entities(tag_t interface_object, std::vector<tag_t>& published,
                                    std::vector<tag_t>& extract) {
  const InterfaceObject* object = InterfaceOf(interface_object);
  if (object == nullptr) return;
  if (object->GetQvTag() != NULL_TAG) {
    published.push_back(object->GetQvTag());
    AppendRelated(object->GetQvTag(), published);
  }
  if (object->GetExtractFeatureTag() != NULL_TAG) {
    extract.push_back(object->GetExtractFeatureTag());
    AppendRelated(object->GetExtractFeatureTag(), extract);
  }
}

namespace {

// The internal extract feature that made the object; 0 when another feature (or none) did.
tag_t InternalExtractOwning(tag_t object) {
  if (!IsLoadedObject(object)) return NULL_TAG;
  const tag_t part = PART_ask_part_of_object(object);
  // Parents are asked only in a fully loaded part. In a partially loaded one the object counts as
  // having no internal extract, so PROD_INT_get_linked_source treats it as an ordinary source.
  if (part == NULL_TAG || PART_partially_loaded(part)) return NULL_TAG;
  // Both slots start as NULL_TAG so that one the call does not fill is skipped. The first parent
  // that is an internal extract wins.
  tag_t parents[2] = {NULL_TAG, NULL_TAG};
  MODL_ask_parent_frec(object, parents);
  for (tag_t feature : parents) {
    if (feature != NULL_TAG && PROD_INT_get_prod_int_from_internal_extract(feature) != NULL_TAG) return feature;
  }
  return NULL_TAG;
}

// What an internal extract feature outputs: its bodies, else its curves and then its points.
std::vector<tag_t> OutputsOf(tag_t feature) {
  std::vector<tag_t> outputs = BodiesOfFeature(feature);
  // Bodies take precedence: curves and points are collected only for a feature that has no bodies.
  if (!outputs.empty()) return outputs;
  int count = 0;
  tag_t* curves = nullptr;
  FREC_collect_all_dcurve(feature, &count, &curves);
  // The tags are copied into the vector before the SM array they came from is freed.
  outputs.assign(curves, curves + count);
  SM_free(curves);
  for (tag_t object : FREC_ask_bodies(feature)) {
    if (RM_is_entity(object) && RM_ask_entity_type(object) == 2) outputs.push_back(object);
  }
  return outputs;
}

}  // namespace

// Replaces sources made by an internal extract with the extract feature itself. If no recorded
// source comes from one, the recorded sources are simply added to the caller's set; if one does,
// the set is emptied and built anew.
void PROD_INT_get_linked_source(tag_t linked_feature, std::set<tag_t>& sources) {
  if (linked_feature == NULL_TAG) return;
  const std::vector<tag_t> recorded = IP_ask_link_sources(linked_feature, true);
  sources.insert(recorded.begin(), recorded.end());
  tag_t extract = NULL_TAG;
  for (tag_t source : recorded) {
    if ((extract = InternalExtractOwning(source)) != NULL_TAG) break;
  }
  if (extract == NULL_TAG) return;
  sources.clear();
  sources.insert(extract);
  const std::vector<tag_t> outputs = OutputsOf(extract);
  // Take sources b1, b2 and c, where extract E owns b1, b2 has no owner but is among the outputs
  // of E, and c is neither. The result is E and c: b1 is replaced by its owner, and b2 is dropped
  // because E already stands for it.
  for (tag_t source : recorded) {
    const tag_t owner = InternalExtractOwning(source);
    if (owner != NULL_TAG) {
      // Reported only while the host checks itself; the source's feature goes in all the same.
      if (owner != extract && MACH__checking_level > 0) {
        ERROR_report_assertion(__FILE__, __LINE__,
                               "The feature %u owns the source entity %u is not the internal extract. We need to "
                               "study the case",
                               owner, source);
      }
      sources.insert(owner);
    } else if (std::find(outputs.begin(), outputs.end(), source) == outputs.end()) {
      sources.insert(source);
    }
  }
}

int PROD_INT_collect_fully_loaded_parts(std::set<tag_t>* parts) {
  if (parts == nullptr) return 0;
  // Earlier contents are dropped, so the returned count is exactly the number of fully loaded
  // parts in the set.
  parts->clear();
  for (tag_t part : PART_ask_parts()) {
    if (!PART_partially_loaded(part)) parts->insert(part);
  }
  return static_cast<int>(parts->size());
}

// Returns true on every path, even for null arguments, so the result does not tell whether a part
// was added. The set is not cleared, which lets repeated calls gather parts.
bool PROD_INT_collect_loaded_part_of_part_occ(tag_t part_occurrence, std::set<tag_t>* parts) {
  if (part_occurrence == NULL_TAG || parts == nullptr) return true;
  const tag_t part = OCC_ask_part_of_part_occ(part_occurrence);
  if (part != NULL_TAG && PART_is_part(part) && TAG_ask_tag_loaded(part)) parts->insert(part);
  return true;
}

namespace {

// Every text becomes a std::string, so the format may hold nothing but %s, one for each text, and
// no text may be a null pointer.
template <class... Texts>
std::string Format(const char* format, const Texts&... texts) {
  // The first pass measures and the second writes. "%s (%s)" with "a" and "b" measures 5, and the
  // extra byte in the second call is the string's own terminator.
  const int n = std::snprintf(nullptr, 0, format, std::string(texts).c_str()...);
  std::string out(static_cast<size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, format, std::string(texts).c_str()...);
  return out;
}

// Takes over a new SM text (null allowed) as a string.
std::string Taken(char* text) {
  // The copy is made before the free; afterwards the caller's pointer must not be used again.
  std::string out = text != nullptr ? text : "";
  SM_free(text);
  return out;
}

std::string Legacy(const char* text) {
  // The translation has to fit 512 bytes including its end. Returning a std::string copies it out
  // before this local buffer disappears.
  char translated[512];
  nat110(text, translated, sizeof translated);
  return translated;
}

// One line of the where-referenced text: " part (context, load status)::entity (link type, status)".
std::string LineOf(const Kora::Assy::Linkra::InfoRelation* relation) {
  // A relation of another kind has no entity and no context, so it is printed with a blank entity
  // name and the short part text.
  const auto* entity = dynamic_cast<const Kora::Assy::Linkra::InfoPartEntityRelation*>(relation);
  std::string entity_name = entity != nullptr ? Taken(entity->GetPartEntityName()) : "";
  if (entity_name.empty()) entity_name = " ";
  const std::string entity_text =
      Format("%s (%s, %s)", entity_name, Taken(relation->GetLinkType(true)), Taken(relation->GetRelationStatus(true)));
  const std::string load = Legacy(relation->GetLoadStatusString());
  const std::string context = entity != nullptr ? Taken(entity->GetContextAssemblyAndArrangementNames()) : "";
  const std::string part = Taken(relation->GetPartName());
  // A relation without a context assembly names it by a single blank.
  const bool no_context = context.find_first_not_of(' ') == std::string::npos;
  // With part p, load status L, entity e, link type t and status s, the line is " p (L)::e (t,
  // s)"; with context c it becomes " p (c, L)::e (t, s)".
  const std::string part_text =
      no_context ? Format("%s (%s)", part, load) : Format("%s (%s, %s)", part, context, load);
  return Format(" %s::%s", part_text, entity_text);
}

}  // namespace

// Gives one text per interface at the same index as the input. Entries that name no interface or a
// deleted one stay null but still count, so callers must test each text before using it. The texts
// and the array holding them are SM memory.
void PROD_INT_ask_referencing_objects(const std::vector<tag_t>& interfaces, int* count, char*** texts) {
  if (count == nullptr || texts == nullptr || interfaces.empty()) {
    if (count != nullptr) *count = 0;
    if (texts != nullptr) *texts = nullptr;
    return;
  }
  *count = static_cast<int>(interfaces.size());
  *texts = static_cast<char**>(SM_alloc(sizeof(char*) * interfaces.size()));
  const std::string has_references = Legacy("has references in the following parts:");
  const std::string no_references =
      Kora::System::L10N::Localize("prod_int", "has no references.", "has no references.").c_str();
  for (size_t i = 0; i < interfaces.size(); ++i) {
    (*texts)[i] = nullptr;
    InterfaceObject* object = InterfaceOf(interfaces[i]);
    if (object == nullptr || object->GetProdIntStatus() == PROD_INT_DELETED_FROM_PART) continue;
    const std::string comments = object->GetUserComments();
    const std::string status = PROD_INT_ask_status_text(object->GetProdIntStatus());
    const std::string header = comments.empty()
                                   ? Format("%s (%s, %s)", object->GetName(), object->GetType(), status)
                                   : Format("%s (%s, %s, %s)", object->GetName(), object->GetType(), status, comments);
    // A set of strings merges relations that print alike and sorts the lines, so the text does not
    // depend on the order in which relations are found.
    std::set<std::string> lines;
    // The query takes a set of objects, so the single interface is wrapped in a temporary one,
    // which is deleted once the query is done.
    Kora::OM::Set* objects = static_cast<Kora::OM::Set*>(OM_create_object(Kora::OM::SetClassId));
    objects->Insert(interfaces[i]);
    Kora::Assy::Linkra::QueryRelations::SetVector sets;
    Kora::Assy::Linkra::QueryRelations::GetReferences({}, objects, sets);
    OM_delete_object(objects);
    for (Kora::Assy::Linkra::InfoRelationSet* set : sets) {
      Kora::Assy::Linkra::RelationVector::const_iterator begin, end;
      // The iterators are used only when relations were reported. The lines are plain strings by
      // the time the relation set is deleted, so they outlive it.
      if (set != nullptr && set->GetRelations(&begin, &end) > 0) {
        for (auto it = begin; it != end; ++it) lines.insert(LineOf(*it));
      }
      delete set;
    }
    std::string text;
    if (lines.empty()) {
      text = Format("%s %s", header, no_references);
    } else {
      // Each line begins with a blank, so two blanks follow the colon and each later comma. Two
      // references read as header, phrase, first line, comma, second line.
      text = Format(" %s %s", Format("%s %s", header, has_references), *lines.begin());
      for (auto it = std::next(lines.begin()); it != lines.end(); ++it) text = Format("%s, %s", text, *it);
    }
    (*texts)[i] = SM_string_copy(text.c_str());
  }
}

// The answer is the first response that is not "allowed", in array order: a warning ahead of a
// prevention returns the warning, and the later object is not checked.
PROD_INT_response_t PROD_INT_check_for_geometry_rule_violation(int count, const tag_t* objects, bool mating,
                                                               bool load_source) {
  if (count < 1 || objects == nullptr) return PROD_INT_RESPONSE_ALLOWED;
  for (int i = 0; i < count; ++i) {
    // A null tag is skipped and the rest are still checked, whereas PROD_INT_check_rule_violation
    // stops at the first null.
    if (objects[i] == NULL_TAG) continue;
    const PROD_INT_response_t response = PROD_INT_check_tag_rule_violation(objects[i], mating, load_source);
    if (response != PROD_INT_RESPONSE_ALLOWED) return response;
  }
  return PROD_INT_RESPONSE_ALLOWED;
}

namespace {

// The expression error data name what a refusal is about before the code is answered.
int Refuse(int code, const Kora::UString& name, tag_t part) {
  EXP_set_error_data(name, part);
  return code;
}

}  // namespace

// Returns 0 when the name may be used, otherwise the code of the first check that fails. Each
// refusal also records the name and part in the expression error data, so the order of the checks
// decides what the user is told.
int PROD_INT_validate_expression_name(const Kora::ESS_part* store, const Kora::EXP_generic* expression,
                                      const Kora::UString& name) {
  const tag_t part = store != nullptr ? store->AskPart() : NULL_TAG;
  // The check makes no exception for the expression being renamed; whichever expression is found
  // under the name causes the refusal.
  if (EXP_generic_ask_exp_of_var(part, name.c_str()) != NULL_TAG) return Refuse(EXP_ERR_NAME_IN_USE, name, part);
  if (!EXP_is_valid_var_name_for_creation(part, name)) return Refuse(EXP_ERR_BAD_NAME, name, part);
  // Without an expression, as when a new one is to be named, the two checks on the name itself are
  // enough; the rest concern an existing expression.
  if (expression == nullptr) return 0;
  const tag_t tag = TAG_ask_tag_of_pointer(expression);
  const Kora::UString lhs = expression->GetLHS();
  // This looks at the name the expression has now, not the wanted one, so the error data carry the
  // present name.
  if (EXP__is_foreign_name(lhs.c_str())) return Refuse(EXP_ERR_FOREIGN_NAME, lhs, part);
  if (EXP_ask_measurement_of_name(tag, name.c_str()) != NULL_TAG)
    return Refuse(EXP_ERR_MEASUREMENT_NAME_IN_USE, name, part);
  if (EXP_ask_rule_attribute_of_name(tag, name.c_str()) != NULL_TAG)
    return Refuse(EXP_ERR_RULE_ATTRIBUTE_NAME_IN_USE, name, part);
  // A cached expression is refused whatever the new name is. Coming last, this check lets a clash
  // over the wanted name be reported first.
  if (expression->IsOfClass(Kora::EXP_cached_expressionClassId)) return Refuse(EXP_ERR_CACHED_EXPRESSION, lhs, part);
  return 0;
}
