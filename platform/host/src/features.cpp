// Feature records: their class and the assembly cut subclass, parents (dependencies), suppression,
// the bodies and tool bodies they refer to, and what a feature group record holds.
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/feature_references.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <kora/selection_intent.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "feature_group_records.h"
#include "om_internal.h"

namespace Kora {

// Stores feature records as objects with registered attributes and answers for their names,
// numbers, order, parents, suppression, bodies and group contents. Callers pass tags: Find turns
// one into a Feature or null, and Need raises an error instead of giving null. Make creates all
// kinds of feature, taking the display number from FeatureNumbers, which keeps per-part counts in
// memory and rebuilds them after a restore. Parent changes look through the ancestors first so
// that no cycle is formed, and the group functions at the end use the same records and find a
// member's owner through back references.
OM::ClassIdentifier FREC_featureClassId = 0;
OM::ClassIdentifier ACUT_featureClassId = 0;
OM::ClassIdentifier IMPORT_body_featureClassId = 0;

namespace {

// The name of the features that only hold imported or unparametrized bodies.
constexpr const char* kUnparametrizedName = "BREP";

// The fields are read directly in places, but changes to filed ones go through the OM_set
// functions with the attribute ids. The two counted_ fields are not registered as attributes and
// belong to FeatureNumbers.
class Feature : public FEATURE_RECORD {
 public:
  Feature(OM::ClassIdentifier class_id, void* argument) : FEATURE_RECORD(class_id, argument) {}
  // A deleted body, parent or member leaves the feature's lists. An unparametrized feature stands
  // for nothing but the bodies it holds, and a group for nothing but its members: each goes with
  // the last of them.
  void on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override {
    // With the name "BREP" and bodies {10}, deleting 10 deletes the feature; with {10, 11} it just
    // leaves 11. A feature of another name stays even with no bodies left. The members test does
    // not look at the name.
    const bool last_body = IsUnparametrized() && IsLastOf(deleted, attribute, bodiesAttId);
    *action = last_body || IsLastOf(deleted, attribute, membersAttId) ? OM_deleted_ref_delete_referencer
                                                                      : OM_deleted_ref_remove_element;
  }
  // Closing the part of a body deletes nothing: the feature keeps its place either way.
  void ask_deleted_reference_action(OM::Object*, const OM::AttributeId&,
                                    OM_deleted_ref_action_t* action) const override {
    *action = OM_deleted_ref_remove_element;
  }
  // A deleted feature takes its body references along.
  void cascade_destroy() override {
    BREF_delete_brefs_of_feature(askTag());
    FEATURE_RECORD::cascade_destroy();
  }
  // Null until a text is set, which is why IsUnparametrized tests it before comparing.
  char* name = nullptr;
  OM::TagVla bodies;
  OM::TagVla parents;
  int32_t suppressed = 0;
  // The number the feature shows in its displayed name, given when it is made and kept for its
  // life, so deleting an earlier feature renames none of the later ones.
  int32_t number = 0;
  // Where the feature stands in its part's feature order: 0 until it is moved, when the order is its
  // tag's (the order it was made in); a moved feature takes a key between its new neighbours'.
  double order = 0.0;
  // A feature group's kind (FeatureGroupRecord::Kind; none for every other feature), its members,
  // the members a set hides, and whether it stands for a part module.
  int32_t group_kind = 0;
  OM::TagVla members;
  OM::TagVla hidden_members;
  int32_t part_module = 0;
  static inline OM::AttributeId nameAttId, bodiesAttId, parentsAttId, suppressedAttId, numberAttId, orderAttId;
  static inline OM::AttributeId groupKindAttId, membersAttId, hiddenMembersAttId, partModuleAttId;

  // Without this the part's counts would go on holding the number of a destroyed feature, and the
  // next number could come out too high.
  ~Feature() override { ForgetNumber(); }

