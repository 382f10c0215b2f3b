// The mass assignment builder: asserted and user-defined mass values edited as expressions,
// loaded from a stored assignment, checked before commit and stored in the chosen value-type slot
// of every selected object.
#include <ja_frame.h>
#include <kora/error.h>
#include <kora/part_state.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <mass_builders.h>
#include <mass_error.h>
#include <mass_utils.h>
#include <massprops.h>

#include <cmath>

#include "mass/builders/mass_builder_frame.h"

namespace Kora::MassJA {

using Kora::Mass::Utils;

// Edits one set of mass values through expressions and status flags. InitCreate builds the
// selection list and the expressions, FromRecord fills them from the first selected object,
// validate_nothrow checks them, and commit copies them into a value set and assigns it to the
// whole selection. The value type picks the slot for both reading and writing, so it must be set
// before either. A status flag decides whether its quantity is checked and stored. FromRecord and
// PropsToRecord mirror each other in index order and sign, and must change together.
OM::ClassIdentifier AssignmentBuilderClassId = 0;
OM::ClassIdentifier& AssignmentBuilder::ThisClassId = AssignmentBuilderClassId;
OM::Object* CreateAssignmentBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<AssignmentBuilder>(memory, class_id, argument);
}
OM::AttributeId AssignmentBuilder::m_objectsAttId, AssignmentBuilder::m_valueTypeAttId,
    AssignmentBuilder::m_assignmentStatusAttId, AssignmentBuilder::m_massTypeAttId, AssignmentBuilder::m_massStatusAttId,
    AssignmentBuilder::m_massAttId, AssignmentBuilder::m_densityStatusAttId, AssignmentBuilder::m_densityAttId,
    AssignmentBuilder::m_volumeStatusAttId, AssignmentBuilder::m_volumeAttId, AssignmentBuilder::m_areaStatusAttId,
    AssignmentBuilder::m_areaAttId, AssignmentBuilder::m_gravityCenterStatusAttId,
    AssignmentBuilder::m_gravityCenterXAttId, AssignmentBuilder::m_gravityCenterYAttId,
    AssignmentBuilder::m_gravityCenterZAttId, AssignmentBuilder::m_inertiaStatusAttId,
    AssignmentBuilder::m_momentsInertiaXXAttId, AssignmentBuilder::m_momentsInertiaYYAttId,
    AssignmentBuilder::m_momentsInertiaZZAttId, AssignmentBuilder::m_productsInertiaYZAttId,
    AssignmentBuilder::m_productsInertiaXZAttId, AssignmentBuilder::m_productsInertiaXYAttId,
    AssignmentBuilder::m_deriveOptionAttId;

