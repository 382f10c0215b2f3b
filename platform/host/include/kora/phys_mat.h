// Physical materials: stored objects of a part with a name and a weight density, linked to the
// solids made of them. Mass properties read a solid's density from its material.
#pragma once

#include <kora/om.h>
#include <kora/part_unit.h>

// The weight density of a material that has none.
constexpr double PHYS_MAT_NO_DENSITY = -777777.0;

constexpr int PHYS_MAT_ERR_NOT_MATERIAL = 898001;  // the tag names no physical material
constexpr int PHYS_MAT_ERR_BAD_OBJECT = 898002;    // a null or dead object, or a bad name or density

namespace Kora {

// "Kora::PHYS_MAT_material": the weight density in kilograms per cubic metre and the objects linked
// to the material, in the order they were linked (a deleted object leaves the list).
class PHYS_MAT_material : public OM::StorableObject {
 public:
  PHYS_MAT_material(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  void on_reference_deleted(Object* deleted, const OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override;

  double weight_density = PHYS_MAT_NO_DENSITY;
  OM::TagVla objects;
  static OM::AttributeId weight_densityAttId, objectsAttId;
};
extern OM::ClassIdentifier PHYS_MAT_materialClassId;

}  // namespace Kora

// A new material in the work part named `name` (its user name) with the weight density (kg/m^3,
// or PHYS_MAT_NO_DENSITY). 0, or PHYS_MAT_ERR_BAD_OBJECT for an empty name, no work part or a
// density that is not finite.
int PHYS_MAT_create_material_with_density(const char* name, double weight_density, tag_t* material);
// The first material of that name in creation order, or NULL_TAG (answers 0 either way).
int PHYS_MAT_locate_material(const char* name, tag_t* material);
// Links the object to the material (an object has one material: a link to another moves it).
int PHYS_MAT_link_object(tag_t material, tag_t object);
// Removes the object's link (nothing when it has none).
int PHYS_MAT_unlink_object(tag_t object);
// Gives the target the material of the source inside an update (an entity made from another):
// false when the source has none or the target cannot take it.
bool PHYS_MAT_link_material_in_update(tag_t source, tag_t target);
// The material of an object (an occurrence answers its prototype's), or NULL_TAG.
int MATL_ask_material(tag_t object, tag_t* material);
int PHYS_MAT_ask_weight_density(tag_t material, double* weight_density);
int PHYS_MAT_set_weight_density(tag_t material, double weight_density);

// ---- Materials made from a property record ----------------------------------------------------

// A material property of the host's material library: how its value is given (kind 1: by an
// expression), the expression, the value type (4: a number) and the unit type of the value.
struct SFMAT_matl_prop_entry_s {
  int kind = 0;
  tag_t expression = NULL_TAG;
  int value_type = 0;
  Kora::Part::Unit::TypeRef unit;
};
// The properties a material is made with; only the density is read here.
struct SFMAT_matl_prop_s {
  SFMAT_matl_prop_entry_s density;
};
// Clears the record: no property given.
void SFMAT_init_matl_prop(SFMAT_matl_prop_s* properties);
// A new material in the work part named `name` with the properties (description and category
// may be empty or null; `flags` and `mode` as the library passes them). The weight density is the
// density entry's expression value, read in its unit type and kept in kilograms per cubic metre;
// without a density entry the material has none. 0, or PHYS_MAT_ERR_BAD_OBJECT as the plain
// creation gives it and for a density entry whose expression or unit type cannot be read.
int PHYS_MAT_create_material(const char* name, const char* description, const char* category, int flags,
                             const SFMAT_matl_prop_s* properties, int mode, tag_t* material);
