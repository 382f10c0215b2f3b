// Feature walks and feature outputs: the iterator over a part's feature records, named parameter
// objects, one-to-many tag maps, and the faces a feature made found through its face labels.
#include <kora/error.h>
#include <kora/feature_faces.h>
#include <kora/feature_outputs.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/sm.h>

#include <algorithm>

namespace Kora {

// The face and edge references of the feature modeller (frec_refs.cpp).
extern OM::ClassIdentifier FRECREF_referenceClassId;

OM::ClassIdentifier FREC_named_parmsClassId = 0;
OM::AttributeId FREC_named_parms::nameAttId;

namespace {

const OM::AttributeDescriptor kNamedParmsAttributes[] = {
    {&FREC_named_parmsClassId, &FREC_named_parms::nameAttId, "name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&FREC_named_parms::name>},
};
OM::ClassRegistration NamedParmsRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::FREC_named_parms";
  r.class_id = &FREC_named_parmsClassId;
  r.class_number = 1000;
  r.attribute_count = 1;
  r.attributes = kNamedParmsAttributes;
  r.superclass = "Kora::FREC_parms";
  r.schema_module = "Kora::FREC";
  r.create = OM::Object::CustomConstructObjectFunction<FREC_named_parms>;
  r.size = OM::Object::SizeOfObjectFunction<FREC_named_parms>;
  return r;
}
OM::ClassRegistrant g_named_parms(NamedParmsRegistration());

}  // namespace

namespace detail {
// Live face references with the host face each stands for and the feature of its label.
struct FaceOutput {
  tag_t face;
  tag_t feature;
};
std::vector<FaceOutput> FaceOutputs() {
  std::vector<FaceOutput> out;
  for (OM::Object* o : OM_ask_objects_of_class(FRECREF_referenceClassId, false)) {
    const tag_t ref = o->askTag();
    const tag_t face = FREF_ask_face_of_fref(ref);
    if (face == NULL_TAG) continue;
    const tag_t feature = FREF_ask_feature_of_label(FREF_ask_face_label_of_fref(ref));
    if (feature != NULL_TAG) out.push_back({face, feature});
  }
  std::sort(out.begin(), out.end(), [](const FaceOutput& a, const FaceOutput& b) { return a.face < b.face; });
  return out;
}
}  // namespace detail

CM_feature_record_iterator::CM_feature_record_iterator(tag_t part) {
  for (OM::Object* o : OM_ask_objects_of_class(FREC_featureClassId, true)) {
    if (OM_ask_owning_part(o) == part) features_.push_back(o->askTag());
  }
  // The part's feature order: the order made, but for features moved since.
  std::vector<std::pair<double, tag_t>> keyed;
  keyed.reserve(features_.size());
  for (tag_t f : features_) keyed.emplace_back(FREC_ask_order_key(f), f);
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size(); ++i) features_[i] = keyed[i].second;
}

tag_t CM_feature_record_iterator::next() { return at_ < features_.size() ? features_[at_++] : NULL_TAG; }

std::unique_ptr<CM_feature_record_iterator> CM_feature_record_iteratorFactory::feature_record_iterator(
    const CM_part_s* part) {
  return std::make_unique<CM_feature_record_iterator>(part != nullptr ? part->part : NULL_TAG);
}

}  // namespace Kora

void FREC_create_named_parms(tag_t feature, const char* name) {
  if (!FREC_is_frec(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not a feature record", feature);
  }
  Kora::OM::Object* frec = TAG_ask_pointer_of_tag(feature);
  auto* p = static_cast<Kora::FREC_named_parms*>(OM_create_object(Kora::FREC_named_parmsClassId));
  OM_set_owning_part(p, OM_ask_owning_part(frec));
  OM_set_object_owner(p, frec);
  OM_set_tag(p, Kora::FREC_parms::featureAttId, feature);
  OM_set_text(p, Kora::FREC_named_parms::nameAttId, name != nullptr ? name : "");
}

char* FREC_ask_parms_name(tag_t feature) {
  auto* p = dynamic_cast<Kora::FREC_named_parms*>(FREC_ask_parms_of_frec(feature));
  if (p == nullptr) return nullptr;
  return SM_string_copy(OM_ask_text(p, Kora::FREC_named_parms::nameAttId));
}

OM_one2many_tag_map_t OM_create_one2many_tag_map() { return new OM_one2many_tag_map_s; }

void OM_delete_one2many_tag_map(OM_one2many_tag_map_t map) { delete map; }

void OM_add_to_one2many_tag_map(OM_one2many_tag_map_t map, tag_t key, tag_t related) {
  if (map != nullptr && key != NULL_TAG && related != NULL_TAG) map->entries[key].insert(related);
}

tag_t OM_ask_one2many_tag_map_set(OM_one2many_tag_map_t map, tag_t key) {
  Kora::OM::Set* set = OM_create_tag_set();
  if (map != nullptr) {
    auto it = map->entries.find(key);
    if (it != map->entries.end()) {
      for (tag_t t : it->second) OM_insert_into_tag_set(set, t);
    }
  }
  return set->askTag();
}

tag_t OM_next_member_of_tag_set(const Kora::OM::Set* set, tag_t previous) {
  if (set == nullptr) return NULL_TAG;
  const std::vector<tag_t> members = set->Members();
  if (previous == NULL_TAG) return members.empty() ? NULL_TAG : members.front();
  auto it = std::find(members.begin(), members.end(), previous);
  if (it == members.end() || ++it == members.end()) return NULL_TAG;
  return *it;
}

namespace Kora::ModlUtilsJA {

void GetDetailedObjectUsageOfFeatureOutputs(tag_t feature, OM_one2many_tag_map_t map) {
  if (!FREC_is_frec(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not a feature record", feature);
  }
  for (const auto& o : detail::FaceOutputs()) {
    if (o.feature == feature) OM_add_to_one2many_tag_map(map, o.face, o.face);
  }
}

}  // namespace Kora::ModlUtilsJA

tag_t MOD_UI_disp_entity_of_ref(tag_t reference) {
  const Kora::OM::Object* object = reference != NULL_TAG ? TAG_ask_pointer_of_tag(reference) : nullptr;
  if (object == nullptr) return NULL_TAG;
  if (object->IsOfClass(Kora::FRECREF_referenceClassId)) {
    const tag_t face = FREF_ask_face_of_fref(reference);
    return face != NULL_TAG ? face : EREF_ask_edge_of_eref(reference);
  }
  return reference;
}

tag_t MOD_UI_ask_frec_of_disp_entity(tag_t entity) {
  for (const auto& o : Kora::detail::FaceOutputs()) {
    if (o.face == entity) return o.feature;
  }
  return NULL_TAG;
}