namespace {

// Tolerance around zero for the checks below: a magnitude up to 1e-19 counts as zero, so a mass of
// -1e-20 is not reported as negative.
constexpr double kZero = 1e-19;
// Defaults are read as 64-bit values.
const uint64_t kDeriveDefault = 0;

using B = AssignmentBuilder;
// Leaves the default value pointer null. The derive option has a default, so its descriptor is
// written out in full at the end of the table.
#define MASS_ATT(number, member, kind, element_class, flags)                                                  \
  OM::AttributeDescriptor {                                                                                   \
    &AssignmentBuilderClassId, &B::member##AttId, #member, nullptr, element_class, number, kind, OM_ELEMENTS_ONE, \
        flags, 0, OM::AccessMember<&B::member>                                                                \
  }
#define MASS_LOGICAL(number, member) MASS_ATT(number, member, OM_ATT_LOGICAL, nullptr, 0)
#define MASS_EXPRESSION(number, member) MASS_ATT(number, member, OM_ATT_REFERENCE, &frame::kExpressionClass, 0)

// The numbers run from 0 to 23 without a gap and match the position in the table. Only the object
// list carries the owned flag.
const OM::AttributeDescriptor kAttributes[] = {
    MASS_ATT(0, m_objects, OM_ATT_REFERENCE, &frame::kListClass, OM_ATT_FLAG_OWNED),
    MASS_ATT(1, m_valueType, OM_ATT_INT, nullptr, 0),
    MASS_LOGICAL(2, m_assignmentStatus),
    MASS_ATT(3, m_massType, OM_ATT_INT, nullptr, 0),
    MASS_LOGICAL(4, m_massStatus),
    MASS_EXPRESSION(5, m_mass),
    MASS_LOGICAL(6, m_densityStatus),
    MASS_EXPRESSION(7, m_density),
    MASS_LOGICAL(8, m_volumeStatus),
    MASS_EXPRESSION(9, m_volume),
    MASS_LOGICAL(10, m_areaStatus),
    MASS_EXPRESSION(11, m_area),
    MASS_LOGICAL(12, m_gravityCenterStatus),
    MASS_EXPRESSION(13, m_gravityCenterX),
    MASS_EXPRESSION(14, m_gravityCenterY),
    MASS_EXPRESSION(15, m_gravityCenterZ),
    MASS_LOGICAL(16, m_inertiaStatus),
    MASS_EXPRESSION(17, m_momentsInertiaXX),
    MASS_EXPRESSION(18, m_momentsInertiaYY),
    MASS_EXPRESSION(19, m_momentsInertiaZZ),
    MASS_EXPRESSION(20, m_productsInertiaYZ),
    MASS_EXPRESSION(21, m_productsInertiaXZ),
    MASS_EXPRESSION(22, m_productsInertiaXY),
    {&AssignmentBuilderClassId, &B::m_deriveOptionAttId, "m_deriveOption", &kDeriveDefault, nullptr, 23, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&B::m_deriveOption>},
};
#undef MASS_EXPRESSION
#undef MASS_LOGICAL
#undef MASS_ATT

OM::ClassRegistrant g_registrant(frame::BuilderRegistration(
    "Kora::MassJA::AssignmentBuilder", &AssignmentBuilderClassId, 0x80000018,
    static_cast<int>(sizeof kAttributes / sizeof kAttributes[0]), kAttributes,
    CreateAssignmentBuilderCallback, OM::Object::SizeOfObjectFunction<AssignmentBuilder>));

// The value-set slot a value type writes: 0 asserted, 1 to 4 the user-defined sets, any other
// value the legacy set.
MASSPR_value_type_s SlotOfValueType(int value_type) {
  // The slots lie one above the value types: type 0 gives slot 1 and type 4 gives slot 5, while -1
  // or 5 falls back to the legacy slot.
  if (value_type < 0 || value_type > 4) return MASSPR_value_legacy;
  return static_cast<MASSPR_value_type_s>(value_type + 1);
}

// The expression attributes in creation order, with the unit of each.
struct ExpressionSlot {
  // Held by address, so the loops read the id at the time they run, not when this table is built.
  const OM::AttributeId* id;
  Part::Unit::TypeRef (*unit)();
};
// Drives both creation and destruction: an expression attribute without a row here would be
// neither created by InitCreate nor deleted by implement_destroy.
const ExpressionSlot kExpressions[] = {
    {&B::m_massAttId, frame::MassUnit},
    {&B::m_densityAttId, frame::DensityUnit},
    {&B::m_volumeAttId, frame::VolumeUnit},
    {&B::m_areaAttId, frame::AreaUnit},
    {&B::m_gravityCenterXAttId, frame::LengthUnit},
    {&B::m_gravityCenterYAttId, frame::LengthUnit},
    {&B::m_gravityCenterZAttId, frame::LengthUnit},
    {&B::m_momentsInertiaXXAttId, frame::InertiaUnit},
    {&B::m_momentsInertiaYYAttId, frame::InertiaUnit},
    {&B::m_momentsInertiaZZAttId, frame::InertiaUnit},
    {&B::m_productsInertiaYZAttId, frame::InertiaUnit},
    {&B::m_productsInertiaXZAttId, frame::InertiaUnit},
    {&B::m_productsInertiaXYAttId, frame::InertiaUnit},
};

// Gives null both for a null pointer and for an object of another type, so callers of the
// expression getters must be ready for null.
EXP_expression* AsExpression(OM::Object* object) { return dynamic_cast<EXP_expression*>(object); }

}  // namespace

