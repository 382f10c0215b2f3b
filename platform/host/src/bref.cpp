// Feature body references, one transient object each holding its feature, the reference above it
// and its target kernel body.
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/tag.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <set>

namespace Kora {

// Feature and parent are tags kept as 32-bit integers, so they are cast back to tag_t for
// comparison; the target is a kernel tag. A 0 means none in all three, and a parent of 0 marks a
// top reference.
class BREF_body_ref : public OM::StorableObject {
 public:
  BREF_body_ref(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  int32_t m_feature = 0;
  int32_t m_parent = 0;
  int32_t m_target = 0;
  // The density of the target body (kilograms per cubic metre; -1.0 none) and whether it was set
  // for the reference itself rather than taken over from the body.
  double m_density = -1.0;
  bool m_density_own = false;
  static OM::AttributeId m_featureAttId, m_parentAttId, m_targetAttId, m_densityAttId, m_density_ownAttId;
};

OM::AttributeId BREF_body_ref::m_featureAttId, BREF_body_ref::m_parentAttId, BREF_body_ref::m_targetAttId,
    BREF_body_ref::m_densityAttId, BREF_body_ref::m_density_ownAttId;
OM::ClassIdentifier BREF_body_refClassId = 0;

namespace {

constexpr int kSolidBodyType = 70;  // subtype 0: a solid body

// The descriptor default of the density: the bits of -1.0.
const uint64_t kNoDensity = std::bit_cast<uint64_t>(-1.0);

// The number of entries must agree with attribute_count in RefRegistration.
const OM::AttributeDescriptor kAttributes[] = {
    {&BREF_body_refClassId, &BREF_body_ref::m_featureAttId, "feature", nullptr, nullptr, 1, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&BREF_body_ref::m_feature>},
    {&BREF_body_refClassId, &BREF_body_ref::m_parentAttId, "parent", nullptr, nullptr, 2, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&BREF_body_ref::m_parent>},
    {&BREF_body_refClassId, &BREF_body_ref::m_targetAttId, "target", nullptr, nullptr, 3, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&BREF_body_ref::m_target>},
    {&BREF_body_refClassId, &BREF_body_ref::m_densityAttId, "density", &kNoDensity, nullptr, 4, OM_ATT_REAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&BREF_body_ref::m_density>},
    {&BREF_body_refClassId, &BREF_body_ref::m_density_ownAttId, "density_own", nullptr, nullptr, 5, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&BREF_body_ref::m_density_own>},
};

OM::ClassRegistration RefRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::BREF_body_ref";
  r.class_id = &BREF_body_refClassId;
  r.class_number = 1;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = 5;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::BREF";
  r.create = OM::Object::CustomConstructObjectFunction<BREF_body_ref>;
  r.size = OM::Object::SizeOfObjectFunction<BREF_body_ref>;
  return r;
}

OM::ClassRegistrant g_registrant(RefRegistration());

// All references in order of creation (tags grow).
std::vector<BREF_body_ref*> AllRefs() {
  std::vector<BREF_body_ref*> refs;
  for (OM::Object* o : OM_ask_objects_of_class(BREF_body_refClassId, true))
    refs.push_back(static_cast<BREF_body_ref*>(o));
  // The sort makes the results below repeatable; BREF_ask_bref_of_target relies on it to return
  // the oldest match.
  std::sort(refs.begin(), refs.end(), [](auto* a, auto* b) { return a->askTag() < b->askTag(); });
  return refs;
}

// Checks the class before the static cast, so a null tag, a tag without an object and a tag of
// another class all give null. Callers then choose between a neutral answer and an error.
BREF_body_ref* RefOf(tag_t tag) {
  OM::Object* o = tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tag);
  return o != nullptr && o->IsOfClass(BREF_body_refClassId) ? static_cast<BREF_body_ref*>(o) : nullptr;
}

// Walks depth first and puts each reference before those under it. With 11 and 12 under 10, and 13
// under 11, the result for 10 is 11, 13, 12.
void Below(const std::vector<BREF_body_ref*>& all, tag_t bref, std::vector<tag_t>* out) {
  for (BREF_body_ref* r : all) {
    if (static_cast<tag_t>(r->m_parent) != bref) continue;
    out->push_back(r->askTag());
    Below(all, r->askTag(), out);
  }
}

}  // namespace

}  // namespace Kora

