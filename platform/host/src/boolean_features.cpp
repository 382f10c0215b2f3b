// Boolean features: their three parameter classes, the factory that makes them and the legacy
// booleans' removal of a group from their tools.
#include <kora/boolean_features.h>
#include <kora/bref.h>
#include <kora/cm_modelling.h>
#include <kora/error.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/groups.h>
#include <kora/rm.h>

#include <algorithm>
#include <set>

namespace Kora {

// The identifiers start at 0 and are handed by address to the registrants below.
// FREC_create_boolean_feature therefore treats 0 as no class.
OM::ClassIdentifier META_PARMSClassId = 0;
OM::ClassIdentifier BOOLEAN_COPY_BODIES_parmsClassId = 0;
OM::ClassIdentifier ModlFeature::BooleanParametersClassId = 0;
OM::AttributeId BOOLEAN_operands_parms::targetAttId, BOOLEAN_operands_parms::toolsAttId;

namespace {

// Identifier of the abstract operands class, used only in this file; both attribute descriptors
// point to it.
OM::ClassIdentifier g_operands = 0;

// The target is one tag and the tools a list of variable length. The number of entries must agree
// with the count of 2 given to the registration below.
const OM::AttributeDescriptor kOperands[] = {
    {&g_operands, &BOOLEAN_operands_parms::targetAttId, "target", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&BOOLEAN_operands_parms::target>},
    {&g_operands, &BOOLEAN_operands_parms::toolsAttId, "tools", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_VARIABLE,
     0, 0, OM::AccessMember<&BOOLEAN_operands_parms::tools>},
};

// The abstract parent of the three concrete classes. Static objects of one file are constructed in
// the order of their definitions, so this registrant has to stay above theirs.
OM::ClassRegistrant g_operands_r(OM::SchemaClassRegistration("Kora::FREC", "Kora::BOOLEAN_operands_parms", &g_operands,
                                                             "Kora::FREC_parms", OM_CLASS_FLAG_ABSTRACT, 2, kOperands,
                                                             nullptr, nullptr));

// Registers a concrete class with no attributes of its own: target and tools come from the
// abstract parent, and T supplies only construction and size.
template <class T>
OM::ClassRegistration Concrete(const char* name, OM::ClassIdentifier* id) {
  return OM::SchemaClassRegistration("Kora::FREC", name, id, "Kora::BOOLEAN_operands_parms", 0, 0, nullptr,
                                     OM::Object::CustomConstructObjectFunction<T>, OM::Object::SizeOfObjectFunction<T>);
}
OM::ClassRegistrant g_meta_r(Concrete<META_PARMS>("Kora::META_PARMS", &META_PARMSClassId));
OM::ClassRegistrant g_copy_r(Concrete<BOOLEAN_COPY_BODIES_parms>("Kora::BOOLEAN_COPY_BODIES_parms",
                                                                 &BOOLEAN_COPY_BODIES_parmsClassId));
OM::ClassRegistrant g_boolean_r(Concrete<ModlFeature::BooleanParameters>("Kora::ModlFeature::BooleanParameters",
                                                                         &ModlFeature::BooleanParametersClassId));

// Gives null both for a tag that is no feature and for a feature whose parameters are of another
// kind. The queries below turn that null into an empty answer, so they can be asked about any
// feature.
BOOLEAN_operands_parms* OperandsOf(tag_t feature) {
  return FREC_is_frec(feature) ? dynamic_cast<BOOLEAN_operands_parms*>(FREC_ask_parms_of_frec(feature)) : nullptr;
}

// Keeps the order of first appearance: appending 5, NULL_TAG, 7, 5 leaves 5, 7.
void AppendOnce(std::vector<tag_t>& list, tag_t tag) {
  if (tag != NULL_TAG && std::find(list.begin(), list.end(), tag) == list.end()) list.push_back(tag);
}

// Every group that holds the object, directly or through nesting; stored groups may nest in a
// cycle, so each is walked once.
void CollectHoldingGroups(tag_t object, std::set<tag_t>& holders) {
  for (tag_t group : RM_ask_holding_groups(object)) {
    // The insertion is also the visited mark. If A holds B and B holds A, the second meeting with
    // A inserts nothing and the recursion ends.
    if (holders.insert(group).second) CollectHoldingGroups(group, holders);
  }
}

// A template because one caller passes a set and the other a vector. A group that no boolean uses
// gets no entry, and the callers clear the map first.
template <class Groups>
void BooleansThroughGroups(const Groups& groups, std::map<tag_t, std::vector<tag_t>>& booleans) {
  for (tag_t group : groups) {
    std::vector<tag_t> users = FREC_ask_booleans_using_group_tool(group);
    if (!users.empty()) booleans[group] = std::move(users);
  }
}

}  // namespace

// Finds the group's position in a copy of the tools and removes one element there: group 9 in 4,
// 9, 6 goes by index 1. A null or absent group leaves the list as it is.
void META_PARMS::RemoveLegacyBooleanGroup(tag_t group) {
  const std::vector<tag_t> held = OM_ask_tags(this, toolsAttId);
  const auto it = std::find(held.begin(), held.end(), group);
  if (group == NULL_TAG || it == held.end()) return;
  OM_vremove_elems(this, toolsAttId, static_cast<int>(it - held.begin()), 1);
}

}  // namespace Kora

