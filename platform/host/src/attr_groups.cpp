// Attribute groups and the owner of a part's groups.
#include <kora/attr.h>
#include <kora/attr_groups.h>
#include <kora/error.h>
#include <kora/checksum_stream.h>
#include <kora/part.h>

#include <string>

namespace Kora::Attr {

// Registers the attribute group classes with the object model and implements how groups are
// created, listed and found. A new group goes into the m_groups of its part's AttributeGroupOwner,
// which holds it as owned. The service also lists it in the container of the object it was made
// for, and that container refers to it without owning it. A group can itself have a container and
// so hold further groups. Stored references are mostly checked with Live before use, since the
// object behind one may be gone.
OM::ClassIdentifier AttributeGroupClassId = 0;
OM::ClassIdentifier AttributeGroupOwnerClassId = 0;
// The descriptor tables below take the addresses of these ids. Keep the definitions above the
// registrants, because objects in one source file are initialised in the order they are written.
OM::AttributeId AttributeGroup::m_nameAttId, AttributeGroup::m_ownerAttId, AttributeGroup::m_databaseObjectAttId,
    AttributeGroup::m_attributeGroupContainerAttId;
OM::AttributeId AttributeGroupOwner::m_groupsAttId;
OM::ClassIdentifier AttributeGroupDescriptionClassId = 0;
OM::ClassIdentifier AttributeGroupContainerClassId = 0;
OM::AttributeId AttributeGroupDescription::m_nameAttId;
OM::AttributeId AttributeGroupContainer::m_ownerAttId, AttributeGroupContainer::m_groupsAttId;

namespace {

// The descriptors store the address of these pointers, so the names have to be variables and not
// literals in the tables.
const char* const kOwnerClass = "Kora::Attr::AttributeGroupOwner";
const char* const kGroupClass = "Kora::Attr::AttributeGroup";
const char* const kDatabaseObjectClass = "Kora::DataManagement::Core::DatabaseObject";
const char* const kContainerClass = "Kora::Attr::AttributeGroupContainer";

// The row count is repeated by hand in the registration, 4 here, so a row added or removed must
// change that number too. The container reference carries the owned flag, while those to the owner
// and the database object do not.
const OM::AttributeDescriptor kGroupAttributes[] = {
    {&AttributeGroupClassId, &AttributeGroup::m_nameAttId, "m_name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&AttributeGroup::m_name>},
    {&AttributeGroupClassId, &AttributeGroup::m_ownerAttId, "m_owner", nullptr, &kOwnerClass, 2, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&AttributeGroup::m_owner>},
    {&AttributeGroupClassId, &AttributeGroup::m_databaseObjectAttId, "m_databaseObject", nullptr, &kDatabaseObjectClass,
     3, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&AttributeGroup::m_databaseObject>},
    {&AttributeGroupClassId, &AttributeGroup::m_attributeGroupContainerAttId, "m_attributeGroupContainer", nullptr,
     &kContainerClass, 4, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0,
     OM::AccessMember<&AttributeGroup::m_attributeGroupContainer>},
};
// This list owns its groups, unlike the m_groups of a container, which has no owned flag. That
// lets a group appear in several containers while belonging to one owner.
const OM::AttributeDescriptor kOwnerAttributes[] = {
    {&AttributeGroupOwnerClassId, &AttributeGroupOwner::m_groupsAttId, "m_groups", nullptr, &kGroupClass, 1,
     OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&AttributeGroupOwner::m_groups>},
};

OM::ClassRegistrant g_group(OM::SchemaClassRegistration("Kora::Attr", kGroupClass, &AttributeGroupClassId,
                                                        "Kora::OM::TaggedObject", 0, 4, kGroupAttributes,
                                                        OM::Object::CustomConstructObjectFunction<AttributeGroup>,
                                                        OM::Object::SizeOfObjectFunction<AttributeGroup>));
OM::ClassRegistrant g_owner(OM::SchemaClassRegistration("Kora::Attr", kOwnerClass, &AttributeGroupOwnerClassId,
                                                        "Kora::OM::TaggedObject", 0, 1, kOwnerAttributes,
                                                        OM::Object::CustomConstructObjectFunction<AttributeGroupOwner>,
                                                        OM::Object::SizeOfObjectFunction<AttributeGroupOwner>));

const OM::AttributeDescriptor kDescriptionAttributes[] = {
    {&AttributeGroupDescriptionClassId, &AttributeGroupDescription::m_nameAttId, "m_name", nullptr, nullptr, 1,
     OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&AttributeGroupDescription::m_name>},
};
// The owner row names no class, unlike the groups row, in line with CreateAttributeGroupContainer,
// which accepts any live object as owner.
const OM::AttributeDescriptor kContainerAttributes[] = {
    {&AttributeGroupContainerClassId, &AttributeGroupContainer::m_ownerAttId, "m_owner", nullptr, nullptr, 1,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&AttributeGroupContainer::m_owner>},
    {&AttributeGroupContainerClassId, &AttributeGroupContainer::m_groupsAttId, "m_groups", nullptr, &kGroupClass, 2,
     OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&AttributeGroupContainer::m_groups>},
};
OM::ClassRegistrant g_description(OM::SchemaClassRegistration(
    "Kora::Attr", "Kora::Attr::AttributeGroupDescription", &AttributeGroupDescriptionClassId, "Kora::OM::TaggedObject",
    0, 1, kDescriptionAttributes, OM::Object::CustomConstructObjectFunction<AttributeGroupDescription>,
    OM::Object::SizeOfObjectFunction<AttributeGroupDescription>));
OM::ClassRegistrant g_container(OM::SchemaClassRegistration(
    "Kora::Attr", "Kora::Attr::AttributeGroupContainer", &AttributeGroupContainerClassId, "Kora::OM::TaggedObject", 0,
    2, kContainerAttributes, OM::Object::CustomConstructObjectFunction<AttributeGroupContainer>,
    OM::Object::SizeOfObjectFunction<AttributeGroupContainer>));

// Has to run before a dynamic_cast on a stored reference, because the cast reads the object itself
// and must not touch one that was deleted.
bool Live(const OM::Object* object) { return object != nullptr && OM_is_valid_pointer(object); }

// The interface arrives as a void pointer, so the cast is right just when GetInterfaceByTypeInfo
// converted to this same interface before returning it.
IAttributeGroupOwner* OwnerInterfaceOf(OM::Object* object) {
  if (!Live(object)) return nullptr;
  return static_cast<IAttributeGroupOwner*>(object->GetInterfaceByTypeInfo(typeid(IAttributeGroupOwner)));
}

class AttributeGroupService : public IAttributeGroupService {
 public:
  // Builds the GetSid text of one group after another and compares it exactly, so the cost grows
  // with the number of groups. An identifier that carries a part name stops matching once that
  // name changes.
  IAttributeGroup* FindAttributeGroup(const UString& journal_identifier) override {
    if (journal_identifier.empty()) return nullptr;
    for (OM::Object* object : OM_ask_objects_of_class(AttributeGroupClassId, true)) {
      auto* group = static_cast<AttributeGroup*>(object);
      if (group->GetSid() == journal_identifier) return group;
    }
    return nullptr;
  }
  // Puts the group in two places: the part's AttributeGroupOwner, which owns it, and the container
  // of the given owner. A null argument gives null, while an empty description name raises an
  // error in the free function.
  IAttributeGroup* CreateAttributeGroup(IAttributeGroupOwner* owner, IAttributeGroupDescription* description) override {
    if (owner == nullptr || description == nullptr) return nullptr;
    const tag_t part = OM_ask_owning_part(owner->GetBaseOMObject());
    // The qualified name is needed, since this method hides the free function of the same name.
    AttributeGroup* group = Kora::Attr::CreateAttributeGroup(AskAttributeGroupOwner(part), description->GetName(), nullptr);
    // If the owner supplies no container, the group still exists and is returned, but is listed by
    // the part's owner alone.
    if (AttributeGroupContainer* container = owner->EnsureAttributeGroupContainer()) container->AttachAttributeGroup(group);
    return group;
  }
  void GetAttributeGroupDescriptions(IAttributeGroupOwner* owner,
                                     std::vector<IAttributeGroupDescription*>* descriptions) override {
    if (owner == nullptr) return;
    const tag_t part = OM_ask_owning_part(owner->GetBaseOMObject());
    for (OM::Object* object : OM_ask_objects_of_class(AttributeGroupDescriptionClassId, true)) {
      // Descriptions are tied to a part and not to a single owner, so two owners in one part get
      // the same list.
      if (OM_ask_owning_part(object) == part) descriptions->push_back(static_cast<AttributeGroupDescription*>(object));
    }
  }
};

}  // namespace

// Gives the part-wide owner that CreateAttributeGroup stored, not the object for which the service
// made the group.
IAttributeGroupOwner* AttributeGroup::GetOwner() const {
  return Live(m_owner) ? dynamic_cast<AttributeGroupOwner*>(m_owner) : nullptr;
}

DataManagement::Core::DatabaseObject* AttributeGroup::GetDatabaseObject() const {
  return Live(m_databaseObject) ? dynamic_cast<DataManagement::Core::DatabaseObject*>(m_databaseObject) : nullptr;
}

void AttributeGroup::SetDatabaseObject(DataManagement::Core::DatabaseObject* object) {
  OM::SetReferencedObject(this, m_databaseObjectAttId, object);
}

std::vector<IAttributeGroupOwner*> AttributeGroup::GetReferencingOwners() const {
  std::vector<IAttributeGroupOwner*> owners;
  for (OM::Object* referencing : OM_ask_referencing_objects(this)) {
    // The class test must precede the unchecked static_cast below. It drops referencers such as
    // the part's AttributeGroupOwner, which lists the group but is no container.
    if (!referencing->IsOfClass(AttributeGroupContainerClassId)) continue;
    if (IAttributeGroupOwner* owner = static_cast<AttributeGroupContainer*>(referencing)->GetOwner()) {
      owners.push_back(owner);
    }
  }
  return owners;
}

void* AttributeGroup::GetInterfaceByTypeInfo(const std::type_info& type) {
  // Each interface may lie at its own address within the object, so the pointer is converted to
  // the requested one before it becomes void. Returning plain this could hand callers a wrong
  // address.
  if (type == typeid(IAttributeGroup)) return static_cast<IAttributeGroup*>(this);
  if (type == typeid(IAttributeGroupOwner)) return static_cast<IAttributeGroupOwner*>(this);
  return OM::TaggedObject::GetInterfaceByTypeInfo(type);
}

std::vector<IAttributeGroup*> AttributeGroup::GetAttributeGroups() const {
  std::vector<IAttributeGroup*> groups;
  if (const AttributeGroupContainer* container = GetAttributeGroupContainer()) container->GetAttributeGroups(&groups);
  return groups;
}

AttributeGroupContainer* AttributeGroup::GetAttributeGroupContainer() const {
  return Live(m_attributeGroupContainer) ? dynamic_cast<AttributeGroupContainer*>(m_attributeGroupContainer) : nullptr;
}

// Makes the container on first need. GetAttributeGroupContainer gives null for a deleted container
// too, so in that case a fresh one takes its place. Use the getter for reading, as this call can
// change the part.
AttributeGroupContainer* AttributeGroup::EnsureAttributeGroupContainer() {
  if (AttributeGroupContainer* container = GetAttributeGroupContainer()) return container;
  AttributeGroupContainer* container = CreateAttributeGroupContainer(this);
  OM::SetReferencedObject(this, m_attributeGroupContainerAttId, container);
  return container;
}

UString AttributeGroup::GetSid() const {
  // Sub-file ids are unique only within a part, and the service looks in every loaded part.
  std::string sid = "ATTRIBUTE_GROUP " + std::to_string(TAG_ask_sub_file_id_of_tag(GetTag()));
  const tag_t part = OM_ask_owning_part(this);
  // Sub-file id 42 in a part named bracket gives "ATTRIBUTE_GROUP 42 bracket"; without a loaded
  // part the text ends after the 42.
  if (PART_is_part(part)) sid += std::string(" ") + PART_ask_name(part);
  return UString(sid.c_str());
}

void* AttributeGroupDescription::GetInterfaceByTypeInfo(const std::type_info& type) {
  if (type == typeid(IAttributeGroupDescription)) return static_cast<IAttributeGroupDescription*>(this);
  return OM::TaggedObject::GetInterfaceByTypeInfo(type);
}

AttributeGroupDescription* CreateAttributeGroupDescription(tag_t part, const UString& name) {
  // Both checks come before the object is created, so bad input leaves no half-filled description
  // in the part.
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  if (name.empty()) ERROR_raise(__FILE__, __LINE__, ATTR_ERR_BAD_TITLE, "An attribute group description needs a name");
  auto* description = static_cast<AttributeGroupDescription*>(OM_create_object(AttributeGroupDescriptionClassId));
  OM_set_owning_part(description, part);
  OM_set_text(description, AttributeGroupDescription::m_nameAttId, name.utf8_str());
  return description;
}

// Null has two meanings here: the index is out of range, or the slot's group is no longer live.
IAttributeGroup* AttributeGroupContainer::GetAttributeGroup(int index) const {
  if (index < 0 || index >= m_groups.Length()) return nullptr;
  OM::Object* group = m_groups.Get(index);
  return Live(group) ? dynamic_cast<AttributeGroup*>(group) : nullptr;
}

// Appends to the given list and leaves out dead slots, so positions need not agree with
// GetAttributeGroup. With three slots and a dead middle one, the group at index 2 comes second.
void AttributeGroupContainer::GetAttributeGroups(std::vector<IAttributeGroup*>* groups) const {
  for (int i = 0; i < m_groups.Length(); ++i) {
    if (IAttributeGroup* group = GetAttributeGroup(i)) groups->push_back(group);
  }
}

void AttributeGroupContainer::AttachAttributeGroup(IAttributeGroup* group) {
  if (group == nullptr) return;
  // The slots hold base objects, and an interface pointer may have another address, so comparison
  // goes through the base object.
  OM::Object* object = group->GetBaseOMObject();
  for (int i = 0; i < m_groups.Length(); ++i) {
    // A group already listed is left where it is, which keeps each group in one slot at most.
    if (m_groups.Get(i) == object) return;
  }
  const int at = m_groups.Length();
  // The list grows before the slot is written: with 2 groups, the length becomes 3 and the new one
  // goes to index 2.
  m_groups.SetLength(at + 1);
  m_groups.SetValue(at, object);
}

// Takes the group out of this list without deleting it; the part's AttributeGroupOwner still holds
// it. A group that is not listed changes nothing.
void AttributeGroupContainer::DetachAttributeGroup(IAttributeGroup* group) {
  if (group == nullptr) return;
  for (int i = 0; i < m_groups.Length(); ++i) {
    if (m_groups.Get(i) == group->GetBaseOMObject()) {
      m_groups.RemoveElements(i, 1);
      return;
    }
  }
}

IAttributeGroupOwner* AttributeGroupContainer::GetOwner() const { return OwnerInterfaceOf(m_owner); }

// Links the container to its owner but not the owner to the container. The caller has to store the
// result, as EnsureAttributeGroupContainer does, or the owner will not find it again.
AttributeGroupContainer* CreateAttributeGroupContainer(OM::Object* owner) {
  if (!Live(owner)) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_POINTER, "No owner for an attribute group container");
  auto* container = static_cast<AttributeGroupContainer*>(OM_create_object(AttributeGroupContainerClassId));
  OM_set_owning_part(container, OM_ask_owning_part(owner));
  OM_set_object_owner(container, owner);
  OM::SetReferencedObject(container, AttributeGroupContainer::m_ownerAttId, owner);
  return container;
}

// The service keeps no data of its own and is shared by all callers, who must not delete it.
IAttributeGroupService* GetAttributeGroupService() {
  static AttributeGroupService service;
  return &service;
}

std::vector<IAttributeGroup*> AttributeGroupOwner::GetAttributeGroups() const {
  std::vector<IAttributeGroup*> out;
  for (int i = 0; i < m_groups.Length(); ++i) {
    if (auto* group = dynamic_cast<AttributeGroup*>(m_groups.Get(i))) out.push_back(group);
  }
  return out;
}

// Finds the part's owner object or creates it, so merely asking can add an object to the part.
// Searching first keeps repeated calls from making a second one.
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
  // The group takes its part from the owner, so the two cannot end up in different parts here.
  OM_set_owning_part(group, OM_ask_owning_part(owner));
  OM_set_text(group, AttributeGroup::m_nameAttId, name.utf8_str());
  // The link runs both ways: the group refers to its owner here, and the owner's list receives the
  // group below. GetOwner relies on the first, AttributeGroupOwner::GetAttributeGroups on the
  // second.
  OM::SetReferencedObject(group, AttributeGroup::m_ownerAttId, owner);
  if (object != nullptr) group->SetDatabaseObject(object);
  // No search for a duplicate is needed, as the group was created just above.
  const int at = owner->m_groups.Length();
  owner->m_groups.SetLength(at + 1);
  owner->m_groups.SetValue(at, group);
  return group;
}

}  // namespace Kora::Attr