// The base set-up runs first because the list and the expressions are attached to this object and
// the expressions are made in its owning part. No stored values are loaded here; that is left to
// FromRecord.
void AssignmentBuilder::InitCreate(PART_part* part, unsigned int object) {
  init_object(part);
  SELECT_OBJECT_list* list = frame::NewObjectList(this, m_objectsAttId);
  for (const ExpressionSlot& slot : kExpressions) {
    OM_set_pointer(this, *slot.id, frame::NewExpression(ask_owning_part_tag(), slot.unit()));
  }
  frame::AddToObjectList(list, object);
}

char* AssignmentBuilder::ask_journal_class_name() { return SM_string_copy("QVOpen.Vuvorov.MassAssignmentBuilder"); }

void AssignmentBuilder::destroy() { cascade_destroy(); }

// The builder's own parts go first, while its attributes can still be read and cleared; the base
// class then finishes the destruction.
void AssignmentBuilder::cascade_destroy() {
  implement_destroy();
  OM::TaggedObject::cascade_destroy();
}

// Each pointer is cleared before its target is deleted, so no attribute is left pointing at a
// deleted object. A second run finds only nulls and does nothing.
void AssignmentBuilder::implement_destroy() {
  if (m_objects != nullptr) {
    // Read before the attribute is cleared, as the list can no longer be reached through m_objects
    // afterwards.
    const tag_t list = m_objects->askTag();
    OM_set_pointer(this, m_objectsAttId, nullptr);
    UPDATE_log_object_to_delete(list);
  }
  for (const ExpressionSlot& slot : kExpressions) {
    OM::Object* expression = OM_ask_pointer(this, *slot.id);
    if (expression == nullptr) continue;
    OM_set_pointer(this, *slot.id, nullptr);
    frame::DeleteExpression(expression);
  }
}

