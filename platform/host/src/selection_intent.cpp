// Selection intent: collectors, sorted collectors, collector uses, sections and tracks, and the
// selection of a feature's parameter object.
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/optional_attributes.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>

#include <algorithm>
#include <string>

#include "tag_list_objects.h"

namespace Kora {

// Stores the inputs of features as small objects that each hold a list of tags. A section lists
// collector uses, a use holds one sorted collector, and that lists curves; a plain collector lists
// its objects directly. They are built from the inside out, because creating a use checks its
// collector and creating a section checks its uses. Functions that tolerate a wrong tag look it up
// with Live, and those that insist on the class use Need, which raises. Rule types and the object
// mode are kept beside the lists as optional attributes.
OM::ClassIdentifier SC_collectorClassId = 0;
OM::ClassIdentifier SC_sorted_collectorClassId = 0;
OM::ClassIdentifier SC_collector_useClassId = 0;
OM::ClassIdentifier SC_sectionClassId = 0;
OM::ClassIdentifier SC_trackClassId = 0;

namespace {

using Host::TagListObject;

// The lists share one C++ member, so the attribute id decides which class's list a call means; an
// id must be used with objects of its own class.
OM::AttributeId g_collector_objects, g_sorted_curves, g_use_collector, g_section_uses, g_track_eref;
OM::AttributeId g_section_distance, g_section_chaining, g_section_angle;

// A section also keeps the tolerances it was built to: how near its curves must meet to chain, and
// the distance and angle within which it takes what its rules find.
class SectionObject : public TagListObject {
 public:
  using TagListObject::TagListObject;
  // The tolerances stay 0 in a section made by SC_create_section; SC_sectionFactory::object writes
  // them after creation.
  double distance_tolerance = 0.0;
  double chaining_tolerance = 0.0;
  double angle_tolerance = 0.0;
};

// Each selection-intent class holds one list of tags: what it collects, or what it is made of.
#define KORA_SC_CLASS(cls, attribute, attribute_name)                                                          \
  const OM::AttributeDescriptor k##cls##Attributes[] = {                                                       \
      {&cls##ClassId, &attribute, attribute_name, nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, 0, \
       OM::AccessMember<&TagListObject::members>},                                                             \
  };                                                                                                           \
  OM::ClassRegistrant g_##cls(OM::SchemaClassRegistration(                                                     \
      "Kora::SC", "Kora::" #cls, &cls##ClassId, "Kora::OM::TaggedObject", 0, 1, k##cls##Attributes,            \
      OM::Object::CustomConstructObjectFunction<TagListObject>, OM::Object::SizeOfObjectFunction<TagListObject>));
// SC_section is registered by hand further down, since it has three more attributes and a C++ type
// of its own.
KORA_SC_CLASS(SC_collector, g_collector_objects, "objects")
KORA_SC_CLASS(SC_sorted_collector, g_sorted_curves, "curves")
KORA_SC_CLASS(SC_collector_use, g_use_collector, "collector")
KORA_SC_CLASS(SC_track, g_track_eref, "edge_reference")
#undef KORA_SC_CLASS

const OM::AttributeDescriptor kSC_sectionAttributes[] = {
    {&SC_sectionClassId, &g_section_uses, "uses", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, 0,
     OM::AccessMember<&TagListObject::members>},
    {&SC_sectionClassId, &g_section_distance, "distance_tolerance", nullptr, nullptr, 2, OM_ATT_REAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&SectionObject::distance_tolerance>},
    {&SC_sectionClassId, &g_section_chaining, "chaining_tolerance", nullptr, nullptr, 3, OM_ATT_REAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&SectionObject::chaining_tolerance>},
    {&SC_sectionClassId, &g_section_angle, "angle_tolerance", nullptr, nullptr, 4, OM_ATT_REAL, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&SectionObject::angle_tolerance>},
};
// The 4 counts the rows above, and the construct and size functions must name SectionObject, not
// its base, to make room for the tolerances.
OM::ClassRegistrant g_SC_section(OM::SchemaClassRegistration(
    "Kora::SC", "Kora::SC_section", &SC_sectionClassId, "Kora::OM::TaggedObject", 0, 4, kSC_sectionAttributes,
    OM::Object::CustomConstructObjectFunction<SectionObject>, OM::Object::SizeOfObjectFunction<SectionObject>));

// Answers null alike for the null tag, a tag without an object and an object of another class.
OM::Object* Live(tag_t tag, OM::ClassIdentifier class_id) {
  OM::Object* object = tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(class_id) ? object : nullptr;
}

// The strict form of Live: what names the expected kind in the error, and the result is never null
// for the caller.
OM::Object* Need(tag_t tag, OM::ClassIdentifier class_id, const char* what) {
  OM::Object* object = Live(tag, class_id);
  if (object == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_WRONG_CLASS, "Tag %u is no %s", tag, what);
  return object;
}

}  // namespace
}  // namespace Kora