  // Files written before features kept their number give each the next one in the order they were
  // made, which is the order they are read in.
  void post_load() override {
    FEATURE_RECORD::post_load();
    // A stored 0 means no number was given; real numbers start at 1, because NextNumber adds one
    // to a highest of 0.
    if (number == 0) SetNumber(OM_ask_owning_part(this), NextNumber(OM_ask_owning_part(this)));
  }

  // One more than the highest number of the part's features.
  static int32_t NextNumber(tag_t part);
  // Files the number and counts it for the part.
  void SetNumber(tag_t part, int32_t value);

 private:
  void ForgetNumber();
  bool IsUnparametrized() const { return name != nullptr && std::strcmp(name, kUnparametrizedName) == 0; }
  // Whether the deleted object is all that is left in the feature's own attribute `list`.
  bool IsLastOf(const OM::Object* deleted, const OM::AttributeId& attribute, const OM::AttributeId& list) const;
  // Where the numbers of the part's features count this one (outside the filed attributes, so an
  // object that undo or a file brings back is counted afresh).
  tag_t counted_part_ = NULL_TAG;
  // Has a meaning while counted_part_ is set; Forget clears the part and leaves the old number
  // standing.
  int32_t counted_number_ = 0;
  friend class FeatureNumbers;
};

// Tools are kept apart from the inherited bodies, which hold the targets of the cut. The inherited
// deletion handling takes a deleted tool out of the list, and losing the last tool does not delete
// the cut.
class CutFeature : public Feature {
 public:
  CutFeature(OM::ClassIdentifier class_id, void* argument) : Feature(class_id, argument) {}
  OM::TagVla tools;
  static inline OM::AttributeId toolsAttId;
};

// These features are named "Import Body", not "BREP", so one outlives the deletion of its body.
class ImportBodyFeature : public Feature {
 public:
  ImportBodyFeature(OM::ClassIdentifier class_id, void* argument) : Feature(class_id, argument) {}
  char* file = nullptr;
  static inline OM::AttributeId fileAttId;
};

// The numbers 1 to 13 identify the attributes within this class, and IsLastOf and
// OnlyHoldsAsMember compare them together with the class. A new field needs a row here as well as
// its id in Feature, or the object model does not know of it.
const OM::AttributeDescriptor kFeatureAttributes[] = {
    {&FREC_featureClassId, &Feature::nameAttId, "name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Feature::name>},
    {&FREC_featureClassId, &Feature::bodiesAttId, "bodies", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0,
     0, OM::AccessMember<&Feature::bodies>},
    {&FREC_featureClassId, &Feature::parentsAttId, "parents", nullptr, nullptr, 3, OM_ATT_TAG, OM_ELEMENTS_VARIABLE,
     0, 0, OM::AccessMember<&Feature::parents>},
    {&FREC_featureClassId, &Feature::suppressedAttId, "suppressed", nullptr, nullptr, 4, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Feature::suppressed>},
    {&FREC_featureClassId, &FEATURE_RECORD::m_updateTimeAttId, "update_time", nullptr, nullptr, 5, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&FEATURE_RECORD::m_updateTime>},
    {&FREC_featureClassId, &FEATURE_RECORD::m_failCodeAttId, "fail_code", nullptr, nullptr, 6, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&FEATURE_RECORD::m_failCode>},
    {&FREC_featureClassId, &FEATURE_RECORD::m_prodIntObjectAttId, "prod_int_object", nullptr, nullptr, 7,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&FEATURE_RECORD::m_prodIntObject>},
    {&FREC_featureClassId, &Feature::numberAttId, "number", nullptr, nullptr, 8, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Feature::number>},
    {&FREC_featureClassId, &Feature::orderAttId, "order", nullptr, nullptr, 9, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Feature::order>},
    {&FREC_featureClassId, &Feature::groupKindAttId, "group_kind", nullptr, nullptr, 10, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&Feature::group_kind>},
    {&FREC_featureClassId, &Feature::membersAttId, "members", nullptr, nullptr, 11, OM_ATT_TAG, OM_ELEMENTS_VARIABLE,
     0, 0, OM::AccessMember<&Feature::members>},
    {&FREC_featureClassId, &Feature::hiddenMembersAttId, "hidden_members", nullptr, nullptr, 12, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&Feature::hidden_members>},
    {&FREC_featureClassId, &Feature::partModuleAttId, "part_module", nullptr, nullptr, 13, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Feature::part_module>},
};
const OM::AttributeDescriptor kCutAttributes[] = {
    {&ACUT_featureClassId, &CutFeature::toolsAttId, "tools", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0,
     0, OM::AccessMember<&CutFeature::tools>},
};

const OM::AttributeDescriptor kImportBodyAttributes[] = {
    {&IMPORT_body_featureClassId, &ImportBodyFeature::fileAttId, "file", nullptr, nullptr, 1, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ImportBodyFeature::file>},
};

OM::ClassRegistration FeatureRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::FREC_feature";
  r.class_id = &FREC_featureClassId;
  r.class_number = 1000;
  // Taken from the table, so adding a row needs no change here; the two subclasses below state
  // their count of 1 by hand.
  r.attribute_count = static_cast<int>(std::size(kFeatureAttributes));
  r.attributes = kFeatureAttributes;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::FREC";
  r.create = OM::Object::CustomConstructObjectFunction<Feature>;
  r.size = OM::Object::SizeOfObjectFunction<Feature>;
  return r;
}
OM::ClassRegistration CutRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::ACUT_feature";
  r.class_id = &ACUT_featureClassId;
  r.class_number = 1000;
  r.attribute_count = 1;
  r.attributes = kCutAttributes;
  // The base is given by its registered name, so this text has to match the name in
  // FeatureRegistration.
  r.superclass = "Kora::FREC_feature";
  r.schema_module = "Kora::FREC";
  r.create = OM::Object::CustomConstructObjectFunction<CutFeature>;
  r.size = OM::Object::SizeOfObjectFunction<CutFeature>;
  return r;
}
OM::ClassRegistration ImportBodyRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::IMPORT_body_feature";
  r.class_id = &IMPORT_body_featureClassId;
  r.class_number = 1000;
  r.attribute_count = 1;
  r.attributes = kImportBodyAttributes;
  r.superclass = "Kora::FREC_feature";
  r.schema_module = "Kora::FREC";
  r.create = OM::Object::CustomConstructObjectFunction<ImportBodyFeature>;
  r.size = OM::Object::SizeOfObjectFunction<ImportBodyFeature>;
  return r;
}
// Objects in one source file are initialized in the order they are written, so the feature class
// is registered before the two subclasses that name it.
OM::ClassRegistrant g_feature(FeatureRegistration());
OM::ClassRegistrant g_cut(CutRegistration());
OM::ClassRegistrant g_import_body(ImportBodyRegistration());