// Only the first selected object is read, even when several are selected; commit later writes the
// resulting values to all of them.
void AssignmentBuilder::FromRecord() {
  frame::MigrationGuard();
  frame::ObjectTags objects(m_objects);
  // With an empty selection or a null first tag the builder keeps its present values.
  if (objects.count() == 0 || objects.first() == NULL_TAG) return;
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_no_cache, &set);
  // Set after the initialisation and before the read, since it tells which slot is wanted.
  set.value_type = SlotOfValueType(m_valueType);
  Utils::GetAssignment(objects.first(), &set, true);
  // If the slot holds no asserted set, the flags and expressions stay as they were instead of
  // being reset.
  if (set.cache_state != MASSPR_asserted) return;

  const auto given = [](MASSPR_cache_e state) { return state == MASSPR_asserted; };
  // Mass and volume is the fallback for every combination not matched below. For example, asserted
  // mass and density with an implied volume give density and mass, while asserted mass and volume
  // with an implied density match no branch and keep this value.
  JA_MASS_ASSIGNMENT_BUILDER_MassTypes type = JA_MASS_ASSIGNMENT_BUILDER_MassTypesMassVolume;
  if (given(set.mass_state) && set.density_state == MASSPR_unknown && set.volume_state == MASSPR_unknown) {
    type = JA_MASS_ASSIGNMENT_BUILDER_MassTypesMassOnly;
  } else if (given(set.mass_state) && given(set.density_state) && set.volume_state == MASSPR_implied) {
    type = JA_MASS_ASSIGNMENT_BUILDER_MassTypesDensityMass;
  } else if (set.mass_state == MASSPR_implied && given(set.density_state) && given(set.volume_state)) {
    type = JA_MASS_ASSIGNMENT_BUILDER_MassTypesDensityVolume;
  }
  SetMassType(type);
  SetDeriveOption(set.derive_option);
  // Only asserted states switch a flag on. A mass implied by density and volume leaves its flag
  // off, although its value is still shown by the formula set below.
  SetMassStatus(given(set.mass_state));
  SetDensityStatus(given(set.density_state));
  SetVolumeStatus(given(set.volume_state));
  SetAreaStatus(given(set.area_state));
  SetGravityCenterStatus(given(set.cofm_state));
  SetInertiaStatus(given(set.mofi_state));

  frame::SetFormula(m_mass, set.mass[0]);
  // In the mass-only case density and volume are unknown, so their expressions are left alone.
  if (type != JA_MASS_ASSIGNMENT_BUILDER_MassTypesMassOnly) {
    frame::SetFormula(m_density, set.density);
    frame::SetFormula(m_volume, set.volume[0]);
  }
  // Tests the flag set a few lines above, so the flags must be written before the formulas.
  if (m_areaStatus) frame::SetFormula(m_area, set.area[0]);
  if (m_gravityCenterStatus) {
    frame::SetFormula(m_gravityCenterX, set.cofm[0]);
    frame::SetFormula(m_gravityCenterY, set.cofm[1]);
    frame::SetFormula(m_gravityCenterZ, set.cofm[2]);
  }
  if (m_inertiaStatus) {
    frame::SetFormula(m_momentsInertiaXX, set.mofi[0]);
    frame::SetFormula(m_momentsInertiaYY, set.mofi[1]);
    frame::SetFormula(m_momentsInertiaZZ, set.mofi[2]);
    // The user sees the products with the opposite sign of the value set's.
    frame::SetFormula(m_productsInertiaXY, -set.mofi[3]);
    // The value set orders the products XY, XZ, YZ at indices 3, 4 and 5, the reverse of the
    // attribute order. A stored 2.5 is shown as -2.5, and PropsToRecord negates it back to 2.5.
    frame::SetFormula(m_productsInertiaXZ, -set.mofi[4]);
    frame::SetFormula(m_productsInertiaYZ, -set.mofi[5]);
  }
}

// Stops at the first group that fails, in the order mass values, area, inertia; 0 means that all
// three passed.
int AssignmentBuilder::validate_nothrow() {
  int code = CheckMassValues();
  if (code == 0) code = CheckAreaValues();
  if (code == 0) code = CheckInertiaAssert();
  return code;
}

// With a mass of -1 and a volume of 0, both switched on, the volume error is returned and the mass
// error is lost. A mass of zero is accepted, unlike a density or volume of zero. Quantities whose
// flag is off are not evaluated.
int AssignmentBuilder::CheckMassValues() {
  // The last failing quantity wins.
  int code = 0;
  if (m_massStatus && frame::ValueOf(m_mass) < -kZero) code = MASS_ERR_MASS_IS_NEGATIVE;
  if (m_densityStatus) {
    const double density = frame::ValueOf(m_density);
    // Tested before the sign, so -1e-20 is reported as zero and -1 as negative.
    if (std::fabs(density) <= kZero) {
      code = MASS_ERR_DENSITY_IS_ZERO;
    } else if (density < -kZero) {
      code = MASS_ERR_DENSITY_IS_NEGATIVE;
    }
  }
  if (m_volumeStatus) {
    const double volume = frame::ValueOf(m_volume);
    if (std::fabs(volume) <= kZero) {
      code = MASS_ERR_VOLUME_IS_ZERO;
    } else if (volume < -kZero) {
      code = MASS_ERR_VOLUME_IS_NEGATIVE;
    }
  }
  return code;
}

