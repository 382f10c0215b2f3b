// Transform objects: their class and registration, and their comparison by assembly context and
// matrix.
#include <kora/error.h>
#include <kora/xform.h>

#include <cmath>

namespace Kora {

OM::ClassIdentifier XFORM_xformClassId = 0;
OM::AttributeId XFORM_xform::matrixAttId;
OM::AttributeId XFORM_xform::assy_contextAttId;

namespace {

constexpr double kMatrixTolerance = 1e-9;

const OM::AttributeDescriptor kAttributes[] = {
    {&XFORM_xformClassId, &XFORM_xform::matrixAttId, "matrix", nullptr, nullptr, 1, OM_ATT_REAL, 16, 0, 0,
     OM::AccessMember<&XFORM_xform::matrix>},
    {&XFORM_xformClassId, &XFORM_xform::assy_contextAttId, "assy_context", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&XFORM_xform::assy_context>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::XFORM_xform";
  r.class_id = &XFORM_xformClassId;
  r.class_number = 1;
  r.attribute_count = 2;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::XFORM";
  r.create = OM::Object::CustomConstructObjectFunction<XFORM_xform>;
  r.size = OM::Object::SizeOfObjectFunction<XFORM_xform>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

const XFORM_xform* XformOf(tag_t tag) {
  OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr || !object->IsOfClass(XFORM_xformClassId)) {
    ERROR_raise(__FILE__, __LINE__, XFORM_ERR_NOT_XFORM, "Tag %u is not a transform", tag);
  }
  return static_cast<const XFORM_xform*>(object);
}

}  // namespace
}  // namespace Kora

tag_t XFORM_create(tag_t part, tag_t assy_context, const double matrix[16]) {
  auto* xform = static_cast<Kora::XFORM_xform*>(OM_create_object(Kora::XFORM_xformClassId));
  OM_set_owning_part(xform, part);
  OM_set_reals(xform, Kora::XFORM_xform::matrixAttId, 0, 16, matrix);
  OM_set_tag(xform, Kora::XFORM_xform::assy_contextAttId, assy_context);
  return xform->askTag();
}

bool XFORM_do_xforms_correspond(tag_t first, tag_t second) {
  if (first == second) return true;
  if (first == NULL_TAG || second == NULL_TAG) return false;
  const Kora::XFORM_xform* a = Kora::XformOf(first);
  const Kora::XFORM_xform* b = Kora::XformOf(second);
  if (a->assy_context != b->assy_context) return false;
  for (int i = 0; i < 16; ++i) {
    if (std::fabs(a->matrix[i] - b->matrix[i]) > Kora::kMatrixTolerance) return false;
  }
  return true;
}

bool XFORM_is_moved_pilo(tag_t xform) {
  if (xform == NULL_TAG) return false;
  const Kora::XFORM_xform* x = Kora::XformOf(xform);
  for (int i = 0; i < 16; ++i) {
    const double identity = i % 5 == 0 ? 1.0 : 0.0;
    if (std::fabs(x->matrix[i] - identity) > Kora::kMatrixTolerance) return true;
  }
  return false;
}

tag_t XFORM_ask_assy_context_of_xform(tag_t xform) {
  if (xform == NULL_TAG) return NULL_TAG;
  return Kora::XformOf(xform)->assy_context;
}