tag_t BREF_create_bref(tag_t feature, tag_t parent, int target) {
  // A parent must already exist and belong to the same feature, so a tree of references stays
  // within one feature. The check comes before the creation, and a refusal leaves no object
  // behind.
  if (parent != NULL_TAG) {
    Kora::BREF_body_ref* above = Kora::RefOf(parent);
    if (above == nullptr || static_cast<tag_t>(above->m_feature) != feature) {
      ERROR_raise(__FILE__, __LINE__, BREF_ERR_BAD_PARENT, "Tag %u is no body reference of feature %u", parent,
                  feature);
    }
  }
  auto* ref = static_cast<Kora::BREF_body_ref*>(OM_create_object(Kora::BREF_body_refClassId));
  Kora::OM::Object* owner = feature == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(feature);
  // The reference joins the part of its feature; one made without a feature keeps the owning part
  // that creation gave it.
  if (owner != nullptr) OM_set_owning_part(ref, OM_ask_owning_part(owner));
  OM_set_int(ref, Kora::BREF_body_ref::m_featureAttId, static_cast<int>(feature));
  OM_set_int(ref, Kora::BREF_body_ref::m_parentAttId, static_cast<int>(parent));
  OM_set_int(ref, Kora::BREF_body_ref::m_targetAttId, target);
  return ref->askTag();
}

void BREF_delete_brefs_of_feature(tag_t feature) {
  // References made without a feature store 0, so a null tag would otherwise match and delete them
  // all.
  if (feature == NULL_TAG) return;
  // The loop runs over a list collected beforehand, so deleting objects does not disturb it.
  // References below a deleted one go too, since they share its feature.
  for (Kora::BREF_body_ref* r : Kora::AllRefs()) {
    if (static_cast<tag_t>(r->m_feature) == feature) OM_delete_object(r);
  }
}

tag_t BREF_ask_bref_of_target(int target) {
  // A target of 0 means no body; searching for it would find a reference that has none.
  if (target == 0) return NULL_TAG;
  for (Kora::BREF_body_ref* r : Kora::AllRefs()) {
    if (r->m_target == target) return r->askTag();
  }
  return NULL_TAG;
}

// Answers 0 for a tag that is no reference, the same as for a reference without a body.
int BREF_ask_target(tag_t bref) {
  Kora::BREF_body_ref* r = Kora::RefOf(bref);
  return r != nullptr ? r->m_target : 0;
}

void BREF_set_target(tag_t bref, int target) {
  Kora::BREF_body_ref* r = Kora::RefOf(bref);
  if (r == nullptr) ERROR_raise(__FILE__, __LINE__, BREF_ERR_NOT_BREF, "Tag %u is no body reference", bref);
  // An unchanged target is not written again, which spares the object a needless modification.
  if (r->m_target != target) OM_set_int(r, Kora::BREF_body_ref::m_targetAttId, target);
}

tag_t BREF_ask_root_feature(tag_t bref) {
  Kora::BREF_body_ref* r = Kora::RefOf(bref);
  return r != nullptr ? static_cast<tag_t>(r->m_feature) : NULL_TAG;
}

// The list has at most one entry. The stored tag may outlive its feature, so a feature without an
// object gives an empty list.
std::vector<tag_t> BREF_ask_frecs_of_bref(tag_t bref) {
  const tag_t feature = BREF_ask_root_feature(bref);
  if (feature == NULL_TAG || TAG_ask_pointer_of_tag(feature) == nullptr) return {};
  return {feature};
}

// A null feature is not refused here: it lists the top references that were made without a
// feature.
std::vector<tag_t> BREF_ask_top_brefs(tag_t feature) {
  std::vector<tag_t> top;
  for (Kora::BREF_body_ref* r : Kora::AllRefs()) {
    if (static_cast<tag_t>(r->m_feature) == feature && r->m_parent == 0) top.push_back(r->askTag());
  }
  return top;
}

