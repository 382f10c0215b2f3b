// Registration of the persistent product interface classes with the host object manager: class
// numbers, attribute identifiers, creation and size answers, the mapping of entity type 8 to the
// concrete interface classes, and the error of an abstract operation.
#include <kora/dynamic_methods.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <prod_int_objects.h>

#include <iterator>

#include "prod_int_internal.h"

namespace Kora::ProdInt {

OM::ClassIdentifier InterfaceObjectClassId = 0;
OM::ClassIdentifier InterfaceSetClassId = 0;
OM::ClassIdentifier GeomInterfaceObjectClassId = 0;
OM::ClassIdentifier ExpInterfaceObjectClassId = 0;
OM::ClassIdentifier GeomCollectionInterfaceObjectClassId = 0;

OM::ClassIdentifier& InterfaceObject::ThisClassId = InterfaceObjectClassId;
OM::ClassIdentifier& ExpInterfaceObject::ThisClassId = ExpInterfaceObjectClassId;
OM::ClassIdentifier& GeomInterfaceObject::ThisClassId = GeomInterfaceObjectClassId;
OM::ClassIdentifier& GeomCollectionInterfaceObject::ThisClassId = GeomCollectionInterfaceObjectClassId;
OM::ClassIdentifier& InterfaceSet::ThisClassId = InterfaceSetClassId;

OM::AttributeId InterfaceObject::m_nameAttId, InterfaceObject::m_handleAttId, InterfaceObject::m_qjHandleAttId,
    InterfaceObject::m_typeStringAttId, InterfaceObject::m_userCommentsAttId, InterfaceObject::m_qvTagAttId,
    InterfaceObject::m_statusAttId, InterfaceObject::m_qvObjectTypeAttId, InterfaceObject::m_extractFeatureTagAttId,
    InterfaceObject::m_versionAttId, InterfaceObject::m_interfaceUsageTypeAttId, InterfaceObject::m_isRefStatusAttId,
    InterfaceObject::m_isModStatusAttId, InterfaceObject::m_isPubStatusAttId, InterfaceObject::m_isParentOutOfDateAttId,
    InterfaceObject::m_flipAttId, InterfaceObject::m_hasNameChangedByUserAttId;
OM::AttributeId GeomInterfaceObject::m_relatedExpressionsAttId;
OM::AttributeId GeomCollectionInterfaceObject::m_subentityTagsAttId;
OM::AttributeId InterfaceSet::m_propertyAttId, InterfaceSet::m_linkraSettingAttId, InterfaceSet::m_mateSettingAttId;

namespace {

constexpr const char* kSchema = "Kora::ProdInt::ProdInt";
constexpr int kSchemaArgument = 10;
// Transient attributes carry the top bit and a number counted from 0.
constexpr unsigned kTransient = 0x80000000u;
// The three attributes with a declared default take it when a stored object lacks them.
constexpr int64_t kZero = 0;

const char* const kExpressionClass = "Kora::EXP_generic";

using OM::AccessMember;
using OM::AttributeDescriptor;
using IO = InterfaceObject;

const AttributeDescriptor kInterfaceObjectAttributes[] = {
    {&InterfaceObjectClassId, &IO::m_nameAttId, "m_name", nullptr, nullptr, 1002, OM_ATT_STRING, OM_ELEMENTS_ONE, 0, 0,
     AccessMember<&IO::m_name>},
    {&InterfaceObjectClassId, &IO::m_handleAttId, "m_handle", nullptr, nullptr, 1003, OM_ATT_STRING, OM_ELEMENTS_ONE, 0,
     0, AccessMember<&IO::m_handle>},
    {&InterfaceObjectClassId, &IO::m_qjHandleAttId, "m_qjHandle", nullptr, nullptr, 1004, OM_ATT_STRING,
     OM_ELEMENTS_ONE, 0, 0, AccessMember<&IO::m_qjHandle>},
    {&InterfaceObjectClassId, &IO::m_typeStringAttId, "m_typeString", nullptr, nullptr, 1005, OM_ATT_STRING,
     OM_ELEMENTS_ONE, 0, 0, AccessMember<&IO::m_typeString>},
    {&InterfaceObjectClassId, &IO::m_userCommentsAttId, "m_userComments", nullptr, nullptr, 1007, OM_ATT_STRING,
     OM_ELEMENTS_ONE, 0, 0, AccessMember<&IO::m_userComments>},
    {&InterfaceObjectClassId, &IO::m_qvTagAttId, "m_qvTag", nullptr, nullptr, 1001, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     AccessMember<&IO::m_qvTag>},
    {&InterfaceObjectClassId, &IO::m_statusAttId, "m_status", nullptr, nullptr, 1006, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     AccessMember<&IO::m_status>},
    {&InterfaceObjectClassId, &IO::m_qvObjectTypeAttId, "m_qvObjectType", nullptr, nullptr, 1008, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, AccessMember<&IO::m_qvObjectType>},
    {&InterfaceObjectClassId, &IO::m_extractFeatureTagAttId, "m_extractFeatureTag", nullptr, nullptr, 1009, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, AccessMember<&IO::m_extractFeatureTag>},
    {&InterfaceObjectClassId, &IO::m_versionAttId, "m_version", &kZero, nullptr, 1012, OM_ATT_INT, OM_ELEMENTS_ONE, 0,
     0, AccessMember<&IO::m_version>},
    {&InterfaceObjectClassId, &IO::m_interfaceUsageTypeAttId, "m_interfaceUsageType", &kZero, nullptr, 1013, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, AccessMember<&IO::m_interfaceUsageType>},
    {&InterfaceObjectClassId, &IO::m_isRefStatusAttId, "m_isRefStatus", nullptr, nullptr, kTransient | 0, OM_ATT_INT,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0, AccessMember<&IO::m_isRefStatus>},
    {&InterfaceObjectClassId, &IO::m_isModStatusAttId, "m_isModStatus", nullptr, nullptr, kTransient | 1, OM_ATT_INT,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0, AccessMember<&IO::m_isModStatus>},
    {&InterfaceObjectClassId, &IO::m_isPubStatusAttId, "m_isPubStatus", nullptr, nullptr, kTransient | 2, OM_ATT_INT,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0, AccessMember<&IO::m_isPubStatus>},
    {&InterfaceObjectClassId, &IO::m_isParentOutOfDateAttId, "m_isParentOutOfDate", nullptr, nullptr, kTransient | 3,
     OM_ATT_INT, OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0, AccessMember<&IO::m_isParentOutOfDate>},
    {&InterfaceObjectClassId, &IO::m_flipAttId, "m_flip", nullptr, nullptr, 1010, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     AccessMember<&IO::m_flip>},
    {&InterfaceObjectClassId, &IO::m_hasNameChangedByUserAttId, "m_hasNameChangedByUser", &kZero, nullptr, 1011,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, AccessMember<&IO::m_hasNameChangedByUser>},
};

const AttributeDescriptor kGeomAttributes[] = {
    {&GeomInterfaceObjectClassId, &GeomInterfaceObject::m_relatedExpressionsAttId, "m_relatedExpressions", nullptr,
     &kExpressionClass, 3001, OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_TWO_WAY, 0,
     AccessMember<&GeomInterfaceObject::m_relatedExpressions>},
};

const AttributeDescriptor kCollectionAttributes[] = {
    {&GeomCollectionInterfaceObjectClassId, &GeomCollectionInterfaceObject::m_subentityTagsAttId, "m_subentityTags",
     nullptr, nullptr, 5001, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_TWO_WAY, 0,
     AccessMember<&GeomCollectionInterfaceObject::m_subentityTags>},
};

const AttributeDescriptor kSetAttributes[] = {
    {&InterfaceSetClassId, &InterfaceSet::m_propertyAttId, "m_property", nullptr, nullptr, 2001, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, AccessMember<&InterfaceSet::m_property>},
    {&InterfaceSetClassId, &InterfaceSet::m_linkraSettingAttId, "m_linkraSetting", nullptr, nullptr, 2002, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, AccessMember<&InterfaceSet::m_linkraSetting>},
    {&InterfaceSetClassId, &InterfaceSet::m_mateSettingAttId, "m_mateSetting", nullptr, nullptr, 2003, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, AccessMember<&InterfaceSet::m_mateSetting>},
};

template <class T>
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, unsigned number, const char* superclass,
                                   int count, const AttributeDescriptor* attributes, unsigned value) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = number;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = superclass;
  r.schema_module = kSchema;
  r.module_version = kSchemaArgument;
  r.create = OM::Object::CustomConstructObjectFunction<T>;
  r.size = OM::Object::SizeOfObjectFunction<T>;
  r.checksum = value;
  return r;
}

