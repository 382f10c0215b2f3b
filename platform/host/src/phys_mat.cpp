// Physical materials: the stored class with its weight density and linked objects, and the calls
// that make, find, link and read them.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/obj_names.h>
#include <kora/phys_mat.h>
#include <kora/rm_records.h>
#include <kora/ustring.h>

#include <cmath>
#include <cstring>

namespace Kora {

OM::ClassIdentifier PHYS_MAT_materialClassId = 0;
OM::AttributeId PHYS_MAT_material::weight_densityAttId, PHYS_MAT_material::objectsAttId;

namespace {

const double kNoDensity = PHYS_MAT_NO_DENSITY;

const OM::AttributeDescriptor kAttributes[] = {
    {&PHYS_MAT_materialClassId, &PHYS_MAT_material::weight_densityAttId, "weight_density", &kNoDensity, nullptr, 1,
     OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PHYS_MAT_material::weight_density>},
    {&PHYS_MAT_materialClassId, &PHYS_MAT_material::objectsAttId, "objects", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWN_STORAGE, 0, OM::AccessMember<&PHYS_MAT_material::objects>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::PHYS_MAT_material";
  r.class_id = &PHYS_MAT_materialClassId;
  r.class_number = 1;
  r.attribute_count = 2;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::PHYS_MAT";
  r.create = OM::Object::CustomConstructObjectFunction<PHYS_MAT_material>;
  r.size = OM::Object::SizeOfObjectFunction<PHYS_MAT_material>;
  return r;
}

OM::ClassRegistrant g_registrant(Registration());

const ERROR_message_s kMessages[] = {{PHYS_MAT_ERR_NOT_MATERIAL, "The tag is not a physical material"},
                                     {PHYS_MAT_ERR_BAD_OBJECT, "Bad object, name or density for a physical material"},
                                     {0, nullptr}};
const int g_messages = ERROR_register_decoder_fn(898000, 100, ERROR_decode_in_table, kMessages);

}  // namespace

void PHYS_MAT_material::on_reference_deleted(Object* /*deleted*/, const OM::AttributeId& /*attribute*/,
                                             OM_deleted_ref_action_t* action) {
  *action = OM_deleted_ref_remove_element;
}

}  // namespace Kora

namespace {

using Kora::PHYS_MAT_material;

PHYS_MAT_material* MaterialOf(tag_t tag) {
  (void)Kora::g_messages;
  return Kora::OM::TagToTypedPointer<PHYS_MAT_material>(tag, Kora::PHYS_MAT_materialClassId);
}

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// The material the object is linked to, and its index there; null when none.
PHYS_MAT_material* LinkOf(tag_t object, int* index) {
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(object);
  if (o == nullptr) return nullptr;
  for (Kora::OM::Object* holder : OM_ask_referencing_objects(o)) {
    auto* material = dynamic_cast<PHYS_MAT_material*>(holder);
    if (material == nullptr) continue;
    for (int i = 0; i < material->objects.Length(); ++i) {
      if (material->objects.Get(i) == object) {
        *index = i;
        return material;
      }
    }
  }
  return nullptr;
}

}  // namespace

int PHYS_MAT_create_material_with_density(const char* name, double weight_density, tag_t* material) {
  *material = NULL_TAG;
  if (name == nullptr || *name == '\0' || !std::isfinite(weight_density) || CONTEXT_ask_work_part() == NULL_TAG) {
    return PHYS_MAT_ERR_BAD_OBJECT;
  }
  auto* m = static_cast<PHYS_MAT_material*>(OM_create_object(Kora::PHYS_MAT_materialClassId));
  OM_set_real(m, PHYS_MAT_material::weight_densityAttId, weight_density);
  *material = m->askTag();
  OM_set_object_name(*material, name);
  return 0;
}

int PHYS_MAT_locate_material(const char* name, tag_t* material) {
  *material = NULL_TAG;
  if (name == nullptr) return 0;
  for (tag_t found : OM_find_objects_by_name(NULL_TAG, Kora::UString(name))) {
    if (MaterialOf(found) != nullptr) {
      *material = found;
      break;
    }
  }
  return 0;
}

int PHYS_MAT_link_object(tag_t material, tag_t object) {
  PHYS_MAT_material* m = MaterialOf(material);
  if (m == nullptr) return PHYS_MAT_ERR_NOT_MATERIAL;
  if (!IsLive(object) || MaterialOf(object) != nullptr) return PHYS_MAT_ERR_BAD_OBJECT;
  int index = 0;
  if (LinkOf(object, &index) == m) return 0;
  PHYS_MAT_unlink_object(object);
  const int n = OM_ask_array_length(m, PHYS_MAT_material::objectsAttId);
  OM_set_tags(m, PHYS_MAT_material::objectsAttId, n, 1, &object);
  return 0;
}

int PHYS_MAT_unlink_object(tag_t object) {
  int index = 0;
  PHYS_MAT_material* m = LinkOf(object, &index);
  if (m != nullptr) OM_vremove_elems(m, PHYS_MAT_material::objectsAttId, index, 1);
  return 0;
}

int MATL_ask_material(tag_t object, tag_t* material) {
  *material = NULL_TAG;
  int index = 0;
  PHYS_MAT_material* m = LinkOf(ES__find_prototype_of_occ(object), &index);
  if (m != nullptr) *material = m->askTag();
  return 0;
}

bool PHYS_MAT_link_material_in_update(tag_t source, tag_t target) {
  tag_t material = NULL_TAG;
  if (MATL_ask_material(source, &material) != 0 || material == NULL_TAG) return false;
  return PHYS_MAT_link_object(material, target) == 0;
}

int PHYS_MAT_ask_weight_density(tag_t material, double* weight_density) {
  const PHYS_MAT_material* m = MaterialOf(material);
  if (m == nullptr) return PHYS_MAT_ERR_NOT_MATERIAL;
  *weight_density = m->weight_density;
  return 0;
}

int PHYS_MAT_set_weight_density(tag_t material, double weight_density) {
  PHYS_MAT_material* m = MaterialOf(material);
  if (m == nullptr) return PHYS_MAT_ERR_NOT_MATERIAL;
  if (!std::isfinite(weight_density)) return PHYS_MAT_ERR_BAD_OBJECT;
  OM_set_real(m, PHYS_MAT_material::weight_densityAttId, weight_density);
  return 0;
}

void SFMAT_init_matl_prop(SFMAT_matl_prop_s* properties) { *properties = SFMAT_matl_prop_s{}; }

int PHYS_MAT_create_material(const char* name, const char*, const char*, int, const SFMAT_matl_prop_s* properties,
                             int, tag_t* material) {
  *material = NULL_TAG;
  double density = PHYS_MAT_NO_DENSITY;
  if (properties != nullptr && properties->density.kind == 1) {
    namespace Unit = Kora::Part::Unit;
    double value = 0.0;
    const Unit::TypeRef& unit = properties->density.unit;
    if (!unit.IsValid() || Unit::GetMeasure(unit).GetMeasure() != Unit::MEASURE_DENSITY ||
        EXP_kf_ask_value_of_exp(properties->density.expression, &value) != 0) {
      return PHYS_MAT_ERR_BAD_OBJECT;
    }
    density = Unit::Convert(unit, Unit::GetGemkorType(Unit::MeasureRef(Unit::MEASURE_DENSITY)), value);
  }
  return PHYS_MAT_create_material_with_density(name, density, material);
}
