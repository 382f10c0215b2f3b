// The sketcher parameter class with its registration and type mapping, the settings block and the
// saving of customer-default settings into the work part.
#include <kora/context.h>
#include <kora/om.h>
#include <kora/pman.h>
#include <kora/rm_records.h>
#include <kora/sx_parameters.h>

#include <cstdint>
#include <cstring>

SX_lparms_s sxlparms;

void SX_lparms_reset() { sxlparms = SX_lparms_s{}; }

namespace Kora {

OM::ClassIdentifier SX_parameterClassId = 0;
OM::AttributeId SX_parameter::snap_angleAttId;
OM::AttributeId SX_parameter::infer_constraintsAttId;

void SX_parameter::UpdateCommonFromEntity() {
  sxlparms.snap_angle = snap_angle;
  sxlparms.infer_constraints = infer_constraints;
  sxlparms.loaded_from = GetTag();
}

void SX_parameter::UpdateEntityFromCommon() {
  OM_set_real(this, snap_angleAttId, sxlparms.snap_angle);
  OM_set_logical(this, infer_constraintsAttId, sxlparms.infer_constraints);
  sxlparms.loaded_from = GetTag();
}

namespace {

constexpr double kSnapAngle = 3.0;
constexpr int64_t kOn = 1;

const OM::AttributeDescriptor kAttributes[] = {
    {&SX_parameterClassId, &SX_parameter::snap_angleAttId, "snap_angle", &kSnapAngle, nullptr, 1, OM_ATT_REAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&SX_parameter::snap_angle>},
    {&SX_parameterClassId, &SX_parameter::infer_constraintsAttId, "infer_constraints", &kOn, nullptr, 2, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&SX_parameter::infer_constraints>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::SX_parameter";
  r.class_id = &SX_parameterClassId;
  r.class_number = 1000;
  r.attribute_count = 2;
  r.attributes = kAttributes;
  r.superclass = "Kora::ES_base_parameter";
  r.schema_module = "Kora::SX";
  r.create = OM::Object::CustomConstructObjectFunction<SX_parameter>;
  r.size = OM::Object::SizeOfObjectFunction<SX_parameter>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());
[[maybe_unused]] const int g_mapped = RM_set_type_class_mapping(53, 39, "Kora::SX_parameter");

}  // namespace
}  // namespace Kora

void sx_save_sxlparms_from_cd() {
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return;
  double snap_angle = 3.0;
  bool infer = true;
  PMAN_ask_real("Sketch_SnapAngle", &snap_angle);
  PMAN_ask_logical("Sketch_InferConstraints", &infer);
  sxlparms.snap_angle = snap_angle;
  sxlparms.infer_constraints = infer;
  tag_t tag = ES_cycle_entities_by_subtype(part, 53, 39, NULL_TAG);
  if (tag == NULL_TAG) tag = RM_init_entity_with_subtype(OM_create_object(Kora::SX_parameterClassId), part, 39);
  if (auto* parameter = dynamic_cast<Kora::SX_parameter*>(TAG_ask_pointer_of_tag(tag))) {
    parameter->UpdateEntityFromCommon();
  }
}