ImportBodyFeature* FindImportBody(tag_t tag) {
  return OM::TagToTypedPointer<ImportBodyFeature>(tag, IMPORT_body_featureClassId);
}

// Cut and import features are found too, being subclasses; a null result is how callers recognize
// a tag that is no feature.
Feature* Find(tag_t tag) { return OM::TagToTypedPointer<Feature>(tag, FREC_featureClassId); }

// How many live features of each part hold each number, so that the next number is known without
// walking every feature of the session. Creation, numbering and destruction keep the counts; undo
// and reading objects from a file write numbers and bring back features behind them, so after
// either the counts are taken again from the live features, once.
class FeatureNumbers {
 public:
  static FeatureNumbers& Get() {
    static auto* numbers = new FeatureNumbers();  // outlives every feature, also at exit
    return *numbers;
  }
  // The inner map is sorted by number, so its last key is the highest in use. With 1, 2 and 5 held
  // the answer is 5 and the next feature gets 6; the gap at 3 and 4 is not filled. If 5 is then
  // deleted, the next number is 3.
  int32_t Highest(tag_t part) {
    Recount();
    auto it = by_part_.find(part);
    return it == by_part_.end() || it->second.empty() ? 0 : it->second.rbegin()->first;
  }
  void Count(Feature* feature, tag_t part, int32_t number) {
    Recount();
    // SetNumber has stored the number before this call, so a recount just above may already have
    // counted the feature. Taking it out first means it is counted once in either case.
    Forget(feature);
    ++by_part_[part][number];
    feature->counted_part_ = part;
    feature->counted_number_ = number;
  }
  void Forget(Feature* feature) {
    if (feature->counted_part_ == NULL_TAG) return;
    auto part = by_part_.find(feature->counted_part_);
    // Cleared before the lookups, so a second call for the same feature returns at once and takes
    // nothing away twice.
    feature->counted_part_ = NULL_TAG;
    if (part == by_part_.end()) return;
    auto number = part->second.find(feature->counted_number_);
    // Two features may hold one number, so the entry goes when its count falls to 0. Highest
    // depends on this: a leftover entry would pass for a number in use.
    if (number != part->second.end() && --number->second <= 0) part->second.erase(number);
    if (part->second.empty()) by_part_.erase(part);
  }

