// Attribute groups and the owner of a part's groups.
#include <kora/attr.h>
#include <kora/attr_groups.h>
#include <kora/error.h>
#include <kora/part.h>

namespace Kora::Attr {

OM::ClassIdentifier AttributeGroupClassId = 0;
OM::ClassIdentifier AttributeGroupOwnerClassId = 0;
OM::AttributeId AttributeGroup::m_nameAttId, AttributeGroup::m_ownerAttId, AttributeGroup::m_databaseObjectAttId;
OM::AttributeId AttributeGroupOwner::m_groupsAttId;

namespace {

const char* const kOwnerClass = "Kora::Attr::AttributeGroupOwner";
const char* const kGroupClass = "Kora::Attr::AttributeGroup";
const char* const kDatabaseObjectClass = "Kora::DataManagement::Core::DatabaseObject";

const OM::AttributeDescriptor kGroupAttributes[] = {
    {&AttributeGroupClassId, &AttributeGroup::m_nameAttId, "m_name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&AttributeGroup::m_name>},
    {&AttributeGroupClassId, &AttributeGroup::m_ownerAttId, "m_owner", nullptr, &kOwnerClass, 2, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&AttributeGroup::m_owner>},
    {&AttributeGroupClassId, &AttributeGroup::m_databaseObjectAttId, "m_databaseObject", nullptr, &kDatabaseObjectClass,
     3, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&AttributeGroup::m_databaseObject>},
};
const OM::AttributeDescriptor kOwnerAttributes[] = {
    {&AttributeGroupOwnerClassId, &AttributeGroupOwner::m_groupsAttId, "m_groups", nullptr, &kGroupClass, 1,
     OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&AttributeGroupOwner::m_groups>},
};

OM::ClassRegistrant g_group(OM::SchemaClassRegistration("Kora::Attr", kGroupClass, &AttributeGroupClassId,
                                                        "Kora::OM::TaggedObject", 0, 3, kGroupAttributes,
                                                        OM::Object::CustomConstructObjectFunction<AttributeGroup>,
                                                        OM::Object::SizeOfObjectFunction<AttributeGroup>));
OM::ClassRegistrant g_owner(OM::SchemaClassRegistration("Kora::Attr", kOwnerClass, &AttributeGroupOwnerClassId,
                                                        "Kora::OM::TaggedObject", 0, 1, kOwnerAttributes,
                                                        OM::Object::CustomConstructObjectFunction<AttributeGroupOwner>,
                                                        OM::Object::SizeOfObjectFunction<AttributeGroupOwner>));

bool Live(const OM::Object* object) { return object != nullptr && OM_is_valid_pointer(object); }

}  // namespace

IAttributeGroupOwner* AttributeGroup::GetOwner() const {
  return Live(m_owner) ? dynamic_cast<AttributeGroupOwner*>(m_owner) : nullptr;
}

DataManagement::Core::DatabaseObject* AttributeGroup::GetDatabaseObject() const {
  return Live(m_databaseObject) ? dynamic_cast<DataManagement::Core::DatabaseObject*>(m_databaseObject) : nullptr;
}

void AttributeGroup::SetDatabaseObject(DataManagement::Core::DatabaseObject* object) {
  OM::SetReferencedObject(this, m_databaseObjectAttId, object);
}

std::vector<IAttributeGroup*> AttributeGroupOwner::GetAttributeGroups() const {
  std::vector<IAttributeGroup*> out;
  for (int i = 0; i < m_groups.Length(); ++i) {
    if (auto* group = dynamic_cast<AttributeGroup*>(m_groups.Get(i))) out.push_back(group);
  }
  return out;
}

AttributeGroupOwner* AskAttributeGroupOwner(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  for (OM::Object* object : OM_ask_objects_of_class(AttributeGroupOwnerClassId, true)) {
    if (OM_ask_owning_part(object) == part) return static_cast<AttributeGroupOwner*>(object);
  }
  auto* owner = static_cast<AttributeGroupOwner*>(OM_create_object(AttributeGroupOwnerClassId));
  OM_set_owning_part(owner, part);
  return owner;
}

AttributeGroup* CreateAttributeGroup(AttributeGroupOwner* owner, const UString& name,
                                     DataManagement::Core::DatabaseObject* object) {
  if (!Live(owner)) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_POINTER, "No attribute group owner given");
  if (name.empty()) ERROR_raise(__FILE__, __LINE__, ATTR_ERR_BAD_TITLE, "An attribute group needs a name");
  auto* group = static_cast<AttributeGroup*>(OM_create_object(AttributeGroupClassId));
  OM_set_owning_part(group, OM_ask_owning_part(owner));
  OM_set_text(group, AttributeGroup::m_nameAttId, name.utf8_str());
  OM::SetReferencedObject(group, AttributeGroup::m_ownerAttId, owner);
  if (object != nullptr) group->SetDatabaseObject(object);
  const int at = owner->m_groups.Length();
  owner->m_groups.SetLength(at + 1);
  owner->m_groups.SetValue(at, group);
  return group;
}

}  // namespace Kora::Attr
