// Attribute groups: named groups of attributes of an owner (one owner object per part holds the
// part's groups), each under data management through its database object (or not managed).
#pragma once

#include <kora/dm_precreation.h>
#include <kora/om.h>
#include <kora/ustring.h>

#include <vector>

namespace Kora::Attr {

class IAttributeGroup;
class AttributeGroupContainer;

class IAttributeGroupOwner : public OM::IBaseOMInterface {
 public:
  virtual std::vector<IAttributeGroup*> GetAttributeGroups() const = 0;
  // The groups attached to this owner (null while it has none attached ever); owners that keep no
  // attached groups answer null.
  virtual AttributeGroupContainer* GetAttributeGroupContainer() const { return nullptr; }
  // The container, made when the owner has none; null for owners that keep no attached groups.
  virtual AttributeGroupContainer* EnsureAttributeGroupContainer() { return nullptr; }
};

class IAttributeGroup : public OM::IBaseOMInterface {
 public:
  virtual UString GetName() const = 0;
  virtual IAttributeGroupOwner* GetOwner() const = 0;
  // Null when the group is not under data management.
  virtual DataManagement::Core::DatabaseObject* GetDatabaseObject() const = 0;
  // The name users see; the base answers the name.
  virtual UString GetDisplayName() const { return GetName(); }
  // The owners whose containers hold the group, in tag order of the containers.
  virtual std::vector<IAttributeGroupOwner*> GetReferencingOwners() const { return {}; }
};

// "Kora::Attr::AttributeGroupDescription": a kind of group a part offers its owners ("Material",
// "Supplier"), the name of the groups made from it.
class IAttributeGroupDescription : public OM::IBaseOMInterface {
 public:
  virtual UString GetName() const = 0;
};
class AttributeGroupDescription : public OM::TaggedObject, public IAttributeGroupDescription {
 public:
  AttributeGroupDescription(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;
  UString GetName() const override { return UString(m_name); }
  char* m_name = nullptr;
  static OM::AttributeId m_nameAttId;
};
extern OM::ClassIdentifier AttributeGroupDescriptionClassId;
AttributeGroupDescription* CreateAttributeGroupDescription(tag_t part, const UString& name);

// "Kora::Attr::AttributeGroupContainer": the groups attached to one owner, in the order attached
// (a group may be attached to several owners; a deleted group leaves).
class AttributeGroupContainer : public OM::TaggedObject {
 public:
  AttributeGroupContainer(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  int GetAttributeGroupCount() const { return m_groups.Length(); }
  // Null for an index outside the container.
  IAttributeGroup* GetAttributeGroup(int index) const;
  void GetAttributeGroups(std::vector<IAttributeGroup*>* groups) const;
  // Attaching a group held already, or detaching one not held, changes nothing.
  void AttachAttributeGroup(IAttributeGroup* group);
  void DetachAttributeGroup(IAttributeGroup* group);
  IAttributeGroupOwner* GetOwner() const;
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }

  OM::Object* m_owner = nullptr;
  OM::PointerVla m_groups;
  static OM::AttributeId m_ownerAttId, m_groupsAttId;
};
extern OM::ClassIdentifier AttributeGroupContainerClassId;
// A new container of the owner's object (it is owned by that object).
AttributeGroupContainer* CreateAttributeGroupContainer(OM::Object* owner);

// The data-management service of attribute groups.
class IAttributeGroupService {
 public:
  virtual ~IAttributeGroupService() = default;
  // The live group of the journal identifier; null for none.
  virtual IAttributeGroup* FindAttributeGroup(const UString& journal_identifier) = 0;
  // A new group of the description's name in the owner's part, attached to the owner; null when
  // either is missing.
  virtual IAttributeGroup* CreateAttributeGroup(IAttributeGroupOwner* owner,
                                                IAttributeGroupDescription* description) = 0;
  // The descriptions of the owner's part, in the order made (appended).
  virtual void GetAttributeGroupDescriptions(IAttributeGroupOwner* owner,
                                             std::vector<IAttributeGroupDescription*>* descriptions) = 0;
};
IAttributeGroupService* GetAttributeGroupService();

// "Kora::Attr::AttributeGroup". A group is an owner of groups too: groups attached to it are held
// in a container it owns.
class AttributeGroup : public OM::TaggedObject, public IAttributeGroup, public IAttributeGroupOwner {
 public:
  AttributeGroup(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }
  UString GetName() const override { return UString(m_name); }
  IAttributeGroupOwner* GetOwner() const override;
  DataManagement::Core::DatabaseObject* GetDatabaseObject() const override;
  std::vector<IAttributeGroupOwner*> GetReferencingOwners() const override;
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;
  // "ATTRIBUTE_GROUP <sub-file id> <part name>": unique in the session and kept when the part is
  // filed.
  UString GetSid() const override;
  void SetDatabaseObject(DataManagement::Core::DatabaseObject* object);
  // As an owner: the groups attached to this group.
  std::vector<IAttributeGroup*> GetAttributeGroups() const override;
  AttributeGroupContainer* GetAttributeGroupContainer() const override;
  AttributeGroupContainer* EnsureAttributeGroupContainer() override;

  char* m_name = nullptr;
  OM::Object* m_owner = nullptr;
  OM::Object* m_databaseObject = nullptr;
  OM::Object* m_attributeGroupContainer = nullptr;
  static OM::AttributeId m_nameAttId, m_ownerAttId, m_databaseObjectAttId, m_attributeGroupContainerAttId;
};
extern OM::ClassIdentifier AttributeGroupClassId;

// "Kora::Attr::AttributeGroupOwner": the groups of a part, in the order made.
class AttributeGroupOwner : public OM::TaggedObject, public IAttributeGroupOwner {
 public:
  AttributeGroupOwner(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }
  std::vector<IAttributeGroup*> GetAttributeGroups() const override;
  // A deleted group leaves the owner.
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }

  OM::PointerVla m_groups;
  static OM::AttributeId m_groupsAttId;
};
extern OM::ClassIdentifier AttributeGroupOwnerClassId;

// The part's owner of attribute groups, made on first ask (a loaded part, else PART_ERR_NOT_A_PART).
AttributeGroupOwner* AskAttributeGroupOwner(tag_t part);
// A new group of the owner (an empty name raises ATTR_ERR_BAD_TITLE); `object` may be null.
AttributeGroup* CreateAttributeGroup(AttributeGroupOwner* owner, const UString& name,
                                     DataManagement::Core::DatabaseObject* object);

}  // namespace Kora::Attr