 private:
  void Recount() {
    const uint64_t generation = OM::detail::RestoreGeneration();
    // The generation tells whether a restore has happened since the last count. While it is
    // unchanged the running counts stand, so a call normally costs one comparison.
    if (counted_ && generation == generation_) return;
    by_part_.clear();
    for (OM::Object* object : OM_ask_objects_of_class(FREC_featureClassId, true)) {
      auto* feature = static_cast<Feature*>(object);
      const tag_t part = OM_ask_owning_part(feature);
      ++by_part_[part][feature->number];
      // The marks on the feature are rewritten along with the counts, so that a later Forget takes
      // away the very entry made here.
      feature->counted_part_ = part;
      feature->counted_number_ = feature->number;
    }
    generation_ = generation;
    counted_ = true;
  }
  std::map<tag_t, std::map<int32_t, int32_t>> by_part_;
  uint64_t generation_ = 0;
  bool counted_ = false;
};

int32_t Feature::NextNumber(tag_t part) { return FeatureNumbers::Get().Highest(part) + 1; }

void Feature::SetNumber(tag_t part, int32_t value) {
  OM_set_int(this, numberAttId, value);
  // The part is handed in by the caller, as Make numbers a feature before
  // RM_init_entity_with_subtype has been given the part.
  FeatureNumbers::Get().Count(this, part, value);
}

void Feature::ForgetNumber() { FeatureNumbers::Get().Forget(this); }

bool Feature::IsLastOf(const OM::Object* deleted, const OM::AttributeId& attribute,
                       const OM::AttributeId& list) const {
  // Attribute numbers start again in each class, as "name" here and "tools" in the cut class are
  // both 1, so the class has to match as well as the number.
  if (!attribute.IsBound() || attribute.askNumber() != list.askNumber() || attribute.askClass() != FREC_featureClassId) {
    return false;
  }
  const std::vector<tag_t> held = OM_ask_tags(this, list);
  // Relies on the deleted object still being in the list when the question is asked: {10} with 10
  // deleted is true, while an already emptied list would give false.
  return held.size() == 1 && deleted != nullptr && held.front() == deleted->askTag();
}

Feature* Need(tag_t tag) {
  Feature* f = Find(tag);
  // Callers use the result without a test, so they depend on ERROR_raise not returning.
  if (f == nullptr) ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not a feature record", tag);
  return f;
}

tag_t Make(OM::ClassIdentifier class_id, tag_t part, const char* name, const std::vector<tag_t>& bodies) {
  // Tested before the object is made, so a bad part leaves no half-built feature behind.
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  auto* f = static_cast<Feature*>(OM_create_object(class_id));
  // A null name is stored as empty text.
  OM_set_text(f, Feature::nameAttId, name != nullptr ? name : "");
  f->SetNumber(part, Feature::NextNumber(part));
  if (!bodies.empty()) OM_set_tags(f, Feature::bodiesAttId, 0, static_cast<int>(bodies.size()), bodies.data());
  const tag_t tag = RM_init_entity_with_subtype(f, part, 0);
  PART_note_object_modified(tag);
  return tag;
}

}  // namespace

