// Body reference data: the stored object class "Kora::CM_BREF_DATA" with its three kernel tags.
#include <kora/cm_bref_data.h>

namespace Kora {

// Describes a stored class with three kernel tags to the object manager, then creates and fills
// its objects through that manager. The descriptors and the registration carry the addresses of
// the class and attribute ids, not their values. CM_BREF_DATA_create and CM_BREF_DATA_set read
// those ids at run time, so they depend on the registration made by g_registrant.
OM::ClassIdentifier CM_BREF_DATAClassId = 0;
OM::AttributeId CM_BREF_DATA::bodyAttId, CM_BREF_DATA::partitionAttId, CM_BREF_DATA::partition_markAttId;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&CM_BREF_DATAClassId, &CM_BREF_DATA::bodyAttId, "body", nullptr, nullptr, 1, OM_ATT_KI_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&CM_BREF_DATA::body>},
    {&CM_BREF_DATAClassId, &CM_BREF_DATA::partitionAttId, "partition", nullptr, nullptr, 2, OM_ATT_KI_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CM_BREF_DATA::partition>},
    {&CM_BREF_DATAClassId, &CM_BREF_DATA::partition_markAttId, "partition_mark", nullptr, nullptr, 3, OM_ATT_KI_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CM_BREF_DATA::partition_mark>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::CM_BREF_DATA";
  r.class_id = &CM_BREF_DATAClassId;
  r.class_number = 1;
  // Must match the number of entries in kAttributes, since the table is passed as a bare pointer.
  r.attribute_count = 3;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::CM";
  r.create = OM::Object::CustomConstructObjectFunction<CM_BREF_DATA>;
  r.size = OM::Object::SizeOfObjectFunction<CM_BREF_DATA>;
  return r;
}

// Constructed during static initialisation, so the class is registered without an explicit call.
OM::ClassRegistrant g_registrant(Registration());

}  // namespace

}  // namespace Kora

Kora::CM_BREF_DATA* CM_BREF_DATA_create(tag_t part, int body, int partition, int partition_mark) {
  auto* data = static_cast<Kora::CM_BREF_DATA*>(OM_create_object(Kora::CM_BREF_DATAClassId));
  OM_set_owning_part(data, part);
  CM_BREF_DATA_set(data, body, partition, partition_mark);
  return data;
}

// Replaces the three tags together, going through the attribute ids instead of assigning the
// members directly.
void CM_BREF_DATA_set(Kora::CM_BREF_DATA* data, int body, int partition, int partition_mark) {
  OM_set_ki_tag(data, Kora::CM_BREF_DATA::bodyAttId, body);
  OM_set_ki_tag(data, Kora::CM_BREF_DATA::partitionAttId, partition);
  OM_set_ki_tag(data, Kora::CM_BREF_DATA::partition_markAttId, partition_mark);
}