using namespace Kora;

tag_t SC_create_collector(tag_t part, const std::vector<tag_t>& objects) {
  return Host::MakeTagListObject(SC_collectorClassId, part, g_collector_objects, objects);
}

tag_t SC_create_sorted_collector(tag_t part, const std::vector<tag_t>& curves) {
  return Host::MakeTagListObject(SC_sorted_collectorClassId, part, g_sorted_curves, curves);
}

// Accepts either kind of collector. Any other tag gives an empty list, the same answer as a
// collector holding nothing.
std::vector<tag_t> SC_ask_collected_objects(tag_t collector) {
  if (const OM::Object* object = Live(collector, SC_collectorClassId)) return OM_ask_tags(object, g_collector_objects);
  if (const OM::Object* object = Live(collector, SC_sorted_collectorClassId))
    return OM_ask_tags(object, g_sorted_curves);
  return {};
}

void SC_set_collected_objects(tag_t collector, const std::vector<tag_t>& objects) {
  OM::Object* object = Live(collector, SC_collectorClassId);
  // Kept as a pointer so that the lines below write to the list of whichever class was found.
  const OM::AttributeId* attribute = &g_collector_objects;
  if (object == nullptr) {
    object = Need(collector, SC_sorted_collectorClassId, "collector");
    attribute = &g_sorted_curves;
  }
  // Emptied first so that no old tail remains: replacing 1, 2, 3 by 4 leaves just 4, not 4, 2, 3.
  OM_vset_array_length(object, *attribute, 0, 0);
  if (!objects.empty()) OM_set_tags(object, *attribute, 0, static_cast<int>(objects.size()), objects.data());
}

// Takes no part, because the use goes into the part that owns its collector.
tag_t SC_create_collector_use(tag_t sorted_collector) {
  const OM::Object* collector = Need(sorted_collector, SC_sorted_collectorClassId, "sorted collector");
  return Host::MakeTagListObject(SC_collector_useClassId, OM_ask_owning_part(collector), g_use_collector,
                                 {sorted_collector});
}

tag_t SC_create_section(tag_t part, const std::vector<tag_t>& uses) {
  // All uses are checked before anything is made, so a wrong one leaves no half-built section
  // behind.
  for (tag_t use : uses) Need(use, SC_collector_useClassId, "collector use");
  return Host::MakeTagListObject(SC_sectionClassId, part, g_section_uses, uses);
}

std::vector<tag_t> SC_ask_section_uses(tag_t section) {
  const OM::Object* object = Live(section, SC_sectionClassId);
  return object != nullptr ? OM_ask_tags(object, g_section_uses) : std::vector<tag_t>{};
}

tag_t SC_ask_use_collector(tag_t use) {
  const OM::Object* object = Live(use, SC_collector_useClassId);
  const std::vector<tag_t> held = object != nullptr ? OM_ask_tags(object, g_use_collector) : std::vector<tag_t>{};
  // A use is created with exactly one collector, but its list may be empty by now, so the front is
  // read only after a check.
  return held.empty() ? NULL_TAG : held.front();
}

bool SC_is_section(tag_t tag) { return Live(tag, SC_sectionClassId) != nullptr; }

void SC_set_section_uses(tag_t section, const std::vector<tag_t>& uses) {
  OM::Object* object = Need(section, SC_sectionClassId, "section");
  // Checked before the list is emptied, so a wrong use raises while the section still has its old
  // uses.
  for (tag_t use : uses) Need(use, SC_collector_useClassId, "collector use");
  OM_vset_array_length(object, g_section_uses, 0, 0);
  if (!uses.empty()) OM_set_tags(object, g_section_uses, 0, static_cast<int>(uses.size()), uses.data());
}

tag_t SC_create_track(tag_t section, tag_t edge_reference) {
  OM::Object* owner = Need(section, SC_sectionClassId, "section");
  const tag_t track =
      Host::MakeTagListObject(SC_trackClassId, OM_ask_owning_part(owner), g_track_eref, {edge_reference});
  // The track lies in the section's part and also gets the section as its owner.
  OM_set_object_owner(TAG_ask_pointer_of_tag(track), owner);
  return track;
}

// Adds a collector or section to the feature's parameter object, not to the feature itself. An
// input already held is left in place and not added twice.
void SC_add_selection_to_feature(tag_t feature, tag_t input) {
  OM::Object* parms = FREC_ask_parms_of_frec(feature);
  if (parms == nullptr) ERROR_raise(__FILE__, __LINE__, FREC_ERR_NO_PARMS, "Feature %u has no parameters", feature);
  if (Live(input, SC_collectorClassId) == nullptr && Live(input, SC_sectionClassId) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_WRONG_CLASS, "Tag %u is no collector or section", input);
  }
  const std::vector<tag_t> held = OM_ask_tags(parms, FREC_parms::selectionAttId);
  if (std::find(held.begin(), held.end(), input) != held.end()) return;
  // Writing one tag at the index equal to the length appends it: with 2 held, it goes to index 2.
  OM_set_tags(parms, FREC_parms::selectionAttId, static_cast<int>(held.size()), 1, &input);
}