ACUT_parms::ACUT_parms(tag_t feature) : feature_(feature) {
  // The object keeps the tag, not a pointer. ask_tool_bodies looks the feature up again, so one
  // deleted in the meantime raises an error there.
  if (!ACUT_is_acut_frec(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not an assembly cut feature", feature);
  }
}

std::vector<tag_t> ACUT_parms::ask_tool_bodies() const {
  return OM_ask_tags(Need(feature_), CutFeature::toolsAttId);
}

}  // namespace Kora

using Kora::Feature;

tag_t FREC_create_feature(tag_t part, const char* name, const std::vector<tag_t>& bodies) {
  return Kora::Make(Kora::FREC_featureClassId, part, name, bodies);
}

bool FREC_is_frec(tag_t tag) { return Kora::Find(tag) != nullptr; }

const char* FREC_ask_name(tag_t feature) { return OM_ask_text(Kora::Need(feature), Feature::nameAttId); }

int FREC_ask_number(tag_t feature) { return Kora::Need(feature)->number; }

double FREC_ask_order_key(tag_t feature) {
  const Feature* f = Kora::Need(feature);
  // For unmoved features tagged 100 and 102 the keys are 100.0 and 102.0, so a feature moved
  // between them can take 101.0. Since 0.0 stands for unmoved, setting that key puts a feature
  // back in the order of its tag.
  return f->order != 0.0 ? f->order : static_cast<double>(feature);
}

void FREC_set_order_key(tag_t feature, double key) { OM_set_real(Kora::Need(feature), Feature::orderAttId, key); }

std::vector<tag_t> FREC_ask_bodies(tag_t feature) { return OM_ask_tags(Kora::Need(feature), Feature::bodiesAttId); }

tag_t FREC_ask_body_eid(tag_t feature) {
  const std::vector<tag_t> bodies = FREC_ask_bodies(feature);
  // The first body in the list stands for the feature; a feature without bodies gives NULL_TAG.
  return bodies.empty() ? NULL_TAG : bodies.front();
}

void PARTNAV_addFeatureDependency(tag_t feature, tag_t parent) {
  Feature* f = Kora::Need(feature);
  Feature* p = Kora::Need(parent);
  if (feature == parent || OM_ask_owning_part(f) != OM_ask_owning_part(p)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_BAD_PARENT, "Feature %u cannot depend on %u", feature, parent);
  }
  const std::vector<tag_t> ancestors = PARTNAV_askFeatureDependency(parent);
  // If B depends on A, asking A to depend on B finds A among the ancestors of B and raises. Walks
  // that go up the parents and the update order both expect no cycles.
  if (std::find(ancestors.begin(), ancestors.end(), feature) != ancestors.end()) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_BAD_PARENT, "Feature %u is an ancestor of %u", feature, parent);
  }
  const std::vector<tag_t> parents = OM_ask_tags(f, Feature::parentsAttId);
  // Adding a parent twice is accepted quietly, without marking the part as modified.
  if (std::find(parents.begin(), parents.end(), parent) != parents.end()) return;
  // The start index equals the present length, so the one tag is appended.
  OM_set_tags(f, Feature::parentsAttId, static_cast<int>(parents.size()), 1, &parent);
  PART_note_object_modified(feature);
}