int AssignmentBuilder::CheckAreaValues() {
  if (!m_areaStatus) return 0;
  const double area = frame::ValueOf(m_area);
  // The negative and zero ranges do not overlap, so the order of these two tests does not affect
  // the result.
  if (area < -kZero) return MASS_ERR_AREA_IS_NEGATIVE;
  if (std::fabs(area) <= kZero) return MASS_ERR_AREA_IS_ZERO;
  return 0;
}

// Rejects inertia without a centre of mass. PropsToRecord would otherwise drop the inertia values
// without an error.
int AssignmentBuilder::CheckInertiaAssert() {
  if (!m_inertiaStatus || m_gravityCenterStatus) return 0;
  return MASS_ERR_NEED_TO_ASSERT_CENTER_OF_MASS;
}

// Expects a set already initialised, as commit passes it: values whose flag is off are not written
// and keep their initial content. The mass type is not stored either; FromRecord derives it again
// from the states.
void AssignmentBuilder::PropsToRecord(MASSPR_props_s* props) {
  props->value_type = SlotOfValueType(m_valueType);
  props->derive_option = m_deriveOption;
  // With nothing switched on, only the slot and the derive option are filled in; the cache state
  // stays as initialised, and no units are converted.
  if (!m_massStatus && !m_densityStatus && !m_volumeStatus && !m_areaStatus && !m_gravityCenterStatus &&
      !m_inertiaStatus) {
    return;
  }
  props->accuracy = 1.0;
  // This is the state FromRecord looks for; without it the stored set would be ignored on loading.
  props->cache_state = MASSPR_asserted;
  // Knows only asserted and unknown: a quantity that was implied on loading has its flag off and
  // goes back as unknown.
  const auto state = [](bool status) { return status ? MASSPR_asserted : MASSPR_unknown; };
  props->mass_state = state(m_massStatus);
  if (m_massStatus) props->mass[0] = frame::ValueOf(m_mass);
  props->density_state = state(m_densityStatus);
  if (m_densityStatus) props->density = frame::ValueOf(m_density);
  props->volume_state = state(m_volumeStatus);
  if (m_volumeStatus) props->volume[0] = frame::ValueOf(m_volume);
  props->area_state = state(m_areaStatus);
  if (m_areaStatus) {
    props->area[0] = frame::ValueOf(m_area);
    props->area[1] = 0.0;
  }
  props->cofm_state = state(m_gravityCenterStatus);
  if (m_gravityCenterStatus) {
    props->cofm[0] = frame::ValueOf(m_gravityCenterX);
    props->cofm[1] = frame::ValueOf(m_gravityCenterY);
    props->cofm[2] = frame::ValueOf(m_gravityCenterZ);
    props->cofm[3] = 0.0;
  }
  // Inertia about the centre of mass means nothing without that centre.
  const bool inertia = m_gravityCenterStatus && m_inertiaStatus;
  // With inertia on but the centre off, the state is unknown and the six values are not copied.
  props->mofi_state = state(inertia);
  if (inertia) {
    props->mofi[0] = frame::ValueOf(m_momentsInertiaXX);
    props->mofi[1] = frame::ValueOf(m_momentsInertiaYY);
    props->mofi[2] = frame::ValueOf(m_momentsInertiaZZ);
    props->mofi[3] = -frame::ValueOf(m_productsInertiaXY);
    props->mofi[4] = -frame::ValueOf(m_productsInertiaXZ);
    props->mofi[5] = -frame::ValueOf(m_productsInertiaYZ);
    props->mofi[6] = 0.0;
  }
  // Comes last because it works on the whole set, so every value must be in place by then.
  Utils::ConvertMassPropertiesUnits(props, false);
}

// Does not run the checks itself; validate_nothrow has to be called separately. The set is filled
// once and shared by all selected objects, and the result is always 0.
unsigned AssignmentBuilder::commit() {
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_no_cache, &set);
  PropsToRecord(&set);
  frame::ObjectTags objects(m_objects);
  Utils::SetAssignment(objects.count(), objects.tags(), &set);
  // The refresh is skipped for an empty selection, while the assignment call and the update run in
  // any case.
  if (objects.count() > 0) frame::RolledUpRefresh(objects.count());
  UPDATE_do_update();
  return 0;
}