tag_t FREC_create_boolean_feature(tag_t part, const char* name, Kora::OM::ClassIdentifier parms_class, tag_t target,
                                  const std::vector<tag_t>& tools) {
  // The class is checked before anything is created, so a refused class leaves no half-made
  // feature behind.
  const bool boolean = parms_class != 0 && (OM_is_subclass(parms_class, Kora::META_PARMSClassId) ||
                                            OM_is_subclass(parms_class, Kora::BOOLEAN_COPY_BODIES_parmsClassId) ||
                                            OM_is_subclass(parms_class, Kora::ModlFeature::BooleanParametersClassId));
  if (!boolean) {
    ERROR_raise(__FILE__, __LINE__, BOOLEAN_ERR_BAD_CLASS, "Class %d is no boolean parameter class", parms_class);
  }
  // A boolean may be made without a target; the feature then gets an empty list rather than a list
  // holding NULL_TAG.
  const tag_t feature =
      FREC_create_feature(part, name, target == NULL_TAG ? std::vector<tag_t>{} : std::vector<tag_t>{target});
  Kora::OM::Object* parms = FREC_create_parms_of_class(feature, parms_class);
  OM_set_tag(parms, Kora::BOOLEAN_operands_parms::targetAttId, target);
  // Null tools are dropped with the order of the others kept. When none remain, the tools
  // attribute is not written at all.
  std::vector<tag_t> kept;
  for (tag_t t : tools) {
    if (t != NULL_TAG) kept.push_back(t);
  }
  if (!kept.empty())
    OM_set_tags(parms, Kora::BOOLEAN_operands_parms::toolsAttId, 0, static_cast<int>(kept.size()), kept.data());
  return feature;
}

std::vector<tag_t> FREC_ask_boolean_tools(tag_t feature) {
  const Kora::BOOLEAN_operands_parms* parms = Kora::OperandsOf(feature);
  return parms == nullptr ? std::vector<tag_t>{} : OM_ask_tags(parms, Kora::BOOLEAN_operands_parms::toolsAttId);
}

tag_t FREC_ask_boolean_target(tag_t feature) {
  const Kora::BOOLEAN_operands_parms* parms = Kora::OperandsOf(feature);
  return parms == nullptr ? NULL_TAG : parms->target;
}

// Lists the target's reference first, then those of the tools in stored order, each once. A body
// without a reference yields NULL_TAG, which AppendOnce drops.
std::vector<tag_t> FREC_ask_boolean_operand_brefs(tag_t feature) {
  std::vector<tag_t> brefs;
  const Kora::BOOLEAN_operands_parms* parms = Kora::OperandsOf(feature);
  if (parms == nullptr) return brefs;
  Kora::AppendOnce(brefs, BREF_ask_bref_of_eidbody(parms->target));
  for (tag_t tool : OM_ask_tags(parms, Kora::BOOLEAN_operands_parms::toolsAttId)) {
    // A group tool lends the boolean its bodies; the group's own operands are its members'.
    if (!RM_is_group(tool)) Kora::AppendOnce(brefs, BREF_ask_bref_of_eidbody(tool));
  }
  return brefs;
}

// Searches from the group back to its users, where FREC_ask_boolean_tools goes from the feature to
// its tools. A null tag or one without an object gives an empty list.
std::vector<tag_t> FREC_ask_booleans_using_group_tool(tag_t group) {
  std::vector<tag_t> users;
  const Kora::OM::Object* object = group != NULL_TAG ? TAG_ask_pointer_of_tag(group) : nullptr;
  if (object == nullptr) return users;
  for (Kora::OM::Object* feature : OM_ask_referencing_top_objects(object, Kora::FREC_featureClassId)) {
    // A feature may refer to the group for another reason, for instance with the group as its
    // target, so only those that list it among their tools count.
    const std::vector<tag_t> tools = FREC_ask_boolean_tools(feature->askTag());
    if (std::find(tools.begin(), tools.end(), group) != tools.end()) users.push_back(feature->askTag());
  }
  return users;
}

namespace {

// Every group that holds the reference's body at any level (none for a reference without a body).
std::set<tag_t> HoldersOfBodyOf(tag_t bref) {
  std::set<tag_t> holders;
  // Group membership is recorded for the body, not for the reference, so the body is looked up
  // first.
  const tag_t body = bref != NULL_TAG ? BREF_ask_qkeid_of_bref_tol(bref) : NULL_TAG;
  if (body != NULL_TAG) Kora::CollectHoldingGroups(body, holders);
  return holders;
}

}  // namespace

// The map is emptied first, so entries of an earlier call never mix with the new ones. A reference
// without a body leaves it empty.
void BREF_find_booleans_refering_bref_thro_groups(tag_t bref, std::map<tag_t, std::vector<tag_t>>& booleans) {
  booleans.clear();
  Kora::BooleansThroughGroups(HoldersOfBodyOf(bref), booleans);
}

// Limits the search to the given groups: if the body is held by 3, 5 and 8 and the caller passes 8
// and 9, only 8 is examined.
void BREF_find_booleans_refering_bref_thro_groups(tag_t bref, const std::vector<tag_t>& groups,
                                                  std::map<tag_t, std::vector<tag_t>>& booleans) {
  booleans.clear();
  const std::set<tag_t> holders = HoldersOfBodyOf(bref);
  std::vector<tag_t> through;
  for (tag_t group : groups) {
    if (holders.count(group) != 0) through.push_back(group);
  }
  Kora::BooleansThroughGroups(through, booleans);
}

// The cast of a null parameter pointer is null again, so a feature without parameters simply
// answers false.
bool FREC_is_a_meta_frec(tag_t feature) {
  return FREC_is_frec(feature) && dynamic_cast<Kora::META_PARMS*>(FREC_ask_parms_of_frec(feature)) != nullptr;
}