bool FREC_replace_parent(tag_t feature, tag_t old_parent, const std::map<tag_t, tag_t>& map) {
  Feature* f = Kora::Need(feature);
  const tag_t part = OM_ask_owning_part(f);
  bool changed = false;
  const std::vector<tag_t> parents = OM_ask_tags(f, Feature::parentsAttId);
  std::vector<tag_t> kept;
  for (tag_t parent : parents) {
    const auto it = map.find(parent);
    // With NULL_TAG as old_parent each parent found in the map is replaced; otherwise that one
    // alone. With parents 10, 11, 12 and the map 11 to 20, the result is 10, 20, 12.
    if ((old_parent != NULL_TAG && parent != old_parent) || it == map.end()) {
      kept.push_back(parent);
      continue;
    }
    // Set before the replacement is judged: a parent mapped to null, or to something that may not
    // be a parent here, is dropped, and that is a change too.
    changed = true;
    const tag_t mapped = it->second;
    // The mapped object takes the parent's place only where it may be a parent of this feature.
    Feature* p = mapped != NULL_TAG ? Kora::Find(mapped) : nullptr;
    if (p == nullptr || mapped == feature || OM_ask_owning_part(p) != part) continue;
    const std::vector<tag_t> ancestors = PARTNAV_askFeatureDependency(mapped);
    // A replacement that already depends on this feature would close a cycle, so the old parent
    // goes without a successor.
    if (std::find(ancestors.begin(), ancestors.end(), feature) != ancestors.end()) continue;
    if (std::find(kept.begin(), kept.end(), mapped) == kept.end()) kept.push_back(mapped);
  }
  if (changed) {
    // The old list is emptied first because the new one may be shorter, and its leftover tail
    // would otherwise remain.
    OM_vremove_elems(f, Feature::parentsAttId, 0, static_cast<int>(parents.size()));
    if (!kept.empty()) OM_set_tags(f, Feature::parentsAttId, 0, static_cast<int>(kept.size()), kept.data());
  }
  // What the feature's collectors and sections hold follows the map too.
  std::vector<tag_t> collectors;
  for (tag_t input : SC_ask_selection_of_feature(feature)) {
    // A section holds its objects through the collectors of its uses, so those are gathered in its
    // place.
    if (!SC_is_section(input)) collectors.push_back(input);
    for (tag_t use : SC_ask_section_uses(input)) collectors.push_back(SC_ask_use_collector(use));
  }
  for (tag_t collector : collectors) {
    std::vector<tag_t> held = SC_ask_collected_objects(collector);
    bool mapped_any = false;
    for (tag_t& object : held) {
      const auto it = map.find(object);
      // A null mapping removes a parent above but leaves the object in the collector, as there is
      // nothing to put in its place.
      if (it == map.end() || it->second == NULL_TAG || (old_parent != NULL_TAG && object != old_parent)) continue;
      object = it->second;
      mapped_any = true;
    }
    // The changes were made in a copy, which is written back whole, and not at all when nothing in
    // it was mapped.
    if (mapped_any) SC_set_collected_objects(collector, held);
    changed = changed || mapped_any;
  }
  if (changed) PART_note_object_modified(feature);
  return changed;
}

std::vector<tag_t> PARTNAV_askFeatureParents(tag_t feature) {
  return OM_ask_tags(Kora::Need(feature), Feature::parentsAttId);
}

std::vector<tag_t> PARTNAV_askFeatureDependency(tag_t feature) {
  std::vector<tag_t> out;
  std::vector<tag_t> frontier = OM_ask_tags(Kora::Need(feature), Feature::parentsAttId);
  // Breadth first, so that the nearest parents come first.
  while (!frontier.empty()) {
    std::vector<tag_t> next;
    for (tag_t p : frontier) {
      // A feature reached along two paths is listed once, at its nearest level. If D has parents B
      // and C, and both have A, the answer for D is B, C, A.
      if (std::find(out.begin(), out.end(), p) != out.end()) continue;
      out.push_back(p);
      // Find is used here, not Need: a parent that is no feature stays listed, but the walk goes
      // no further through it.
      if (const Feature* f = Kora::Find(p)) {
        for (tag_t q : OM_ask_tags(f, Feature::parentsAttId)) next.push_back(q);
      }
    }
    frontier = std::move(next);
  }
  return out;
}

