// The symbolic thread data class and its maker.
#include <kora/part.h>
#include <kora/thd_symbolic.h>

namespace Kora {

OM::ClassIdentifier THD_symbolic_dataClassId = 0;
OM::AttributeId THD_symbolic_data::m_faceAttId;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&THD_symbolic_dataClassId, &THD_symbolic_data::m_faceAttId, "m_face", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&THD_symbolic_data::m_face>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::THD_symbolic_data";
  r.class_id = &THD_symbolic_dataClassId;
  r.class_number = 1;
  r.attribute_count = 1;
  r.attributes = kAttributes;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::THD";
  r.create = OM::Object::CustomConstructObjectFunction<THD_symbolic_data>;
  r.size = OM::Object::SizeOfObjectFunction<THD_symbolic_data>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

}  // namespace
}  // namespace Kora

tag_t THD_create_symbolic_data(tag_t face) {
  Kora::OM::Object* data = OM_create_object(Kora::THD_symbolic_dataClassId);
  const tag_t tag = RM_init_entity(data, face != NULL_TAG ? PART_ask_part_of_object(face) : NULL_TAG);
  if (face != NULL_TAG) OM_set_tag(data, Kora::THD_symbolic_data::m_faceAttId, face);
  return tag;
}
