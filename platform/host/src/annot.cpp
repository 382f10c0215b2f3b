// The annotation root class with its registration, type mapping and chain, the annotation settings
// block and the making of a part's root.
#include <kora/annot.h>
#include <kora/context.h>
#include <kora/om.h>
#include <kora/rm_type_chains.h>

#include <cstdint>

ANNOT_common_s ANNOT_common;

void ANNOT_common_reset() { ANNOT_common = ANNOT_common_s{}; }

namespace Kora::Annot {

OM::ClassIdentifier RootClassId = 0;
OM::AttributeId Root::standardAttId;
OM::AttributeId Root::character_sizeAttId;

void Root::UpdateCommonFromEntity() {
  ANNOT_common.standard = standard;
  ANNOT_common.character_size = character_size;
  ANNOT_common.loaded_from = GetTag();
}

void Root::SetStandard(int value) { OM_set_int(this, standardAttId, value); }
void Root::SetCharacterSize(double size) { OM_set_real(this, character_sizeAttId, size); }

namespace {

constexpr int64_t kStandard = 1;
constexpr double kCharacterSize = 3.5;

const OM::AttributeDescriptor kAttributes[] = {
    {&RootClassId, &Root::standardAttId, "standard", &kStandard, nullptr, 1, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Root::standard>},
    {&RootClassId, &Root::character_sizeAttId, "character_size", &kCharacterSize, nullptr, 2, OM_ATT_REAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Root::character_size>},
};

OM::ClassRegistration RootRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::Annot::Root";
  r.class_id = &RootClassId;
  r.class_number = 1000;
  r.attribute_count = 2;
  r.attributes = kAttributes;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::Annot";
  r.create = OM::Object::CustomConstructObjectFunction<Root>;
  r.size = OM::Object::SizeOfObjectFunction<Root>;
  return r;
}
OM::ClassRegistrant g_root(RootRegistration());
[[maybe_unused]] const int g_mapped = RM_set_type_class_mapping(53, 42, "Kora::Annot::Root") +
                                      RM_set_type_chain_of_class(RM_TYPE_CHAIN_ANNOTATION, "Kora::Annot::Root");

}  // namespace
}  // namespace Kora::Annot

tag_t ANNOT_ask_root(tag_t part) {
  if (part == NULL_TAG) return NULL_TAG;
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    if (object->IsOfClass(Kora::Annot::RootClassId)) return object->askTag();
  }
  return NULL_TAG;
}

tag_t ANNOT_create_root() {
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return NULL_TAG;
  if (const tag_t root = ANNOT_ask_root(part); root != NULL_TAG) return root;
  auto* root = static_cast<Kora::Annot::Root*>(OM_create_object(Kora::Annot::RootClassId));
  OM_set_int(root, Kora::Annot::Root::standardAttId, ANNOT_common.standard);
  OM_set_real(root, Kora::Annot::Root::character_sizeAttId, ANNOT_common.character_size);
  return RM_init_entity_with_subtype(root, part, 42);
}