// The abstract base has no creation or size answer.
OM::ClassRegistration BaseRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::ProdInt::InterfaceObject";
  r.class_id = &InterfaceObjectClassId;
  r.class_number = 1000;
  r.flags = OM_CLASS_FLAG_ABSTRACT;
  r.attribute_count = static_cast<int>(std::size(kInterfaceObjectAttributes));
  r.attributes = kInterfaceObjectAttributes;
  r.superclass = "Kora::RM_entity";
  r.schema_module = kSchema;
  r.module_version = kSchemaArgument;
  r.checksum = 1596314587u;
  return r;
}

// Registered in the order the library's initialisers make them.
OM::ClassRegistrant g_exp(Registration<ExpInterfaceObject>("Kora::ProdInt::ExpInterfaceObject",
                                                           &ExpInterfaceObjectClassId, 4000,
                                                           "Kora::ProdInt::InterfaceObject", 0, nullptr, 46947589u));
OM::ClassRegistrant g_collection(Registration<GeomCollectionInterfaceObject>(
    "Kora::ProdInt::GeomCollectionInterfaceObject", &GeomCollectionInterfaceObjectClassId, 5000,
    "Kora::ProdInt::GeomInterfaceObject", 1, kCollectionAttributes, 1675545173u));
OM::ClassRegistrant g_geom(Registration<GeomInterfaceObject>("Kora::ProdInt::GeomInterfaceObject",
                                                             &GeomInterfaceObjectClassId, 3000,
                                                             "Kora::ProdInt::InterfaceObject", 1, kGeomAttributes,
                                                             4075350293u));