// The reference itself is not in the result, only those below it at any depth.
std::vector<tag_t> BREF_ask_all_brefs_of_bref(tag_t bref) {
  std::vector<tag_t> out;
  if (Kora::RefOf(bref) != nullptr) Kora::Below(Kora::AllRefs(), bref, &out);
  return out;
}

tag_t BREF_ask_bref_of_eidbody(tag_t solid) {
  if (solid == NULL_TAG) return NULL_TAG;
  // An occurrence is replaced by its prototype before the kernel tag is read, so both lead to the
  // same reference.
  if (OCC_is_occurrence(solid)) solid = OCC_ask_prototype(solid);
  // The link runs through the kernel: the solid gives a kernel tag, and the reference holding that
  // tag as its target is the answer.
  const int target = BREF_ask_kernel_tag_of_solid(solid);
  return target == 0 ? NULL_TAG : BREF_ask_bref_of_target(target);
}

void BREF_make_brefs_of_read_part(tag_t part) {
  std::vector<tag_t> features;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
    if (FREC_is_frec(o->askTag())) features.push_back(o->askTag());
  }
  // The oldest feature of a body made it; the later ones only change it.
  std::sort(features.begin(), features.end(), [](tag_t a, tag_t b) { return FREC_ask_number(a) < FREC_ask_number(b); });
  // Both sets start with the references that already exist, so a second run for the same part adds
  // nothing.
  std::set<int> referenced;
  std::set<tag_t> with_references;
  for (Kora::BREF_body_ref* r : Kora::AllRefs()) {
    referenced.insert(r->m_target);
    with_references.insert(static_cast<tag_t>(r->m_feature));
  }
  for (tag_t feature : features) {
    const tag_t body = FREC_ask_body_eid(feature);
    // The entity test stands before the type and subtype questions, which are asked only of
    // entities.
    if (body == NULL_TAG || !RM_is_entity(body) || RM_ask_entity_type(body) != Kora::kSolidBodyType ||
        RM_ask_entity_subtype(body) != 0 || with_references.count(feature) != 0) {
      continue;
    }
    const int target = BREF_ask_kernel_tag_of_solid(body);
    // The insertion both tests and marks the body. If features 3 and 7 share kernel body 42,
    // feature 3 comes first and gets the reference; 7 finds 42 taken and is skipped.
    if (target == 0 || !referenced.insert(target).second) continue;
    BREF_create_bref(feature, NULL_TAG, target);
  }
}

// Looks the attribute up by name in the object's own class, so it works for any class that has it.
// Without an object or such an attribute the answer is 0.
int BREF_ask_kernel_tag_of_solid(tag_t solid) {
  const Kora::OM::Object* object = solid != NULL_TAG ? TAG_ask_pointer_of_tag(solid) : nullptr;
  if (object == nullptr) return 0;
  const Kora::OM::AttributeId attribute = Kora::OM::LookupAttribute(object->askClassId(), "gemkor_tag");
  return attribute.IsBound() ? OM_ask_ki_tag(object, attribute) : 0;
}

// Raises an error for a tag that is no reference, because -1.0 already means a reference without a
// density.
double BREF_ask_density_of_bref(tag_t bref) {
  Kora::BREF_body_ref* r = Kora::RefOf(bref);
  if (r == nullptr) ERROR_raise(__FILE__, __LINE__, BREF_ERR_NOT_BREF, "Tag %u is no body reference", bref);
  return r->m_density;
}

// Value and origin are written together, so a density taken over from the body must be passed with
// own false to clear an earlier mark.
void BREF_set_density_of_bref(tag_t bref, double density, bool own) {
  Kora::BREF_body_ref* r = Kora::RefOf(bref);
  if (r == nullptr) ERROR_raise(__FILE__, __LINE__, BREF_ERR_NOT_BREF, "Tag %u is no body reference", bref);
  OM_set_real(r, Kora::BREF_body_ref::m_densityAttId, density);
  OM_set_logical(r, Kora::BREF_body_ref::m_density_ownAttId, own);
}

// Unlike the two density functions above, this answers false for a tag that is no reference.
bool BREF_is_density_of_bref_own(tag_t bref) {
  Kora::BREF_body_ref* r = Kora::RefOf(bref);
  return r != nullptr && r->m_density_own;
}
