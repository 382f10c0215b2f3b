// The solid entity classes and their registration with the object manager, and es7011.
#include <entity/solid_topol.h>
#include <kora/error.h>
#include <kora/part_structure.h>
#include <kora/rm_modified.h>
#include <kora/tag.h>

namespace Kora::Solid {

OM::ClassIdentifier TopolClassId = 0;
OM::ClassIdentifier BodyClassId = 0;
OM::ClassIdentifier SubBodyClassId = 0;
OM::ClassIdentifier FaceClassId = 0;
OM::ClassIdentifier EdgeClassId = 0;
OM::AttributeId Topol::gemkor_tagAttId;
OM::AttributeId Topol::entity_formAttId;
OM::AttributeId SubBody::parentAttId;
OM::AttributeId Body::element_setAttId;
OM::AttributeId Body::sleepy_element_setAttId;
OM::AttributeId Body::extra_element_setAttId;
OM::AttributeId Body::gemkor_body_idAttId;
OM::AttributeId Body::m_mayCreateOccurrencesAttId;
OM::AttributeId Body::m_hasCachedBodyBoxAttId;
OM::AttributeId Body::m_cachedBodyBoxAttId;

bool Body::AskCachedBodyBox(double box[6]) const {
  if (!m_hasCachedBodyBox) return false;
  for (int i = 0; i < 6; ++i) box[i] = m_cachedBodyBox[i];
  return true;
}

namespace {

constexpr const char* kSchemaModule = "Kora::Solid";
const char* const kBodyClassName = "Kora::Solid::Body";

OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* super, unsigned number,
                                   OM::CreateCallback create, OM::SizeFunction size, int count = 0,
                                   const OM::AttributeDescriptor* attributes = nullptr, unsigned flags = 0) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = number;
  r.flags = flags;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = super;
  r.schema_module = kSchemaModule;
  r.create = create;
  r.size = size;
  return r;
}

const OM::AttributeDescriptor kTopolAttributes[] = {
    {&TopolClassId, &Topol::gemkor_tagAttId, "gemkor_tag", nullptr, nullptr, 1, OM_ATT_KI_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Topol::gemkor_tag>},
    {&TopolClassId, &Topol::entity_formAttId, "entity_form", nullptr, nullptr, 2, OM_ATT_SHORT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Topol::entity_form>},
};
const char* const kOsetClassName = "Kora::OM::Oset";
constexpr uint64_t kTrue = 1;
const OM::AttributeDescriptor kBodyAttributes[] = {
    {&BodyClassId, &Body::element_setAttId, "element_set", nullptr, &kOsetClassName, 4, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&Body::element_set>},
    {&BodyClassId, &Body::sleepy_element_setAttId, "sleepy_element_set", nullptr, &kOsetClassName, 5, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&Body::sleepy_element_set>},
    {&BodyClassId, &Body::extra_element_setAttId, "extra_element_set", nullptr, &kOsetClassName, 6, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&Body::extra_element_set>},
    {&BodyClassId, &Body::gemkor_body_idAttId, "gemkor_body_id", nullptr, nullptr, 7, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Body::gemkor_body_id>},
    {&BodyClassId, &Body::m_mayCreateOccurrencesAttId, "m_mayCreateOccurrences", &kTrue, nullptr, 8, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Body::m_mayCreateOccurrences>},
    {&BodyClassId, &Body::m_hasCachedBodyBoxAttId, "m_hasCachedBodyBox", nullptr, nullptr, 9, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Body::m_hasCachedBodyBox>},
    {&BodyClassId, &Body::m_cachedBodyBoxAttId, "m_cachedBodyBox", nullptr, nullptr, 10, OM_ATT_REAL, 6, 0, 0,
     OM::AccessMember<&Body::m_cachedBodyBox>},
};
const OM::AttributeDescriptor kSubBodyAttributes[] = {
    {&SubBodyClassId, &SubBody::parentAttId, "parent", nullptr, &kBodyClassName, 3, OM_ATT_REFERENCE, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&SubBody::parent>},
};

OM::ClassRegistrant g_topol(Registration("Kora::Solid::Topol", &TopolClassId, "Kora::RM_displayable_entity", 1, nullptr,
                                         nullptr, 2, kTopolAttributes, OM_CLASS_FLAG_ABSTRACT));
OM::ClassRegistrant g_body(Registration("Kora::Solid::Body", &BodyClassId, "Kora::Solid::Topol", 1,
                                        OM::Object::CustomConstructObjectFunction<Body>,
                                        OM::Object::SizeOfObjectFunction<Body>, 7, kBodyAttributes));
OM::ClassRegistrant g_sub_body(Registration("Kora::Solid::SubBody", &SubBodyClassId, "Kora::Solid::Topol", 1, nullptr,
                                            nullptr, 1, kSubBodyAttributes, OM_CLASS_FLAG_ABSTRACT));
OM::ClassRegistrant g_face(Registration("Kora::Solid::Face", &FaceClassId, "Kora::Solid::SubBody", 1,
                                        OM::Object::CustomConstructObjectFunction<Face>,
                                        OM::Object::SizeOfObjectFunction<Face>));
OM::ClassRegistrant g_edge(Registration("Kora::Solid::Edge", &EdgeClassId, "Kora::Solid::SubBody", 1,
                                        OM::Object::CustomConstructObjectFunction<Edge>,
                                        OM::Object::SizeOfObjectFunction<Edge>));

}  // namespace
}  // namespace Kora::Solid

void es7011(const unsigned int* entity, const int* kernel_tag) {
  if (OCC_is_occurrence(*entity)) {
    throw Kora::Error::Severe(Kora::Solid::SOLID_ERR_ES7011_OCCURRENCE, "ES7011 (assign gemkor tag) passed occurrence",
                              __FILE__, __LINE__);
  }
  Kora::OM::Object* object = OM_ask_object_of_tag(*entity);
  KORA_ASSERT(object->IsOfClass(Kora::Solid::TopolClassId));
  RM_set_modified(*entity);
  OM_set_ki_tag(object, Kora::Solid::Topol::gemkor_tagAttId, *kernel_tag);
}