int SUP_ask_suppress_flag(tag_t feature) {
  // A tag that is no feature counts as not suppressed, where SUP_set_suppress_flag raises for it.
  const Feature* f = Kora::Find(feature);
  return f != nullptr && f->suppressed != 0 ? 1 : 0;
}

void SUP_set_suppress_flag(tag_t feature, int flag) {
  Feature* f = Kora::Need(feature);
  const int value = flag != 0 ? 1 : 0;
  // Setting the flag to what it already is leaves the part unmodified; any nonzero flag is stored
  // as 1.
  if (f->suppressed == value) return;
  OM_set_int(f, Feature::suppressedAttId, value);
  PART_note_object_modified(feature);
}

tag_t ACUT_create_feature(tag_t part, const std::vector<tag_t>& targets, const std::vector<tag_t>& tools) {
  // The targets are stored as the feature's bodies, so FREC_ask_bodies gives them and
  // ask_tool_bodies the tools.
  const tag_t tag = Kora::Make(Kora::ACUT_featureClassId, part, "Assembly Cut", targets);
  if (!tools.empty()) {
    OM_set_tags(Kora::Need(tag), Kora::CutFeature::toolsAttId, 0, static_cast<int>(tools.size()), tools.data());
  }
  return tag;
}

bool ACUT_is_acut_frec(tag_t feature) {
  return Kora::OM::TagToTypedPointer<Kora::CutFeature>(feature, Kora::ACUT_featureClassId) != nullptr;
}

tag_t IMPORT_body_create_feature(tag_t part, const char* file_name) {
  // Starts without a body; IMPORT_body_set_body adds it afterwards.
  const tag_t tag = Kora::Make(Kora::IMPORT_body_featureClassId, part, "Import Body", {});
  OM_set_text(Kora::FindImportBody(tag), Kora::ImportBodyFeature::fileAttId, file_name != nullptr ? file_name : "");
  return tag;
}

bool IMPORT_body_is_import_body_frec(tag_t feature) { return Kora::FindImportBody(feature) != nullptr; }

const char* IMPORT_body_ask_file_name(tag_t feature) {
  if (!IMPORT_body_is_import_body_frec(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not an import body feature", feature);
  }
  return OM_ask_text(Kora::FindImportBody(feature), Kora::ImportBodyFeature::fileAttId);
}

void FREC_set_bodies(tag_t feature, const std::vector<tag_t>& bodies) {
  Feature* f = Kora::Need(feature);
  const int held = static_cast<int>(OM_ask_tags(f, Feature::bodiesAttId).size());
  // Bodies are written by position, so putting {4} over {1, 2, 3} without this removal would leave
  // 2 and 3 behind. An empty new list just clears the old one.
  if (held > 0) OM_vremove_elems(f, Feature::bodiesAttId, 0, held);
  if (!bodies.empty()) OM_set_tags(f, Feature::bodiesAttId, 0, static_cast<int>(bodies.size()), bodies.data());
  PART_note_object_modified(feature);
}

void IMPORT_body_set_body(tag_t feature, tag_t body) {
  Kora::ImportBodyFeature* f = Kora::FindImportBody(feature);
  if (f == nullptr) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not an import body feature", feature);
  }
  // Writes the first place, so a second call replaces that body and does not add another.
  OM_set_tags(f, Feature::bodiesAttId, 0, 1, &body);
  PART_note_object_modified(feature);
}