OM::ClassRegistrant g_base(BaseRegistration());
OM::ClassRegistrant g_set(Registration<InterfaceSet>("Kora::ProdInt::InterfaceSet", &InterfaceSetClassId, 2000,
                                                     "Kora::GLOBALSET_object_set", 3, kSetAttributes, 2066949003u));

// Entity type 8 by subtype: geometric, collection and expression interfaces.
void ConstructInterfaceObjectClass(int reason) {
  if (reason != 0) return;
  RM_set_type_class_mapping(PROD_INT_ENTITY_TYPE, PROD_INT_SINGLE_OBJECT_SUBTYPE, "Kora::ProdInt::GeomInterfaceObject");
  RM_set_type_class_mapping(PROD_INT_ENTITY_TYPE, PROD_INT_FEATURE_OR_GROUP_SUBTYPE,
                            "Kora::ProdInt::GeomCollectionInterfaceObject");
  RM_set_type_class_mapping(PROD_INT_ENTITY_TYPE, PROD_INT_EXPRESSION_SUBTYPE, "Kora::ProdInt::ExpInterfaceObject");
}
[[maybe_unused]] const bool g_constructor =
    (OM::AddClassConstructor("Kora::ProdInt::InterfaceObject", ConstructInterfaceObjectClass), true);
[[maybe_unused]] const int g_set_mapped =
    RM_set_type_class_mapping(PROD_INT_SET_ENTITY_TYPE, PROD_INT_SET_ENTITY_SUBTYPE, "Kora::ProdInt::InterfaceSet");

}  // namespace

void RaiseAbstractMethod(const OM::Object* object, const char* method) {
  // Raised in the name of the classes' registrant, as the host reports errors of registered classes.
  ERROR_raise("ProdInt_ProdInt_SchemaRegistrant", __LINE__, OM_ERR_ABSTRACT_METHOD,
              "Attempt to invoke abstract method %s on &%p of class %s", method, static_cast<const void*>(object),
              OM_ask_class_name(object->askClassId()));
}

}  // namespace Kora::ProdInt