// This and the following getters return the builder's own objects, not copies, so a change made
// through them changes what is checked and committed.
SELECT_OBJECT_list* AssignmentBuilder::GetObjects() const { return dynamic_cast<SELECT_OBJECT_list*>(m_objects); }
EXP_expression* AssignmentBuilder::GetMass() const { return AsExpression(m_mass); }
EXP_expression* AssignmentBuilder::GetDensity() const { return AsExpression(m_density); }
EXP_expression* AssignmentBuilder::GetVolume() const { return AsExpression(m_volume); }
EXP_expression* AssignmentBuilder::GetArea() const { return AsExpression(m_area); }
EXP_expression* AssignmentBuilder::GetGravityCenterX() const { return AsExpression(m_gravityCenterX); }
EXP_expression* AssignmentBuilder::GetGravityCenterY() const { return AsExpression(m_gravityCenterY); }
EXP_expression* AssignmentBuilder::GetGravityCenterZ() const { return AsExpression(m_gravityCenterZ); }
EXP_expression* AssignmentBuilder::GetMomentsInertiaXX() const { return AsExpression(m_momentsInertiaXX); }
EXP_expression* AssignmentBuilder::GetMomentsInertiaYY() const { return AsExpression(m_momentsInertiaYY); }
EXP_expression* AssignmentBuilder::GetMomentsInertiaZZ() const { return AsExpression(m_momentsInertiaZZ); }
EXP_expression* AssignmentBuilder::GetProductsInertiaXY() const { return AsExpression(m_productsInertiaXY); }
EXP_expression* AssignmentBuilder::GetProductsInertiaXZ() const { return AsExpression(m_productsInertiaXZ); }
EXP_expression* AssignmentBuilder::GetProductsInertiaYZ() const { return AsExpression(m_productsInertiaYZ); }

// Changes only the slot number; the expressions keep the values of the former slot until
// FromRecord is called.
void AssignmentBuilder::SetValueType(JA_MASS_ASSIGNMENT_BUILDER_ValueTypes type) {
  OM_set_int(this, m_valueTypeAttId, type);
}
void AssignmentBuilder::SetMassType(JA_MASS_ASSIGNMENT_BUILDER_MassTypes type) { OM_set_int(this, m_massTypeAttId, type); }
void AssignmentBuilder::SetDeriveOption(int option) { OM_set_int(this, m_deriveOptionAttId, option); }
void AssignmentBuilder::SetAssignmentStatus(bool status) { OM_set_logical(this, m_assignmentStatusAttId, status); }
void AssignmentBuilder::SetMassStatus(bool status) { OM_set_logical(this, m_massStatusAttId, status); }
void AssignmentBuilder::SetDensityStatus(bool status) { OM_set_logical(this, m_densityStatusAttId, status); }
void AssignmentBuilder::SetVolumeStatus(bool status) { OM_set_logical(this, m_volumeStatusAttId, status); }
void AssignmentBuilder::SetAreaStatus(bool status) { OM_set_logical(this, m_areaStatusAttId, status); }
void AssignmentBuilder::SetGravityCenterStatus(bool status) { OM_set_logical(this, m_gravityCenterStatusAttId, status); }
void AssignmentBuilder::SetInertiaStatus(bool status) { OM_set_logical(this, m_inertiaStatusAttId, status); }

// The template argument and the class id must name the same class, as the id selects the
// registered creation callback.
AssignmentBuilder* AssignmentBuilderFactory::Create(PART_part* part, unsigned int tag) {
  return JAX_create_builder<AssignmentBuilder>(AssignmentBuilderClassId, part, tag);
}

}  // namespace Kora::MassJA