namespace Kora::FeatureGroupRecord {

namespace {

const Feature* GroupOf(tag_t tag) {
  const Feature* f = Find(tag);
  // A feature that is no group and a tag that is no feature look the same to callers, so the
  // readers below answer both with none, empty or false.
  return f != nullptr && f->group_kind != static_cast<int32_t>(Kind::None) ? f : nullptr;
}

bool Holds(const Feature* group, const OM::AttributeId& list, tag_t feature) {
  const std::vector<tag_t> held = OM_ask_tags(group, list);
  return std::find(held.begin(), held.end(), feature) != held.end();
}

}  // namespace

tag_t Create(tag_t part, const char* name, Kind kind, const std::vector<tag_t>& members,
             const std::vector<tag_t>& hidden) {
  for (tag_t member : members) {
    // All members are tested before the group is created, so a refused member leaves no partial
    // group.
    if (Find(member) == nullptr || PART_ask_part_of_object(member) != part) {
      ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is no feature record of part %u", member, part);
    }
    // A feature has at most one owner, which lets OwnerOf return the first group it finds.
    if (OwnerOf(member) != NULL_TAG) {
      ERROR_raise(__FILE__, __LINE__, FREC_ERR_BAD_PARENT, "Feature %u belongs to a group already", member);
    }
  }
  const tag_t group = FREC_create_feature(part, name);
  Feature* f = Need(group);
  OM_set_int(f, Feature::groupKindAttId, static_cast<int32_t>(kind));
  if (!members.empty()) {
    OM_set_tags(f, Feature::membersAttId, 0, static_cast<int>(members.size()), members.data());
  }
  // The hidden list is stored as given; FSET_create_feature_set has already cut it down to tags
  // that are members.
  if (!hidden.empty()) OM_set_tags(f, Feature::hiddenMembersAttId, 0, static_cast<int>(hidden.size()), hidden.data());
  return group;
}

Kind KindOf(tag_t feature) {
  const Feature* group = GroupOf(feature);
  return group != nullptr ? static_cast<Kind>(group->group_kind) : Kind::None;
}

std::vector<tag_t> Members(tag_t group) {
  const Feature* f = GroupOf(group);
  return f != nullptr ? OM_ask_tags(f, Feature::membersAttId) : std::vector<tag_t>{};
}

std::vector<tag_t> Hidden(tag_t group) {
  const Feature* f = GroupOf(group);
  return f != nullptr ? OM_ask_tags(f, Feature::hiddenMembersAttId) : std::vector<tag_t>{};
}

// The group is found through the member's back references, so no list of groups is kept beside
// the records.
tag_t OwnerOf(tag_t feature) {
  const Feature* member = feature != NULL_TAG ? Find(feature) : nullptr;
  if (member == nullptr) return NULL_TAG;
  for (OM::Object* holder : OM_ask_referencing_objects(member)) {
    const Feature* group = GroupOf(holder->askTag());
    // A group can refer to a feature in other ways, as a parent for instance, so its member list
    // is asked before it counts as the owner.
    if (group != nullptr && Holds(group, Feature::membersAttId, feature)) return holder->askTag();
  }
  return NULL_TAG;
}

bool IsPartModule(tag_t group) {
  const Feature* f = GroupOf(group);
  return f != nullptr && f->part_module != 0;
}

void SetPartModule(tag_t group, bool is_module) {
  // A tag that is no group is ignored without an error, and an unchanged mark does not modify the
  // part.
  if (GroupOf(group) == nullptr || IsPartModule(group) == is_module) return;
  OM_set_int(Need(group), Feature::partModuleAttId, is_module ? 1 : 0);
  PART_note_object_modified(group);
}

bool OnlyHoldsAsMember(tag_t holder, tag_t object) {
  const Feature* group = GroupOf(holder);
  const OM::Object* held = object != NULL_TAG ? TAG_ask_pointer_of_tag(object) : nullptr;
  if (group == nullptr || held == nullptr) return false;
  const std::vector<OM::AttributeId> through = OM_ask_referencing_attributes(group, held);
  // The test for empty is needed because all_of is true for an empty range, and a holder without
  // any reference would pass. A group that has the object both as a member and as a parent gives
  // false, since parents is attribute 3 and neither 11 nor 12.
  return !through.empty() && std::all_of(through.begin(), through.end(), [](const OM::AttributeId& attribute) {
    return attribute.askClass() == FREC_featureClassId &&
           (attribute.askNumber() == Feature::membersAttId.askNumber() ||
            attribute.askNumber() == Feature::hiddenMembersAttId.askNumber());
  });
}

}  // namespace Kora::FeatureGroupRecord