std::vector<tag_t> SC_ask_selection_of_feature(tag_t feature) {
  const OM::Object* parms = FREC_ask_parms_of_frec(feature);
  return parms == nullptr ? std::vector<tag_t>{} : OM_ask_tags(parms, FREC_parms::selectionAttId);
}

void SC_init_input_data(SC_input_data_s* data, int count, const tag_t* objects) {
  // Replaces what the structure held before; count 0 leaves it empty.
  data->objects.assign(objects, objects + count);
}

void SC_free_input_data(SC_input_data_s* data) { data->objects.clear(); }

// Body and face rules are built alike, and only rule_type tells them apart afterwards.
SC_rule_s SC_BODYFactory::sc_body(int rule_type, const SC_input_data_s& data) { return {rule_type, data.objects}; }
SC_rule_s SC_FACEFactory::sc_face(int rule_type, const SC_input_data_s& data) { return {rule_type, data.objects}; }

tag_t SC_collectorFactory::object(tag_t part) { return SC_create_collector(part, {}); }

namespace {
constexpr const char* kRuleCountAttribute = "rule_count";
std::string RuleTypeAttribute(int index) { return "rule_type." + std::to_string(index); }
}  // namespace

// Joins the inputs of the rules into one list and notes the types separately. Rules with inputs a,
// b and c give the objects a, b, c, a rule_count of 2 and the attributes rule_type.0 and
// rule_type.1. Which input came from which rule is not kept.
tag_t SC_collectorFactory::from_rules(tag_t part, int count, const SC_rule_s* rules) {
  std::vector<tag_t> objects;
  for (int i = 0; i < count; ++i) objects.insert(objects.end(), rules[i].inputs.begin(), rules[i].inputs.end());
  const tag_t collector = SC_create_collector(part, objects);
  OM_set_optional_int_attribute(collector, kRuleCountAttribute, count);
  for (int i = 0; i < count; ++i) {
    OM_set_optional_int_attribute(collector, RuleTypeAttribute(i).c_str(), rules[i].type);
  }
  return collector;
}

std::vector<int> SC_collector_ask_rule_types(tag_t collector) {
  std::vector<int> types;
  if (Live(collector, SC_collectorClassId) == nullptr) return types;
  int count = 0;
  // The count marks a collector made by from_rules, even when it is 0; only a collector without it
  // is asked for a body rule, where a negative answer means none.
  if (OM_ask_optional_int_attribute(collector, kRuleCountAttribute, &count)) {
    for (int i = 0; i < count; ++i) {
      int type = -1;
      // An index without a stored type is left out, so the result can be shorter than the count.
      if (OM_ask_optional_int_attribute(collector, RuleTypeAttribute(i).c_str(), &type)) types.push_back(type);
    }
  } else if (const int body_rule = SC_ask_body_rule(collector); body_rule >= 0) {
    types.push_back(body_rule);
  }
  return types;
}

tag_t SC_sectionFactory::object(tag_t part, double distance_tolerance, double chaining_tolerance,
                                double angle_tolerance) {
  // Made without uses; these are added later by rules or SC_set_section_uses.
  const tag_t section = SC_create_section(part, {});
  OM::Object* object = TAG_ask_pointer_of_tag(section);
  OM_set_real(object, g_section_distance, distance_tolerance);
  OM_set_real(object, g_section_chaining, chaining_tolerance);
  OM_set_real(object, g_section_angle, angle_tolerance);
  return section;
}

SC_section_tolerances_s SC_section_ask_tolerances(tag_t section) {
  const OM::Object* object = Need(section, SC_sectionClassId, "section");
  return {OM_ask_real(object, g_section_distance), OM_ask_real(object, g_section_chaining),
          OM_ask_real(object, g_section_angle)};
}

// Checks the tag, then passes the bare tag list to the overload that takes one.
void SC_section_add_rule(tag_t section, int rule_type, const SC_input_data_s& data) {
  Need(section, SC_sectionClassId, "section");
  ::SC_section_add_rule(section, rule_type, data.objects);
}

void SC_section_set_object_mode(tag_t section, int mode) {
  Need(section, SC_sectionClassId, "section");
  // Kept as an optional attribute under the same name that SC_section_ask_object_mode reads, so
  // the two strings must stay equal.
  OM_set_optional_int_attribute(section, "object_mode", mode);
}

int SC_section_ask_object_mode(tag_t section) {
  Need(section, SC_sectionClassId, "section");
  // A section whose mode was never set answers 0.
  int mode = 0;
  OM_ask_optional_int_attribute(section, "object_mode", &mode);
  return mode;
}
